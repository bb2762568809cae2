// The launcher's main window: menu screen, busy screen and result screen.
#pragma once

#include <memory>
#include <vector>

#include "controls/banner.h"
#include "common/dpiscale.h"
#include "controls/flatbutton.h"
#include "fw/afx.h"
#include "filedialogpe.h"
#include "indicators.h"
#include "menurun.h"
#include "settings.h"
#include "startup_readings.h"
#include "sysinfo_window.h"

// Process-wide values of the launcher.
extern int g_IsAdmin;
extern UINT g_QueryCancelAutoPlay;
extern int g_MenuBusy;

// Name of the single-instance mutex.
extern const wchar_t kLauncherMutexName[];

// Number of menu buttons: the commands counted up to the first empty one.
int CountMenuCommands(const CString exec[8]);

// Rectangle of menu button i among count buttons, in design units (1000 x 520).
CRect MenuButtonRect(int index, int count);

// A COLORREF made darker channel by channel, each channel stopping at 0.
COLORREF DarkenColour(COLORREF colour, COLORREF amount);

// Screens of the main window (m_screen): the menu or the result screen, and the busy flag added
// while a menu program runs.
enum MainScreen : int { SCREEN_MENU = 0, SCREEN_RESULT = 2, SCREEN_BUSY = 16 };

// Timers of the main window.
enum MainTimer : UINT_PTR {
    TIMER_COMMAND_LINE_SCRIPT = 2,  // once, 1 s after the start: the script named on the command line
    TIMER_AUTO_EXIT = 3,            // once, 3 s after the result screen of an auto_exit script: the end
    TIMER_SCR_BUTTON = 4,           // once, 1 s after the start: the menu button named by "/scr:"
    TIMER_COMPLETE_START = 5,       // once, when the shown window has painted: the rest of the start
};

// How long the result screen of an auto_exit script stays before the launcher ends.
const UINT kAutoExitDelayMs = 3000;

class CqzlaunchDlg : public CDialogEx, public LAUNCH_SETTINGS, public DpiScaled {
public:
    explicit CqzlaunchDlg(CWnd* parent = nullptr);
    ~CqzlaunchDlg() override;

    enum { IDD = 102 };

    COLORREF m_textColour = 0xFFFFFF;
    COLORREF m_backColour = 0xF5C878;
    // The colour of the menu buttons and the status button (the skin's when one is used).
    COLORREF m_buttonColour = 0xF5C878;
    HICON m_hIcon = nullptr;
    CString m_appDir;
    CBrush m_backBrush;
    std::unique_ptr<CStaticRegion> m_pBanner;
    int m_verdict = -1;
    WORD m_processorArch = 0;
    CString m_archText;
    int m_closeButtonPos[4] = {955, 15, 30, 30};
    CString m_configPath;
    CString m_fileVersion;
    // The program started from a menu button, while it runs.
    std::unique_ptr<MenuProgramRun> m_menuRun;
    CString m_tempLogName = L"log.txt";
    CBitmap m_background;
    int m_screen = SCREEN_MENU;
    CString m_input1;
    CString m_input2;
    CString m_model;
    CString m_runCaption;
    CListCtrl m_resultList;
    std::unique_ptr<scriptbtn> m_pMenuButtons[8];
    CButton m_closeButton;
    CButton m_mainMenuButton;
    CButton m_saveButton;
    CEdit m_input1Edit;
    CEdit m_input2Edit;
    CStatic m_label2;
    CString m_label2Text;
    CString m_label1Text;
    CStatic m_label1;
    CString m_cmdLineScript;
    int m_buttonCount = 0;
    CStringArray m_resultRows;
    CStringArray m_runLog;
    CStringArray m_summaryValues;
    CStringArray m_summaryLabels;
    // When the summary was built (seconds since 1970); its date and time rows show it.
    __time64_t m_summaryTime = 0;
    const wchar_t* m_shareName = L"QZ_TEST_SHARE";
    CEdit m_summaryEdit;
    CString m_summaryText;
    // The battery, recovery and BitLocker indicators.
    MainIndicators m_indicators;
    int m_keySelection = -1;
    int m_scrButton = -1;
    int m_japanese = 0;
    int m_windowsLicensed = -1;
    int m_winPE = 0;
    // The machine record and the activation value, read on workers once the window has shown and
    // taken over when both are in (TakeStartupReadings); every action that needs the record waits
    // for them first (WaitForStartupReadings).
    StartupReadings m_readings;
    bool m_readingsTaken = false;
    bool m_waitingForReadings = false;
    // The rest of the start (CompleteStart) is done.
    bool m_startCompleted = false;
    // [common] detusb and sysinf_open.
    int m_detectUsb = 0;
    int m_sysinfOpen = 0;
    // The WinPE system menu's file dialog, made by the start-up.
    std::unique_ptr<CFileDialogPE> m_pFileDialog;
    // True from a switch-off of Wi-Fi that netsh did until the switch back on.
    bool m_wifiSwitchedOff = false;
    // The status button shown while a script or menu program runs.
    std::unique_ptr<scriptbtn> m_pStatusButton;
    // The result screen's note that the automatic report of an unattended run was not written.
    CStatic m_reportNote;
    // The launcher's exit code: 1 when an unattended run (auto_exit) ended without its report.
    int m_exitCode = 0;

