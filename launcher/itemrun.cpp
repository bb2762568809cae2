/*
 * Runs one tile's test item and holds the rules that turn test results into item states. RunItem
 * first looks the module up among the internal tests, which run as modal dialogs and give the
 * state at once. Otherwise the item's type picks a program or an external file, which LaunchModule
 * starts with the file, parameters and show flag set on the tile. Items that are not selected,
 * have no module or cannot be found end at once as Break or unchanged, and the parent hears of
 * each such end through PostFinished.
 */
#include "itemrun.h"

#include <mmsystem.h>
#include <shlwapi.h>

#include "common/system.h"
#include "itemtests_screen.h"
#include "itemtests_audio_device.h"
#include "itemtests_battery.h"
#include "itemtests_optical.h"
#include "itemtests_network.h"

namespace {

// The internal test dialogs and their runners.
const InternalTest kInternalTests[] = {
    {L"tODD", RunOpticalTest},
    {L"tMONITOR", RunMonitorItem},
    {L"tVIDEO", RunVideoItem},
    {L"tAUDIO", RunAudioTest},
    {L"tBATTERY", RunBatteryItem},
    {L"tLAN", RunNetworkTest},
    {L"tMB", RunDeviceTest},
};

// Matched against the item's type, not its module: "tVIDEO" is in both tables, so a tVIDEO item
// whose module is not "tVIDEO" starts its module as a program.
const wchar_t* const kProgramTypes[] = {
    L"tUSB", L"tCPU", L"tHDD", L"tMEMORY", L"tRAM", L"tCOM", L"tWIFI", L"tWEBCAM", L"tKEYBOARD", L"tTOUCHPAD",
    L"tTOUCHSCREEN", L"tVIDEO",
};

}  // namespace

const InternalTest* FindInternalTest(const CString& module) {
    for (const auto& t : kInternalTests)
        if (module == t.module) return &t;
    return nullptr;
}

// Types compare whole and case-sensitively; after them, any type containing "tEXT" anywhere, such
// as "tEXT2", is an external file.
ItemKind ClassifyItemType(const CString& type) {
    for (const wchar_t* t : kProgramTypes)
        if (type == t) return ItemKind::Program;
    if (type.Find(L"tEXT") >= 0) return ItemKind::ExternalFile;
    return ItemKind::Unknown;
}

CString ProgramParameters(const CString& option, const CString& type, const CString& logName) {
    if (type != L"tHDD") return option;
    CString name = logName;
    name.Replace(L' ', L'_');
    if (name.IsEmpty()) return option;
    CString params;
    params.Format(L"%s /l%s.hdd", option, name);
    return params;
}

// "42x" gives 42 and "-5" gives 0; once the value passes 100000000 the other digits are dropped,
// so "1234567890123" gives 123456789 and the int cannot overflow.
int LeadingNumber(const CString& option) {
    int value = 0;
    for (int i = 0; i < option.GetLength() && option[i] >= L'0' && option[i] <= L'9'; ++i) {
        if (value > 100000000) break;
        value = value * 10 + (option[i] - L'0');
    }
    return value;
}

int NetworkItemState(INT_PTR result, const BYTE ports[8], int lightCount, int lights[8]) {
    // The array starts as 8 (not tested) and the test writes the code of each port it tests: a
    // port it never reached is not tested, never passed.
    const int count = lightCount < 0 ? 0 : lightCount > 8 ? 8 : lightCount;
    for (int k = 0; k < count; ++k) {
        if (result == -1) lights[k] = LIGHT_NONE;
        else lights[k] = ports[k] == 0 ? LIGHT_PASS : ports[k] == 8 ? LIGHT_NOT_TESTED : LIGHT_FAIL;
    }
    if (result == -1) return ITEM_BREAK;
    // A passed port beside ports not tested passes; nothing passes without a passed port.
    bool failed = (result & 7) != 0;
    bool passed = false;
    // All eight bytes count here, also those beyond lightCount. Result 0 with bytes 0, 8, 8, ...
    // gives Pass; result 0 with all bytes 8 gives Break; a byte 2 anywhere gives Fail.
    for (int k = 0; k < 8; ++k) {
        if (ports[k] == 0) passed = true;
        else if (ports[k] != 8) failed = true;
    }
    if (failed) return ITEM_FAIL;
    return passed ? ITEM_PASS : ITEM_BREAK;
}

