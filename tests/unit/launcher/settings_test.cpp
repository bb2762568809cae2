// config.ini and the command line.
#include <gtest/gtest.h>

#include "fw/afx.h"
#include "settings.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

// winPE defaults to 0 and arch to 9. The architecture test below shows 9 picking the "64" command
// and script names and 0 picking the plain ones.
LaunchContext Context(const CString& ini, const CString& appDir, int japanese, int winPE = 0, WORD arch = 9) {
    LaunchContext c;
    c.configPath = ini;
    c.appDir = appDir;
    c.japanese = japanese;
    c.winPE = winPE;
    c.processorArch = arch;
    return c;
}

// With no file, every key takes its default. The log folder falls back to the app folder as given,
// the extension to "csv", and the recovery IDs to the fixed list.
TEST(ReadConfig, MissingFileGivesEveryDefault) {
    LAUNCH_SETTINGS s;
    ReadLaunchSettings(s, Context(L"C:\\no\\such\\config.ini", L"C:\\app\\", 0));
    EXPECT_STREQ(L"caption1", s.m_scriptCaptions[0].GetString());
    EXPECT_STREQ(L"caption8", s.m_scriptCaptions[7].GetString());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(s.m_exec64[i].IsEmpty());
    EXPECT_STREQ(L"Note 1", s.m_inputLabels[0].GetString());
    EXPECT_STREQ(L"Note 2", s.m_inputLabels[1].GetString());
    EXPECT_STREQ(L"C:\\app\\", s.m_logFolder.GetString());
    EXPECT_STREQ(L"csv", s.m_logExt.GetString());
    EXPECT_EQ(1, s.m_checkAdd1);
    EXPECT_EQ(1, s.m_winpeShutdown);
    EXPECT_EQ(1, s.m_scaling);
    EXPECT_EQ(1, s.m_logShow);
    EXPECT_EQ(0, s.m_logHide);
    EXPECT_EQ(0u, s.m_colorInfo);
    EXPECT_TRUE(s.m_skinPath.IsEmpty());
    EXPECT_STREQ(L"0x12;0x1C;0x27", s.m_recoveryIds);
}

// japanese=1 reads [script], [log] and caption, while 0 reads [script_eng], [log_eng] and
// caption_eng. An English script caption falls back to the [script] value (caption2), but an
// English label falls back to the built-in "Note 1", never to the Japanese text.
TEST(ReadConfig, LanguageChoosesSectionsAndKeys) {
    TempDir dir;
    CString ini = dir.Write(L"config.ini",
                            "[script]\r\ncaption1=全体テスト\r\ncaption2=メモリ\r\n"
                            "[script_eng]\r\ncaption1=Full test\r\n"
                            "[log]\r\nadd1=管理番号\r\n"
                            "[log_eng]\r\nadd2=Remarks\r\n"
                            "[common]\r\ncaption=診断\r\ncaption_eng=Diagnostics\r\n");
    struct Case {
        int japanese;
        const wchar_t *caption1, *caption2, *label1, *label2, *window;
    };
    const Case cases[] = {
        {1, L"全体テスト", L"メモリ", L"管理番号", L"入力欄２", L"診断"},
        {0, L"Full test", L"メモリ", L"Note 1", L"Remarks", L"Diagnostics"},
    };
    for (const auto& c : cases) {
        LAUNCH_SETTINGS s;
        ReadLaunchSettings(s, Context(ini, dir.path, c.japanese));
        EXPECT_STREQ(c.caption1, s.m_scriptCaptions[0].GetString()) << c.japanese;
        EXPECT_STREQ(c.caption2, s.m_scriptCaptions[1].GetString()) << c.japanese;
        EXPECT_STREQ(c.label1, s.m_inputLabels[0].GetString()) << c.japanese;
        EXPECT_STREQ(c.label2, s.m_inputLabels[1].GetString()) << c.japanese;
        EXPECT_STREQ(c.window, s.m_windowCaption.GetString()) << c.japanese;
    }
}

// An exec of "internal" takes the button's caption from its script file's [COMMON] section in the
// scripts folder. For button 1 on arch 9 that file is scr640.ini, and the config's own caption is
// ignored. A missing script file gives "Script". The folder gains a trailing backslash.
TEST(ReadConfig, InternalButtonShowsItsScriptsCaption) {
    TempDir dir;
    CString ini = dir.Write(L"config.ini",
                            "[script]\r\ncaption1=ignored\r\ncaption2=also ignored\r\n"
                            "[script64]\r\nexec1=internal\r\nexec2=internal\r\nexec3=notepad.exe\r\n"
                            "[script32]\r\nexec1=internal\r\n"
                            "[COMMON]\r\nscripts=scripts\r\n");
    dir.Write(L"scripts\\scr640.ini", "[COMMON]\r\ncaption=全体テスト\r\ncaption_eng=Full test\r\n");
    LAUNCH_SETTINGS s;
    ReadLaunchSettings(s, Context(ini, dir.path, 0));
    EXPECT_STREQ(L"Full test", s.m_scriptCaptions[0].GetString());
    EXPECT_STREQ(L"Script", s.m_scriptCaptions[1].GetString());  // its script file is missing
    EXPECT_STREQ(L"notepad.exe", s.m_exec64[2].GetString());
    EXPECT_STREQ(L"internal", s.m_exec32[0].GetString());
    EXPECT_STREQ(L"scripts\\", s.m_scriptsFolder.GetString());

    LAUNCH_SETTINGS jp;
    ReadLaunchSettings(jp, Context(ini, dir.path, 1));
    EXPECT_STREQ(L"全体テスト", jp.m_scriptCaptions[0].GetString());
}

