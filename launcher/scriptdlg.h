// The script window: the items of one test script as tiles, run one after another.
#pragma once

#include <memory>
#include <vector>

#include "common/dpiscale.h"
#include "controls/flatbutton.h"
#include "fw/afx.h"
#include "itemtile.h"
#include "script_result.h"

// What the status box shows.
enum : int { STATUS_RUNNING = 2, STATUS_STANDBY = 3, STATUS_BREAK = 4, STATUS_PASS = 5, STATUS_FAIL = 6 };

// The result row of an item: caption, ",Pass"/",Fail"/",Break"/",-" by its state, ", " and type.
// A comma in the caption is written as the full-width "，" so that it cannot shift the columns.
CString MakeResultRow(const CString& caption, int state, const CString& type);

// The run-log name: the script's logfile, else "<model>_<yyyymmdd>.log"; safe for a file name,
// blanks turned into "_".
CString MakeRunLogName(const CString& logfile, const CString& model, const SYSTEMTIME& today);

// What a script file says, as read (before any tile exists).
struct ScriptItemSpec {
    CString caption;
    int select = 0;
    CString module;
    CString option;
    CString type;
    int beep = 0;
    int timeout = 0;
    int show = 1;
    int askResult = 0;
};
struct ScriptSpec {
    CString title;
    CString logfile;  // at most 255 characters
    CString skin;
    int autorun = 0;
    int autolog = 0;
    int autoExit = 0;
    COLORREF legendColour = 0xA90325;
    std::vector<ScriptItemSpec> items;  // in script order, hidden and dropped sections left out
};
// Reads a script file: the program folder's file of that name, else the path itself. False when
// neither exists.
bool ReadScriptFile(const CString& path, int japanese, ScriptSpec& out);
// The state a tile starts in for a "select" value: 1 selected, 0 not selected, else unavailable.
int StateForSelect(int select);

class ScriptDialog : public CDialog, public DpiScaled {
public:
    ScriptDialog();
    ~ScriptDialog() override;

    enum { IDD = 151 };

    // Set by the opener.
    CString m_scriptPath;
    int m_logScreen = 1;
    int m_hideMenu = 0;
    SCRIPT_RESULT* m_pResult = nullptr;
    CStringArray* m_pResultRows = nullptr;
    CStringArray* m_pRunLog = nullptr;
    int m_logDetail = 0;
    CString m_logFolder;
    CString m_model;
    int m_scalingMode = 1;

    // Own state.
    int m_japanese = 0;
    int m_nonClientHeight = 0;
    // The tiles, owned by the window.
    std::unique_ptr<CStaticBtn> m_items[32];
    int m_itemCount = 0;
    int m_current = 0;
    int m_runState = RUN_IDLE;
    int m_progress = 0;
    COLORREF m_captionBack = 0xFFFFFFFF;
    COLORREF m_legendBack = 0xFFFFFFFF;
    COLORREF m_legendColour = 0xA90325;
    int m_runButtonPos[4] = {790, 439, 190, 55};
    int m_menuButtonPos[4] = {790, 399, 190, 38};
    int m_statusPos[4] = {790, 290, 190, 100};
    int m_closeButtonPos[4] = {955, 15, 30, 30};
    int m_autorun = 0;
    int m_autoClose = 0;
    int m_status = STATUS_STANDBY;
    int m_fails = 0;
    int m_breaks = 0;
    CString m_title;
    CBitmap m_background;
    CButton m_runHidden;
    CButton m_menuHidden;
    CProgressStr m_progressBar;
    CButton m_closeButton;
    scriptbtn m_runButton;
    scriptbtn m_menuButton;
    DWORD m_startTick = 0;
    int m_elapsedSeconds = 0;
    CString m_skinPath;
    int m_cursor = 0;
    CString m_runLogName;
    // The run was broken off (Break, or an item's time-out).
    bool m_brokenOff = false;
    // Items that the run started with (selected or broken off earlier); 0 only in a run that the
    // script started by itself with nothing to run, which ends as Break.
    int m_runnable = 0;

    // Reads the script into tiles; the number of items created.
    int LoadScript(const CString& path);
    void OnRun();
    // Starts a run (or breaks the running one). unattended: started by the script's autorun,
    // which shows no box when there is nothing to run.
    void Run(bool unattended);
    void DrawStatus(CDC& dc, int status);
    // Appends this run to the detail file; false when it could not be written.
    bool WriteDetailFile();
    CString DetailFilePath() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel() override;
    void OnOK() override {}

    LRESULT OnRunItem(WPARAM wp, LPARAM lp);
    LRESULT OnItemFinished(WPARAM wp, LPARAM lp);
    LRESULT OnQueryCancelAutoPlay(WPARAM wp, LPARAM lp);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    LRESULT OnNcHitTest(CPoint point);
    void OnMove(int x, int y);
    void OnMenuButton();
    void OnMenuHidden();
    void OnClose();
    void OnCloseButton();
    void OnProgressCustomDraw(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CRect ScaledRect(const int pos[4]) const;
    void MoveCursor(int to);
    void EndRun();
    void LogTime(const wchar_t* what);
    static UINT s_queryCancelAutoPlay;
};