// The codes differ per dialog (tAUDIO and tMB pass on 1, tODD on 0), so a result means nothing
// without its module; a module not listed gives Break.
int MapModalResult(const CString& module, INT_PTR r) {
    if (r == -1) return ITEM_BREAK;
    if (module == L"tODD") return r == 0 ? ITEM_PASS : r == 2 ? ITEM_BREAK : ITEM_FAIL;
    if (module == L"tMONITOR") return ITEM_PASS;
    if (module == L"tVIDEO") return r == 3 ? ITEM_BREAK : ITEM_PASS;
    if (module == L"tAUDIO") return r == 1 ? ITEM_PASS : ITEM_FAIL;
    if (module == L"tBATTERY") return r == 1 ? ITEM_FAIL : r == 2 ? ITEM_NO_INFORMATION : ITEM_PASS;
    if (module == L"tMB") return r == 1 ? ITEM_PASS : ITEM_FAIL;
    return ITEM_BREAK;
}

// Tokens are case-sensitive and a later one overrides an earlier one. "80 /u95 /d60 /a1" gives
// lower 80, upper 95, deterioration 60 and noInfoIsSkip 1; "/a10" sets it too, "/U95" is ignored
// and "/d" alone sets 0.
BatteryOptions ParseBatteryOptions(const CString& option) {
    BatteryOptions o;
    CStringArray tokens;
    SplitOption(option, tokens);
    for (const CString& t : tokens) {
        if (t.Left(2) == L"/d") o.deterioration = LeadingNumber(t.Mid(2));
        else if (t.Left(2) == L"/u") o.upper = LeadingNumber(t.Mid(2));
        else if (t.Left(3) == L"/a1") o.noInfoIsSkip = 1;
        else if (!t.IsEmpty() && t[0] >= L'0' && t[0] <= L'9') o.lower = LeadingNumber(t);
    }
    return o;
}

// An empty line logs nothing; the state goes to Break and the parent is told before the repaint.
void CStaticBtn::EndAsBreak(const CString& line) {
    if (!line.IsEmpty()) Log(line);
    m_state = ITEM_BREAK;
    PostFinished();
    Invalidate(FALSE);
}

void CStaticBtn::RunItem() {
    // A broken item is selected again so that it runs once more; any other state but Selected is
    // reported back unchanged without running.
    if (m_state == ITEM_BREAK) m_state = ITEM_SELECTED;
    if (m_state != ITEM_SELECTED) {
        PostFinished();
        return;
    }
    // The timer reckons the elapsed minutes, checked against the time-out, from this tick.
    m_startTick = m_clock();

    CString line;
    if (m_module.IsEmpty()) {
        // Nothing to start: the item ends as Break so that the run goes on.
        EndAsBreak(CString());
        return;
    }
    if (m_beep) ::PlaySoundW(m_soundFile, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);

    // UpdateWindow paints the running colour now, before the modal dialog holds the thread; the
    // runner's return value becomes the state.
    if (const InternalTest* test = FindInternalTest(m_module)) {
        m_state = ITEM_RUNNING;
        Invalidate(FALSE);
        UpdateWindow();
        m_state = test->run(*this);
        Invalidate(FALSE);
        PostFinished();
        return;
    }

    switch (ClassifyItemType(m_type)) {
        case ItemKind::Program: {
            // A disk item with no sub-lights fails without starting its program.
            if (m_type == L"tHDD" && m_lightCount == 0) {
                m_state = ITEM_FAIL;
                PostFinished();
                return;
            }
            m_launchParams = ProgramParameters(m_option, m_type, m_logName);
            // A folder is no program: it would only open a folder window.
            if (::PathFileExistsW(m_module) && !::PathIsDirectoryW(m_module)) {
                line.Format(L"Load module %s", m_module);
                Log(line);
                m_launchFile = m_module;
                m_launchShow = m_show;
                LaunchModule();
            } else {
                line.Format(L"Load module %s error", m_module);
                EndAsBreak(line);
            }
            return;
        }
        case ItemKind::ExternalFile: {
            CString found;
            // A module that exists relative to the current folder is taken as given, else
            // FindFileOnPath searches for it; the log line shows which.
            const bool here = ::PathFileExistsW(m_module) != FALSE;
            if (here) found = m_module;
            else if (!FindFileOnPath(m_module, found)) found.Empty();
            if (!found.IsEmpty() && ::PathIsDirectoryW(found)) {
                // A folder would only be opened in a folder window, which passes when it is closed.
                line.Format(L"Load module %s error", m_module);
                EndAsBreak(line);
                return;
            }
            if (here) {
                line.Format(L"Load External file [.\\%s]", m_module);
                Log(line);
                m_launchFile = m_module;
            } else if (!found.IsEmpty()) {
                line.Format(L"Load External file [%s]", m_module);
                Log(line);
                m_launchFile = found;
            } else {
                line.Format(L"Load External file error [%s]", m_module);
                EndAsBreak(line);
                return;
            }
            m_launchParams = m_option;
            m_launchShow = m_show;
            LaunchModule();
            return;
        }
        case ItemKind::Unknown:
            EndAsBreak(CString());
            return;
    }
}