// scripts_pe replaces scripts only in WinPE, and only when that key exists.
TEST(ReadConfig, ScriptsFolderInWinPE) {
    TempDir dir;
    CString both = dir.Write(L"both.ini", "[COMMON]\r\nscripts=normal\\\r\nscripts_pe=pe\\\r\n");
    CString one = dir.Write(L"one.ini", "[COMMON]\r\nscripts=normal\\\r\n");
    struct Case {
        CString ini;
        int winPE;
        const wchar_t* folder;
    };
    const Case cases[] = {{both, 0, L"normal\\"}, {both, 1, L"pe\\"}, {one, 1, L"normal\\"}};
    for (const auto& c : cases) {
        LAUNCH_SETTINGS s;
        ReadLaunchSettings(s, Context(c.ini, dir.path, 1, c.winPE));
        EXPECT_STREQ(c.folder, s.m_scriptsFolder.GetString());
    }
}

// show=1 gives show 0 and hide 0, show=2 gives both 1, and any other value gives show 1 and hide
// 0. Only the exact lowercase "txt" changes the extension. color_info is parsed as hex up to the
// first non-hex character, so "12zz" gives 0x12 and "zz" gives 0.
TEST(ReadConfig, ShowFormatColourAndNumbers) {
    TempDir dir;
    struct Case {
        const char* log;
        const char* common;
        int show, hide;
        const wchar_t* ext;
        COLORREF colour;
    };
    const Case cases[] = {
        {"show=1\r\n", "", 0, 0, L"csv", 0},
        {"show=2\r\n", "", 1, 1, L"csv", 0},
        {"show=7\r\n", "", 1, 0, L"csv", 0},
        {"log_format=txt\r\n", "", 1, 0, L"txt", 0},
        {"log_format=TXT\r\n", "", 1, 0, L"csv", 0},
        {"log_format=text\r\n", "", 1, 0, L"csv", 0},
        {"", "color_info=A90325\r\n", 1, 0, L"csv", 0xA90325},
        {"", "color_info=FF\r\n", 1, 0, L"csv", 0xFF},
        {"", "color_info=12zz\r\n", 1, 0, L"csv", 0x12},
        {"", "color_info=zz\r\n", 1, 0, L"csv", 0},
    };
    for (const auto& c : cases) {
        // The [log] lines come before [common] in every case file, even when one of the two
        // sections is empty.
        std::string text = std::string("[log]\r\n") + c.log + "[common]\r\n" + c.common;
        CString ini = dir.Write(L"case.ini", text.c_str());
        LAUNCH_SETTINGS s;
        ReadLaunchSettings(s, Context(ini, dir.path, 1));
        EXPECT_EQ(c.show, s.m_logShow) << text;
        EXPECT_EQ(c.hide, s.m_logHide) << text;
        EXPECT_STREQ(c.ext, s.m_logExt.GetString()) << text;
        EXPECT_EQ(c.colour, s.m_colorInfo) << text;
    }
}

// Arch 9 selects pixmode64 and 0 selects pixmode. The skin path is joined onto the app folder, and
// ScriptFileName puts "64" between "scr" and the index for arch 9.
TEST(ReadConfig, ArchitecturePicksTheDisplayModeCommand) {
    TempDir dir;
    CString ini = dir.Write(L"config.ini", "[common]\r\npixmode=pixmode.exe\r\npixmode64=pixmode64.exe\r\nskin=skin.png\r\n");
    LAUNCH_SETTINGS x64, x86;
    ReadLaunchSettings(x64, Context(ini, dir.path, 1, 0, 9));
    ReadLaunchSettings(x86, Context(ini, dir.path, 1, 0, 0));
    EXPECT_STREQ(L"pixmode64.exe", x64.m_displayModeCmd.GetString());
    EXPECT_STREQ(L"pixmode.exe", x86.m_displayModeCmd.GetString());
    EXPECT_STREQ((dir.path + L"skin.png").GetString(), x64.m_skinPath.GetString());
    EXPECT_STREQ(L"scr643.ini", ScriptFileName(3, 9).GetString());
    EXPECT_STREQ(L"scr3.ini", ScriptFileName(3, 0).GetString());
}