    // Reads the settings file: the settings kept and the keys that the start reads.
    void ReadConfig();
    // The summary text of the machine for the menu screen; also sets m_winPE and m_model.
    void sysinf(CString& text);
    // The part of the start that the first sight of the menu screen does not need, done once the
    // window has shown and painted, or at once by the first action that needs it: the result
    // screen's controls are made and laid out and the readings of the machine are started.
    void CompleteStart();
    // Once the machine record and the activation value are in: the record becomes g_SysInfo and
    // the summary field is filled (then the System information window opens when sysinf_open asks
    // for it). Does nothing before, and after the first time.
    void TakeStartupReadings();
    // Completes the start and waits, handling messages, until the readings are in and taken; false
    // when the action asking should not go on (another one is waiting already, or the window is
    // closing).
    bool WaitForStartupReadings();
    void SwitchScreen(int screen);
    void OnScriptButton(UINT id);
    void RunCommandLineScript();

    // Result list and report.
    // Sets up the result list's columns; 0, or 1 when a column cannot be inserted.
    int InitResultList();
    void FillResultList();
    void BuildLogSummary();
    // Writes the report named name.ext (name alone when ext is empty); true when it was written.
    // The template form takes the report extension instead of ext. written: the file's path.
    bool WriteLogReport(const CString& name, const CString& ext, CString* written = nullptr);
    // The lines of the template form from a template file; sets the report extension and form
    // when the template's type names them. Empty: the list form is written.
    std::vector<CString> BuildTemplateLines(const CString& templatePath);

    // Runs the script window on a script; its modal result (0: a run ended normally).
    INT_PTR RunScriptWindow(const CString& path, bool fromMenu);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lp);
    void OnDestroy();
    LRESULT OnNcHitTest(CPoint point);
    void OnBnClickedExit();
    void OnBnClickedMainMenu();
    void OnBnClickedSave();
    void OnScriptButtonRange(UINT id) { OnScriptButton(id); }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    LRESULT OnMenuProgramEnded(WPARAM error, LPARAM exitCode);
    LRESULT OnStartupReading(WPARAM, LPARAM);

    // WinPE system menu, Wi-Fi switch and indicators.
    void BuildWinPEMenu();
    void SwitchWifi(bool on);
    void ShutDownWinPE();
    // The System information window (sysinfo_window.h), once the start's readings are in.
    void OpenSystemInformation(int x, int y, SysInfoOpening how);

    DECLARE_MESSAGE_MAP()

private:
    CRect Scaled(int left, int top, int right, int bottom) const {
        return CRect(ScaleX(left), ScaleY(top), ScaleX(right), ScaleY(bottom));
    }
    // Loads the background picture (the skin when it fits) and the colours that come with it.
    void LoadBackground(COLORREF& buttonColour);
    // The result screen's own controls: made (fields, list, buttons, banner, status button, note)
    // and laid out, all hidden. Made after the first paint: each control made before the window
    // shows delays its appearance.
    void BuildResultScreen();
    void CreateResultControls();
    void LayoutResultScreen();
    void SetMenuButtonsInactive(int inactive);
    // Takes the menu for an action (busy, its buttons inactive) once the start's readings are in;
    // false, the menu as it was, when it is busy already or the action should not go on.
    bool TakeMenuForAction();
    void ShowBusy();
    void RunScript(const CString& path, bool fromMenu);
    void StartMenuProgram(const CString& command);
    void EndMenuProgram();
    void WriteAutomaticReport();
};
