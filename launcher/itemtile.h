// One test item of a script: the tile on the script window that shows the item's caption, detail
// line and sub-lights in the colour of its state, and carries everything the item needs to run.
//
// The tile's members are split over several sources: itemtile.cpp (creation, painting, clicks),
// itemdetect.cpp (hardware detection), itemrun.cpp (dispatch of an item to its test) and
// itemlaunch.cpp (start and watch of a program).
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <functional>

#include "common/dpiscale.h"
#include "core/itemstate.h"
#include "fw/afx.h"
#include "fw/handle.h"
#include "itemjob.h"
#include "messages.h"
#include "controls/paintedstatic.h"

// Back and text colour of a tile in a state (states 0 to 9; anything else as 9).
struct ItemColours {
    COLORREF back;
    COLORREF text;
};
ItemColours ItemStateColours(int state);

COLORREF LightColour(int value, COLORREF back);

// Grid cell of item index at the given scale, in the script window's client coordinates.
CRect ItemTileRect(int index, double sx, double sy);

// Run state of the script window, shared with every tile through a pointer.
enum : int { RUN_IDLE = 0, RUN_RUNNING = 2, RUN_BREAK_REQUESTED = 10 };

class CStaticBtn : public CPaintedStatic, public DpiScaled {
public:
    CStaticBtn() = default;
    ~CStaticBtn() override;

    int m_beep = 0;
    CString m_soundFile = L"beep.wav";
    int* m_pRunState = nullptr;
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0;
    int m_index = 0;
    CString m_caption;
    CString m_detail;
    CString m_module;
    CString m_option;
    CString m_type;
    int m_show = 1;
    int m_askResult = 0;
    int m_state = ITEM_SELECTED;
    int m_selectState = ITEM_SELECTED;
    int m_ticks = 0;
    // The record of the last start through the shell; its process handle is moved to m_process.
    SHELLEXECUTEINFOW m_launch{};
    BYTE m_result[17] = {};
    // The result block's mapping while a program runs.
    fw::Handle m_hShare;
    // The started program while it is watched, and the job that holds it and everything it starts.
    fw::Handle m_process;
    ItemProcesses m_processes;
    DWORD m_exitCode = 0;
    int m_watching = 0;
    CString m_launchFile;
    CString m_launchParams;
    wchar_t m_startPath[260] = {};
    int m_launchShow = 1;
    CString m_shareName = L"QZ_TEST_SHARE";
    int m_lightsOn = 0;
    int m_lights[8] = {LIGHT_HIDDEN, LIGHT_HIDDEN, LIGHT_HIDDEN, LIGHT_HIDDEN,
                       LIGHT_HIDDEN, LIGHT_HIDDEN, LIGHT_HIDDEN, LIGHT_HIDDEN};
    CRect m_lightRects[8];
    int m_lightCount = 8;
    CStringArray* m_pRunLog = nullptr;
    CPen m_framePen;
    CPen m_focusPen;
    int m_focused = 0;
    DWORD m_startTick = 0;
    int m_timeout = 0;
    int m_elapsed = 0;
    int m_scalingMode = 1;
    CString m_logName;
    int m_inf = 0;
    int m_reg = 0;
    // 1 when the launcher had to stop the watched program (Break or the item's time-out).
    int m_stopped = 0;
    // Milliseconds for the start tick and the item's time-out (GetTickCount; tests give their own).
    std::function<DWORD()> m_clock = [] { return ::GetTickCount(); };

    // Computes the scale, keeps caption, module and the run-state cell, lays out the sub-lights,
    // makes the pens and creates the control in the item's grid cell (control id as given).
    BOOL CreateItem(const CString& caption, const CString& module, DWORD style, int index, CWnd* parent, UINT id,
                    int* runState);
    // Selection by click (also the script window's Space key): nothing while a run is going on.
    void OnClicked();
    void ShowFocus();
    void HideFocus();

    // Detects the item's hardware once, after its script keys are read: the detail line, state 7
    // (unavailable) where the hardware is missing, one sub-light per drive, wired network adapter
    // (when there are several) or serial port, at most 8. From g_SysInfo, the scanners and
    // g_ItemDetectionProbes.
    void DetectItem();
    // Starts the item when the run reaches it; ends, at once or later, with WM_ITEM_FINISHED.
    void RunItem();
    // Starts m_launchFile with m_launchParams through the shell and watches it once a second.
    void LaunchModule();

    // Appends a line to the run log (when there is one).
    void Log(const CString& line);
    // Posts WM_ITEM_FINISHED with this tile's index and state to the script window.
    void PostFinished();
    // The item ends as Break, the reason in the run log (none when the line is empty).
    void EndAsBreak(const CString& line);

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void Paint(CDC& dc) override;
    // Switches the sub-lights on for units drives or ports: one each, at most 8, no result yet.
    void ShowUnitLights(int units);
    // The wired (tLAN) or wireless (tWIFI) adapters of the machine, for DetectItem.
    void DetectAdapters();
    // Stops watching a started program: timer, the program and everything it started (ended),
    // mapping.
    void StopWatching();
    // Ends the started program and every process it started; waits at most ms for them to go.
    void EndPrograms(DWORD ms);
    // One tick of the watch of a started program.
    void WatchProgram();
    // The watched program has ended: reads and decodes the block and finishes the item.
    void FinishProgram();
    // The program could not be started: Break at once, the block closed.
    void FailStart();
    DECLARE_MESSAGE_MAP()
};

// What item detection asks Windows itself (the rest comes from the machine record and the
// scanners): Windows' answers, or a test's.
struct ItemDetectionProbes {
    BYTE (*batteryFlag)();        // GetSystemPowerStatus's BatteryFlag; 255 when it cannot be read
    int (*monitorCount)();        // GetSystemMetrics(SM_CMONITORS)
    CString (*keyboardLayout)();  // GetKeyboardLayoutNameW: eight hexadecimal digits
    int (*digitizer)();           // GetSystemMetrics(SM_DIGITIZER)
};
extern ItemDetectionProbes g_ItemDetectionProbes;

// Splits an option at single blanks (a blank is appended first; every text between two blanks is
// a token, empty tokens included).
void SplitOption(const CString& option, CStringArray& tokens);
