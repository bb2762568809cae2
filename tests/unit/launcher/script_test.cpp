// Test scripts: the loader, the result rows, the run-log name and the dispatch of items.
#include <gtest/gtest.h>

#include "sysinfo/sysinfo.h"
#include "itemrun.h"
#include "scriptdlg.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

struct LoadedItem {
    const wchar_t* caption;
    int state;
};

// Stops at a count mismatch, which returns from this helper only, and then compares each item's
// caption and mapped state in order; `what` labels every failure with the case.
void ExpectItems(const ScriptSpec& spec, std::vector<LoadedItem> want, const char* what) {
    ASSERT_EQ(want.size(), spec.items.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_STREQ(want[i].caption, spec.items[i].caption.GetString()) << what << " item " << i;
        EXPECT_EQ(want[i].state, StateForSelect(spec.items[i].select)) << what << " item " << i;
    }
}

// One file holds both languages. Sections that are not listed are an empty caption (ITEM05),
// select=4 (ITEM07), ITEM32 and ITEM5. Select values map to states as 1 to 0, 0 to 1 and 2 to 7.
TEST(ScriptLoader, SectionsGiveTilesInOrder) {
    TempDir dir;
    CString path = dir.Write(L"scr.ini",
                             "[COMMON]\r\ncaption=全体\r\ncaption_eng=Everything\r\n"
                             "[ITEM00]\r\ncaption=A\r\nselect=1\r\n"
                             "[ITEM04]\r\ncaption=B\r\nselect=0\r\n"
                             "[ITEM05]\r\ncaption=\r\nselect=1\r\n"           // empty caption: no item, no index
                             "[ITEM06]\r\ncaption=C\r\nselect=2\r\n"          // unavailable, never run
                             "[ITEM07]\r\ncaption=Hidden\r\nselect=4\r\n"     // hidden
                             "[ITEM08]\r\ncaption=D\r\ncaption_eng=\r\nselect=1\r\n"  // dropped on English
                             "[ITEM09]\r\ncaption=E\r\ncaption_eng=E-en\r\nselect=1\r\n"
                             "[ITEM32]\r\ncaption=Too far\r\nselect=1\r\n"
                             "[ITEM5]\r\ncaption=Wrong name\r\nselect=1\r\n");
    // The language argument 0 reads the caption_eng keys and 1 reads the plain caption keys, as
    // the expected titles show.
    ScriptSpec en, jp;
    ASSERT_TRUE(ReadScriptFile(path, 0, en));
    ASSERT_TRUE(ReadScriptFile(path, 1, jp));
    EXPECT_STREQ(L"Everything", en.title.GetString());
    EXPECT_STREQ(L"全体", jp.title.GetString());
    // In English, D drops out because its caption_eng is present but empty, rather than falling
    // back to its caption, while E shows its caption_eng.
    ExpectItems(en, {{L"A", 0}, {L"B", 1}, {L"C", 7}, {L"E-en", 0}}, "english");
    ExpectItems(jp, {{L"A", 0}, {L"B", 1}, {L"C", 7}, {L"D", 0}, {L"E", 0}}, "japanese");
}