// Switch names are matched all-lowercase or all-uppercase; a mixed-case one is taken as a path.
// /scr accepts 1 and 7 but not 8, -1, an empty value or trailing letters; a later out-of-range
// value leaves 2 in place. /r keeps 100 characters. A file whose [common] type is exactly "config"
// becomes the config; any other file becomes the script. Relative names are joined to appDir, and
// rooted ones are kept as given even when the file does not exist.
TEST(CommandLine, SwitchesAndPaths) {
    TempDir dir;
    CString cfg = dir.Write(L"my.ini", "[common]\r\ntype=config\r\n");
    dir.Write(L"test.ini", "[COMMON]\r\ncaption=t\r\n");
    dir.Write(L"Config.ini", "[common]\r\ntype=Config\r\n");
    CString longText(L'x', 150);

    struct Case {
        std::vector<CString> args;
        CString input1, input2;
        int scr;
        CString script, config;
    };
    const CString appDir = dir.path;
    // The config path before parsing; it must stay unchanged unless an argument names a config
    // file.
    const CString start = L"start.ini";
    const Case cases[] = {
        {{L"/r:ABC", L"/m:XYZ", L"/scr:1"}, L"ABC", L"XYZ", 1, L"", start},
        {{L"/R:abc", L"/M:xyz", L"/SCR:7"}, L"abc", L"xyz", 7, L"", start},
        {{L"/scr:8"}, L"", L"", -1, L"", start},
        {{L"/scr:"}, L"", L"", -1, L"", start},
        {{L"/scr:1x"}, L"", L"", -1, L"", start},
        {{L"/scr:-1"}, L"", L"", -1, L"", start},
        {{L"/scr:2", L"/scr:99"}, L"", L"", 2, L"", start},
        {{L"/r:" + longText}, CString(L'x', 100), L"", -1, L"", start},
        {{cfg}, L"", L"", -1, L"", cfg},
        {{L"test.ini"}, L"", L"", -1, appDir + L"test.ini", start},
        {{L"Config.ini"}, L"", L"", -1, appDir + L"Config.ini", start},  // "Config" is not "config"
        {{L"\\x.ini"}, L"", L"", -1, L"\\x.ini", start},
        {{L"\\\\server\\share\\x.ini"}, L"", L"", -1, L"\\\\server\\share\\x.ini", start},
        {{L"D:\\nowhere\\x.ini"}, L"", L"", -1, L"D:\\nowhere\\x.ini", start},
        {{L"/Scr:1"}, L"", L"", -1, L"/Scr:1", start},  // a path, rooted
        {{L"my.ini", L"test.ini"}, L"", L"", -1, appDir + L"test.ini", appDir + L"my.ini"},
    };
    for (const auto& c : cases) {
        CommandLine cmd;
        cmd.configPath = start;
        ParseCommandLine(c.args, appDir, cmd);
        CString joined;
        // The arguments joined with blanks, used only to label failures.
        for (const auto& a : c.args) joined += a + L" ";
        EXPECT_STREQ(c.input1.GetString(), cmd.input1.GetString()) << CStringA(joined).GetString();
        EXPECT_STREQ(c.input2.GetString(), cmd.input2.GetString()) << CStringA(joined).GetString();
        EXPECT_EQ(c.scr, cmd.scrButton) << CStringA(joined).GetString();
        EXPECT_STREQ(c.script.GetString(), cmd.script.GetString()) << CStringA(joined).GetString();
        EXPECT_STREQ(c.config.GetString(), cmd.configPath.GetString()) << CStringA(joined).GetString();
    }
}

// ReadStartupSettings reads these keys from the given file alone. A key written with a blank
// before '=' is still found.
TEST(ReadConfig, StartupKeys) {
    TempDir dir;
    CString ini = dir.Write(L"config.ini",
                            "[common]\r\nwifi_off=1\r\nrecovery_info=2\r\nbattery_info=1\r\nlog_detail=1\r\n"
                            "bitlocker_info=3\r\nMBR_RECOVERY_PARTITION_ID=0x27\r\nRECOVERY_PARTITION_NAME =Recovery\r\n");
    LAUNCH_SETTINGS s;
    ReadStartupSettings(s, ini);
    EXPECT_EQ(1, s.m_wifiOff);
    EXPECT_EQ(2, s.m_recoveryInfo);
    EXPECT_EQ(1, s.m_batteryInfo);
    EXPECT_EQ(1, s.m_logDetail);
    EXPECT_EQ(3, s.m_bitlockerInfo);
    EXPECT_STREQ(L"0x27", s.m_recoveryIds);
    EXPECT_STREQ(L"Recovery", s.m_recoveryName);
}

// user and pass are taken from [log] exactly as written.
TEST(ReadConfig, PasswordIsReadForTheNetworkFolder) {
    TempDir dir;
    CString ini = dir.Write(L"config.ini", "[log]\r\nuser=tech\r\npass=s3cret\r\n");
    LAUNCH_SETTINGS s;
    ReadLaunchSettings(s, Context(ini, dir.path, 1));
    EXPECT_STREQ(L"tech", s.m_logUser.GetString());
    EXPECT_STREQ(L"s3cret", s.m_logPass.GetString());
}

}  // namespace