// Each case writes a [COMMON] section only. The empty one gives the defaults: the built-in title,
// legend colour 0xA90325 and every auto flag 0. A 300-character logfile comes back as 255
// characters. color_info is read as hex and kept as written, so "A90325" gives 0x00A90325 with no
// byte swap.
TEST(ScriptLoader, CommonKeysAndDefaults) {
    TempDir dir;
    std::string longName(300, 'L');
    struct Case {
        std::string common;
        const wchar_t* title;
        size_t logfileLength;
        COLORREF colour;
        int autorun, autolog, autoExit;
    };
    const Case cases[] = {
        {"", L"全体テスト", 0, 0xA90325, 0, 0, 0},
        {"caption=T\r\ncolor_info=FF\r\nautorun=1\r\n", L"T", 0, 0xFF, 1, 0, 0},
        {"logfile=" + longName + "\r\nautolog=1\r\nauto_exit=1\r\n", L"全体テスト", 255, 0xA90325, 0, 1, 1},
        {"color_info=A90325\r\n", L"全体テスト", 0, 0x00A90325, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The same file name is rewritten for each case, so each read sees only that case's text.
        CString path = dir.Write(L"c.ini", ("[COMMON]\r\n" + c.common).c_str());
        ScriptSpec spec;
        ASSERT_TRUE(ReadScriptFile(path, 1, spec));
        EXPECT_STREQ(c.title, spec.title.GetString()) << c.common;
        EXPECT_EQ(static_cast<int>(c.logfileLength), spec.logfile.GetLength()) << c.common;
        EXPECT_EQ(c.colour, spec.legendColour) << c.common;
        EXPECT_EQ(c.autorun, spec.autorun) << c.common;
        EXPECT_EQ(c.autolog, spec.autolog) << c.common;
        EXPECT_EQ(c.autoExit, spec.autoExit) << c.common;
    }
}

// An item with only a caption gets select 0, show 1 and timeout 0. show_detail fills `show` and
// ask_result fills `askResult`.
TEST(ScriptLoader, ItemKeys) {
    TempDir dir;
    CString path = dir.Write(L"i.ini",
                             "[ITEM00]\r\ncaption=HDD\r\nselect=1\r\nmodule=platterun.exe\r\noption=/a1 /s5\r\ntype=tHDD\r\n"
                             "beep=1\r\ntimeout=30\r\nshow_detail=0\r\nask_result=2\r\n"
                             "[ITEM01]\r\ncaption=Other\r\n");
    ScriptSpec spec;
    ASSERT_TRUE(ReadScriptFile(path, 1, spec));
    ASSERT_EQ(2u, spec.items.size());
    const ScriptItemSpec& a = spec.items[0];
    EXPECT_STREQ(L"platterun.exe", a.module.GetString());
    EXPECT_STREQ(L"/a1 /s5", a.option.GetString());
    EXPECT_STREQ(L"tHDD", a.type.GetString());
    EXPECT_EQ(1, a.beep);
    EXPECT_EQ(30, a.timeout);
    EXPECT_EQ(0, a.show);
    EXPECT_EQ(2, a.askResult);
    const ScriptItemSpec& b = spec.items[1];
    EXPECT_EQ(0, b.select);
    EXPECT_EQ(1, b.show);
    EXPECT_EQ(0, b.timeout);
}

// Only the false return is checked; what `spec` holds afterwards is not.
TEST(ScriptLoader, MissingFile) {
    ScriptSpec spec;
    EXPECT_FALSE(ReadScriptFile(L"Z:\\no\\such\\scr.ini", 1, spec));
}

// With no logfile, the name is the model, then '_' and the day as YYYYMMDD, then ".log": "AB 12"
// gives "AB_12_20240301.log". A configured logfile is kept as it is, except that blanks become
// underscores. In the model, '/' and ':' become their fullwidth forms and a tab becomes '_'.
TEST(ScriptLoader, RunLogName) {
    SYSTEMTIME day{};
    day.wYear = 2024;
    day.wMonth = 3;
    day.wDay = 1;
    struct Case {
        const wchar_t *logfile, *model, *name;
    };
    const Case cases[] = {
        {L"", L"AB 12", L"AB_12_20240301.log"},
        {L"result.csv", L"AB 12", L"result.csv"},
        {L"", L"X/Y:Z\t-e", L"X\xFF0FY\xFF1AZ_-e_20240301.log"},  // firmware text cannot add switches or folders
        {L"my run.log", L"", L"my_run.log"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, MakeRunLogName(c.logfile, c.model, day).GetString()) << CStringA(c.model).GetString();
}

// A row is the caption, the state's word, ", " and then the type. Pass, Fail and Break have their
// own words, and not selected, unavailable and no information all show "-". An empty type leaves
// the trailing ", ".
TEST(ResultRow, WordAndTypeByState) {
    struct Case {
        const wchar_t* caption;
        int state;
        const wchar_t* type;
        const wchar_t* row;
    };
    const Case cases[] = {
        {L"HDD", ITEM_PASS, L"tHDD", L"HDD,Pass, tHDD"},
        {L"Memory", ITEM_FAIL, L"tMEMORY", L"Memory,Fail, tMEMORY"},
        {L"Net", ITEM_BREAK, L"", L"Net,Break, "},
        {L"Off", ITEM_NOT_SELECTED, L"tCPU", L"Off,-, tCPU"},
        {L"Gone", ITEM_UNAVAILABLE, L"tODD", L"Gone,-, tODD"},
        {L"Battery", ITEM_NO_INFORMATION, L"tBATTERY", L"Battery,-, tBATTERY"},
        {L"A, B", ITEM_PASS, L"tEXT", L"A\xFF0C B,Pass, tEXT"},  // a comma cannot shift the columns
    };
    for (const auto& c : cases) EXPECT_STREQ(c.row, MakeResultRow(c.caption, c.state, c.type).GetString());
}

// FindInternalTest matches the module name exactly and case-sensitively, so a lowercase name, an
// empty one or one with ".exe" finds nothing.
TEST(Dispatch, ModuleAndTypeDecideTheHandling) {
    // Internal tests by exact module name.
    EXPECT_NE(nullptr, FindInternalTest(L"tODD"));
    EXPECT_NE(nullptr, FindInternalTest(L"tMONITOR"));
    EXPECT_NE(nullptr, FindInternalTest(L"tLAN"));
    EXPECT_EQ(nullptr, FindInternalTest(L"tmonitor"));
    EXPECT_EQ(nullptr, FindInternalTest(L""));
    EXPECT_EQ(nullptr, FindInternalTest(L"tODD.exe"));
    // Every internal test has its runner: none ends as "Load module ... error".
    for (const wchar_t* module : {L"tODD", L"tMONITOR", L"tVIDEO", L"tAUDIO", L"tBATTERY", L"tLAN", L"tMB"}) {
        const InternalTest* test = FindInternalTest(module);
        ASSERT_NE(nullptr, test) << module;
        EXPECT_NE(nullptr, test->run) << module;
    }

    struct Case {
        const wchar_t* type;
        ItemKind kind;
    };
    // Exact type names give Program. A type that contains "tEXT" anywhere ("xtEXTy") gives
    // ExternalFile. Any other type, including a lowercase or suffixed one, gives Unknown.
    const Case cases[] = {
        {L"tHDD", ItemKind::Program},       {L"tMEMORY", ItemKind::Program},     {L"tRAM", ItemKind::Program},
        {L"tVIDEO", ItemKind::Program},     {L"tTOUCHSCREEN", ItemKind::Program}, {L"tEXT", ItemKind::ExternalFile},
        {L"xtEXTy", ItemKind::ExternalFile}, {L"tHDD2", ItemKind::Unknown},       {L"thdd", ItemKind::Unknown},
        {L"", ItemKind::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kind, ClassifyItemType(c.type)) << CStringA(c.type).GetString();
}

// For tHDD with a detail log, " /l" plus the log name with blanks made underscores plus ".hdd" is
// appended after the given options. An empty log name, or any other type, returns the options
// unchanged.
TEST(Dispatch, DiskTesterReportSwitch) {
    const wchar_t* option = L"/a1 /s5 /rQZ_TEST_SHARE";
    EXPECT_STREQ(L"/a1 /s5 /rQZ_TEST_SHARE /lPC_1_20240301.log.hdd",
                 ProgramParameters(option, L"tHDD", L"PC_1_20240301.log").GetString());
    EXPECT_STREQ(option, ProgramParameters(option, L"tHDD", L"").GetString());  // detail log off
    EXPECT_STREQ(L"/x /lA_B.log.hdd", ProgramParameters(L"/x", L"tHDD", L"A B.log").GetString());
    EXPECT_STREQ(option, ProgramParameters(option, L"tMEMORY", L"PC.log").GetString());
}

// Each module reads the dialog result its own way: 0 passes tODD but fails tMB, 1 fails tODD but
// passes tAUDIO and tMB, and 7 passes tMONITOR and tBATTERY. For tBATTERY, 2 means no information.
TEST(Dispatch, ModalResultsToStates) {
    struct Case {
        const wchar_t* module;
        INT_PTR result;
        int state;
    };
    const Case cases[] = {
        {L"tODD", 0, ITEM_PASS},      {L"tODD", 2, ITEM_BREAK},      {L"tODD", 1, ITEM_FAIL},
        {L"tMONITOR", 7, ITEM_PASS},  {L"tVIDEO", 3, ITEM_BREAK},    {L"tVIDEO", 0, ITEM_PASS},
        {L"tAUDIO", 1, ITEM_PASS},    {L"tAUDIO", 2, ITEM_FAIL},     {L"tBATTERY", 0, ITEM_PASS},
        {L"tBATTERY", 1, ITEM_FAIL},  {L"tBATTERY", 2, ITEM_NO_INFORMATION}, {L"tBATTERY", 7, ITEM_PASS},
        {L"tMB", 1, ITEM_PASS},       {L"tMB", 0, ITEM_FAIL},
        // A dialog that could not be created never passes.
        {L"tODD", -1, ITEM_BREAK},    {L"tMONITOR", -1, ITEM_BREAK}, {L"tBATTERY", -1, ITEM_BREAK},
        {L"tMB", -1, ITEM_BREAK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, MapModalResult(c.module, c.result)) << CStringA(c.module).GetString() << " " << c.result;
}

// The network test marks its 8 port bytes untested (8) and writes a code for each port it tests,
// from port 0 on (0 passed; 1, 2, 4 a failed check; 8 disabled); its result is their OR, or 1 when
// it found no adapter. A byte it never wrote is a port not tested, never a pass.
TEST(Dispatch, NetworkPortsCountOnlyWhenTested) {
    struct Case {
        const char* name;
        INT_PTR result;
        std::vector<BYTE> written;  // the rest of the 8 bytes stays 8
        // The number of lights the tile has. NetworkItemState writes at most 8 of them even when
        // this is larger.
        int lightCount;
        int state;
        // Expected light codes, as these cases show them: 1 passed, 2 failed, 6 disabled or not
        // tested, 0 when the dialog was not made. Lights past the end of this list must stay 5.
        std::vector<int> lights;
    };
    // A failed byte decides Fail even when the result is 0. A result of 3 fails even though every
    // written byte passed. When the dialog was not made (-1), every light becomes 0 and the state
    // is Break, whatever bytes are left over.
    const Case cases[] = {
        {"one port passed", 0, {0}, 1, ITEM_PASS, {1}},
        {"three ports passed", 0, {0, 0, 0}, 3, ITEM_PASS, {1, 1, 1}},
        {"more lights than a tile has", 0, {0, 0, 0, 0, 0, 0, 0, 0}, 10, ITEM_PASS, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"one port, disabled", 8, {8}, 1, ITEM_BREAK, {6}},
        {"every port disabled", 8, {8, 8}, 2, ITEM_BREAK, {6, 6}},
        {"disabled, the next one not reached", 8, {8}, 2, ITEM_BREAK, {6, 6}},
        {"a pass beside a disabled port", 8, {0, 8}, 2, ITEM_PASS, {1, 6}},
        // Two ports counted at load, one tested: the other is not tested, not passed.
        {"a passed port, the next one not reached", 0, {0}, 2, ITEM_PASS, {1, 6}},
        {"loopback failed", 1, {1}, 1, ITEM_FAIL, {2}},
        {"second port without link", 2, {0, 2}, 2, ITEM_FAIL, {1, 2}},
        {"failed, then a passed port", 4, {4, 0}, 2, ITEM_FAIL, {2, 1}},
        {"failed, the next one not reached", 4, {4}, 2, ITEM_FAIL, {2, 6}},
        {"no adapter", 1, {}, 1, ITEM_FAIL, {6}},
        {"no adapter, no lights", 1, {}, 0, ITEM_FAIL, {}},
        {"Esc after a passing run", 3, {0, 0}, 2, ITEM_FAIL, {1, 1}},
        {"a failed port whatever the result says", 0, {0, 4}, 2, ITEM_FAIL, {1, 2}},
        {"a result of 0 without a tested port", 0, {}, 2, ITEM_BREAK, {6, 6}},
        {"dialog not made", -1, {}, 1, ITEM_BREAK, {0}},
        {"dialog not made, bytes of another run", -1, {0, 8}, 2, ITEM_BREAK, {0, 0}},
        {"dialog not made, a failed byte", -1, {1}, 1, ITEM_BREAK, {0}},
    };
    for (const auto& c : cases) {
        // The bytes start as the network test leaves them, all untested (8), and then the written
        // codes fill in from port 0.
        BYTE ports[8] = {8, 8, 8, 8, 8, 8, 8, 8};
        for (size_t k = 0; k < c.written.size(); ++k) ports[k] = c.written[k];
        int lights[8] = {5, 5, 5, 5, 5, 5, 5, 5};
        EXPECT_EQ(c.state, NetworkItemState(c.result, ports, c.lightCount, lights)) << c.name;
        // Only the first lights.size() lights may change; the loop below checks that the rest
        // still hold 5.
        for (size_t k = 0; k < c.lights.size(); ++k) EXPECT_EQ(c.lights[k], lights[k]) << c.name << ", light " << k;
        for (size_t k = c.lights.size(); k < 8; ++k) EXPECT_EQ(5, lights[k]) << c.name << ", light " << k;
    }
}

// An autorun script whose run the technician started before the autorun tick: the tick neither
// breaks that run off nor starts another one after it.
class RunBeforeTheAutorunTick : public ScriptDialog {
public:
    // m_runState read right after the stale tick is handled; it stays -1 if OnInitDialog never
    // runs.
    int runStateAfterTick = -1;
    // KillTimer's result for timer 1: FALSE means the timer was already gone once OnRun returned.
    BOOL tickStillSet = TRUE;

protected:
    BOOL OnInitDialog() override {
        // The base initialisation runs first, so the script is loaded before the simulated Run
        // press.
        BOOL r = ScriptDialog::OnInitDialog();
        OnRun();  // Run, pressed before the first half second is up
        tickStillSet = KillTimer(1);
        // SendMessage handles the tick before it returns, so the next line sees its effect on
        // m_runState.
        SendMessage(WM_TIMER, 1);  // a tick that was already on its way
        runStateAfterTick = m_runState;
        return r;
    }
};

// Item A names a module that does not exist, so its run cannot pass and its row ends as Break.
// Item B is not selected, so its row shows "-". Both rows are written in file order.
TEST(ScriptWindow, AutorunTickLeavesARunningRunAlone) {
    TempDir dir;
    CString path = dir.Write(L"auto.ini",
                             "[COMMON]\r\nautorun=1\r\nautolog=1\r\n"
                             "[ITEM00]\r\ncaption=A\r\nselect=1\r\nmodule=Z:\\no\\such.exe\r\ntype=tCPU\r\n"
                             "[ITEM01]\r\ncaption=B\r\nselect=0\r\nmodule=Z:\\no\\such.exe\r\ntype=tCPU\r\n");
    // The hook is swapped for a no-op for the dialog's lifetime and restored after the dialog is
    // destroyed, so later tests see the original.
    void (*wait)(DWORD) = g_SysInfoWait;
    g_SysInfoWait = [](DWORD) {};
    SCRIPT_RESULT result;
    CStringArray rows, runLog;
    {
        RunBeforeTheAutorunTick dlg;
        dlg.m_scriptPath = path;
        dlg.m_pResult = &result;
        dlg.m_pResultRows = &rows;
        dlg.m_pRunLog = &runLog;
        // DoModal is expected to return 0 once the run has ended.
        EXPECT_EQ(0, dlg.DoModal());
        EXPECT_FALSE(dlg.tickStillSet);
        EXPECT_EQ(RUN_RUNNING, dlg.runStateAfterTick);
    }
    g_SysInfoWait = wait;
    ASSERT_EQ(2, rows.GetSize());
    EXPECT_STREQ(L"A,Break, tCPU", rows[0].GetString());
    EXPECT_STREQ(L"B,-, tCPU", rows[1].GetString());
}

// LeadingNumber reads digits only at the very start; no leading digit gives 0.
TEST(Dispatch, OptionsOfTheInternalTests) {
    EXPECT_EQ(0, LeadingNumber(L""));
    EXPECT_EQ(3, LeadingNumber(L"3 reads"));
    EXPECT_EQ(0, LeadingNumber(L"x3"));

    struct Case {
        const wchar_t* option;
        int lower, upper, deterioration, skip;
    };
    // A bare leading number sets `lower`, while /u, /d and /a set `upper`, `deterioration` and
    // `noInfoIsSkip`. Any value left unset is -1, and skip is 0.
    const Case cases[] = {
        {L"80 /u95 /d60 /a1", 80, 95, 60, 1},
        {L"/u95 /d60", -1, 95, 60, 0},
        {L"80  /u95", 80, 95, -1, 0},  // two blanks: an empty token sets nothing
        {L"", -1, -1, -1, 0},
    };
    for (const auto& c : cases) {
        BatteryOptions o = ParseBatteryOptions(c.option);
        EXPECT_EQ(c.lower, o.lower) << CStringA(c.option).GetString();
        EXPECT_EQ(c.upper, o.upper) << CStringA(c.option).GetString();
        EXPECT_EQ(c.deterioration, o.deterioration) << CStringA(c.option).GetString();
        EXPECT_EQ(c.skip, o.noInfoIsSkip) << CStringA(c.option).GetString();
    }

    // Each single blank separates tokens, so two blanks in a row give an empty middle token and
    // three tokens in all.
    CStringArray tokens;
    SplitOption(L"a  b", tokens);
    ASSERT_EQ(3, tokens.GetSize());
    EXPECT_STREQ(L"", tokens[1].GetString());
}

}  // namespace
