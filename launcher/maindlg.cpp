#include "maindlg.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "common/appdir.h"
#include "common/debuglog.h"
#include "common/fonts.h"
#include "common/language.h"
#include "common/profile.h"
#include "common/safename.h"
#include "report_tables.h"
#include "resource.h"
#include "script_result.h"
#include "sharemem.h"
#include "skinwindow.h"
#include "sysinfo/activation.h"
#include "sysinfo/devices.h"
#include "sysinfo/sysinfo.h"

int g_IsAdmin = 0;
UINT g_QueryCancelAutoPlay = 0;
int g_MenuBusy = 0;

const wchar_t kLauncherMutexName[] = L"mutex_qzlaunch74395716783468923";

SCRIPT_RESULT g_ScriptResult;

COLORREF DarkenColour(COLORREF colour, COLORREF amount) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int c = static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((amount >> shift) & 0xFF);
        out |= static_cast<COLORREF>(c > 0 ? c : 0) << shift;
    }
    return out;
}

int CountMenuCommands(const CString exec[8]) {
    int count = 0;
    while (count < 8 && !exec[count].IsEmpty()) ++count;
    return count;
}

CRect MenuButtonRect(int index, int count) {
    int rows = (count + 1) / 2;
    int h = 310 / (rows > 2 ? rows : 2);
    if (count == 3) {
        if (index == 0) return CRect(35, 190, 335, 188 + 2 * h);
        int top = 190 + (index - 1) * h;
        return CRect(337, top, 637, top + h - 2);
    }
    int x = (index % 2) * 302 + 35;
    int y = (index / 2) * h + 190;
    return CRect(x, y, x + 300, y + h - 2);
}

BEGIN_MESSAGE_MAP(CqzlaunchDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_CTLCOLOR()
    ON_COMMAND_RANGE(IDC_MENU_BUTTON_FIRST, IDC_MENU_BUTTON_FIRST + 9, OnScriptButtonRange)
    ON_BN_CLICKED(IDC_SAVE, OnBnClickedSave)
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_BN_CLICKED(IDC_EXIT, OnBnClickedExit)
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(IDC_MAIN_MENU, OnBnClickedMainMenu)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_MENU_PROGRAM_ENDED, OnMenuProgramEnded)
    ON_MESSAGE(WM_STARTUP_READING, OnStartupReading)
END_MESSAGE_MAP()

CqzlaunchDlg::CqzlaunchDlg(CWnd* parent) : CDialogEx(IDD, parent) {
    m_hIcon = static_cast<HICON>(::LoadImageW(fw::ResourceHandle(), MAKEINTRESOURCEW(IDI_MAINFRAME), IMAGE_ICON, 0, 0,
                                              LR_DEFAULTSIZE | LR_SHARED));
    SYSTEM_INFO si{};
    ::GetNativeSystemInfo(&si);
    m_processorArch = si.wProcessorArchitecture;
    m_appDir = GetAppDirectory();
    // Every relative path of the launcher is relative to the program folder.
    ::SetCurrentDirectoryW(m_appDir);
    GetModuleFileVersion(m_fileVersion);
    m_archText = (m_processorArch == PROCESSOR_ARCHITECTURE_AMD64) ? L"64bit" : L"32bit";
    m_backBrush.CreateSolidBrush(m_backColour);
    // The machine record, last. Its Windows part is read here and now: a few registry values that
    // tell whether this is WinPE, which the settings depend on. The whole record (device scans,
    // drives, firmware tables) and the licensing products (WMI, slow to start in a process) are
    // read on workers that start once the window has shown (CompleteStart): started here they
    // would hold the window's making up (both load libraries and keep the server busy). The
    // summary field stays empty until TakeStartupReadings fills it.
    g_StartupReadingSources.readWindows(g_SysInfo);
}

CqzlaunchDlg::~CqzlaunchDlg() {
    ::SecureZeroMemory(m_logPass.GetBuffer(), m_logPass.GetLength() * sizeof(wchar_t));
}

void CqzlaunchDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    // The result screen's controls exist from CompleteStart on (CreateResultControls): before,
    // their exchanges find no control and leave the values alone.
    DDX_Text(dx, IDC_INPUT1, m_input1);
    DDV_MaxChars(dx, m_input1, kInput1MaxChars);
    DDX_Text(dx, IDC_INPUT2, m_input2);
    DDX_Control(dx, IDC_RESULT_LIST, m_resultList);
    DDX_Control(dx, IDC_EXIT, m_closeButton);
    DDX_Control(dx, IDC_MAIN_MENU, m_mainMenuButton);
    DDX_Control(dx, IDC_SAVE, m_saveButton);
    DDX_Control(dx, IDC_INPUT1, m_input1Edit);
    DDX_Control(dx, IDC_INPUT2, m_input2Edit);
    DDX_Control(dx, IDC_LABEL2, m_label2);
    DDX_Text(dx, IDC_LABEL2, m_label2Text);
    DDX_Text(dx, IDC_LABEL1, m_label1Text);
    DDX_Control(dx, IDC_LABEL1, m_label1);
    DDX_Control(dx, IDC_SUMMARY, m_summaryEdit);
    DDX_Text(dx, IDC_SUMMARY, m_summaryText);
}

void CqzlaunchDlg::ReadConfig() {
    // One reader for all the keys the start reads: each section of the file is read once.
    ProfileReader ini(m_configPath);
    LaunchContext ctx;
    ctx.configPath = m_configPath;
    ctx.appDir = m_appDir;
    ctx.japanese = m_japanese;
    ctx.winPE = m_winPE;
    ctx.processorArch = m_processorArch;
    ReadLaunchSettings(*this, ctx, ini);
    if (ini.Int(L"common", L"deblog", 0) == 1) {
        DebugLog(L"*******************", 1);
        DumpDevices(L"devlist.txt");
    }
    m_detectUsb = ini.Int(L"common", L"detusb", 0);
    ReadStartupSettings(*this, ini);
    m_sysinfOpen = ini.Int(L"common", L"sysinf_open", 0);
}

void CqzlaunchDlg::LoadBackground(COLORREF& buttonColour) {
    buttonColour = m_backColour;
    if (!LoadWindowPicture(m_background, IDB_BACKGROUND, m_skinPath)) return;
    // A skin gives the colours too: the buttons' from the picture under them, the background's
    // from the picture under the summary field.
    buttonColour = PicturePixel(m_background, 35, 190);
    m_backColour = PicturePixel(m_background, 680, 190);
    m_backBrush.DeleteObject();
    m_backBrush.CreateSolidBrush(m_backColour);
}

BOOL CqzlaunchDlg::OnInitDialog() {
    // The controls' values are exchanged once, when the settings have given them (below). The
    // window's icons follow the first paint (CompleteStart): handing them to the display takes as
    // long as a quarter of the window's making up.

    // The summary follows when the machine record is in (TakeStartupReadings); the WinPE flag,
    // which the settings need, is in already.
    m_winPE = g_SysInfo.winPE;

    if (g_IsAdmin == 0) DebugLog(L" In User Mode", 0);
    m_japanese = IsJapaneseUser() ? 1 : 0;

    m_configPath = m_appDir + L"config.ini";
    if (!::PathFileExistsW(m_configPath)) m_configPath.Format(L"%s%s%s", m_appDir, L"module\\", L"config.ini");

    CommandLine cmd;
    cmd.configPath = m_configPath;
    ParseCommandLine(ProcessArguments(), m_appDir, cmd);
    m_input1 = cmd.input1;
    m_input2 = cmd.input2;
    m_scrButton = cmd.scrButton;
    m_cmdLineScript = cmd.script;
    m_configPath = cmd.configPath;

    ReadConfig();
    m_label1Text = m_inputLabels[0];
    m_label2Text = m_inputLabels[1];
    UpdateData(FALSE);

    DebugLog(L"init start", 0);
    CalcDpiScale(m_scaling);

    if (m_detectUsb != 0) {
        CString camera[1];
        DetectUsbCam(camera, 1, 1);
    }

    if (m_wifiOff != 0) SwitchWifi(false);

    g_QueryCancelAutoPlay = ::RegisterWindowMessageW(L"QueryCancelAutoPlay");
    g_ScriptResult = SCRIPT_RESULT();

    if (m_winpeMenu == 1) BuildWinPEMenu();

    RemoveCaption(*this);

    SetWindowText(m_processorArch == PROCESSOR_ARCHITECTURE_AMD64 ? L"QZコンソール x64" : L"QZコンソール x86");

    LoadBackground(m_buttonColour);

    // Menu buttons: the commands of the running architecture, counted up to the first empty one.
    const CString* exec = (m_processorArch == PROCESSOR_ARCHITECTURE_AMD64) ? m_exec64 : m_exec32;
    m_buttonCount = CountMenuCommands(exec);
    for (int i = 0; i < m_buttonCount; ++i) {
        CRect r = MenuButtonRect(i, m_buttonCount);
        auto button = std::make_unique<scriptbtn>();
        button->m_tracking = 1;
        button->m_textFormat = DT_CENTER | DT_VCENTER;
        button->m_textIndent = 0;
        button->m_backColour = m_buttonColour;
        button->m_normalColour = m_buttonColour;
        button->m_scalingMode = m_scaling;
        button->Create(m_scriptCaptions[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_SIMPLE,
                       Scaled(r.left, r.top, r.right, r.bottom), this, IDC_MENU_BUTTON_FIRST + i);
        m_pMenuButtons[i] = std::move(button);
    }

    m_textColour = 0xFFFFFF;
    FitWindowToPicture(*this, m_background, *this);

    m_closeButton.SetWindowPos(reinterpret_cast<CWnd*>(HWND_TOP), ScaleX(m_closeButtonPos[0]), ScaleY(m_closeButtonPos[1]),
                               ScaleX(m_closeButtonPos[2]), ScaleY(m_closeButtonPos[3]), SWP_FRAMECHANGED);

    DebugLog(L" init inforegion", 0);
    m_summaryEdit.SetFont(&SuiteFont(90));
    CRect summary = Scaled(680, 190, 982, 480);
    m_summaryEdit.MoveWindow(summary.left, summary.top, summary.Width(), summary.Height());
    m_summaryEdit.SetTabStops(55);
    m_summaryEdit.EnableWindow(TRUE);

    DebugLog(L" init end", 0);

    if (m_scrButton != -1) SetTimer(TIMER_SCR_BUTTON, 1000);
    SetTimer(TIMER_COMMAND_LINE_SCRIPT, 1000);

    // The rest once the window has painted: a timer's message comes only when no other waits.
    SetTimer(TIMER_COMPLETE_START, 1);
    // The focus goes to the first control when the window is activated, as it shows.
    return FALSE;
}

void CqzlaunchDlg::CompleteStart() {
    if (m_startCompleted) return;
    m_startCompleted = true;
    KillTimer(TIMER_COMPLETE_START);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_readings.Start();
    BuildResultScreen();
    // The indicators ask WMI and the drives for their states: while the readers work.
    m_indicators.Create(this, *this, *this, m_configPath, g_IsAdmin == 1, g_SysInfo);
    m_readings.Notify(m_hWnd, WM_STARTUP_READING);
}

void CqzlaunchDlg::TakeStartupReadings() {
    if (m_readingsTaken || !m_readings.AllIn()) return;
    m_readingsTaken = true;
    g_SysInfo = std::move(m_readings.Record());
    // Licensing rows: the last row naming Windows gives the activation state.
    m_windowsLicensed = m_readings.Activation();
    sysinf(m_summaryText);
    m_summaryText.Replace(L"\n", L"\r\n");
    m_summaryEdit.SetWindowText(m_summaryText);
    if (m_sysinfOpen != 0) {
        CRect me;
        GetWindowRect(&me);
        OpenSystemInformation(me.right, me.top, SYSINFO_TOGGLE);
    }
}

LRESULT CqzlaunchDlg::OnStartupReading(WPARAM, LPARAM) {
    TakeStartupReadings();
    return 0;
}

bool CqzlaunchDlg::WaitForStartupReadings() {
    CompleteStart();
    if (m_readingsTaken) return true;
    // An action asked for while another waits is dropped: the first one runs when they are in.
    if (m_waitingForReadings) return false;
    m_waitingForReadings = true;
    m_readings.WaitAll();
    m_waitingForReadings = false;
    TakeStartupReadings();
    return m_readingsTaken && !m_bEnded;
}

void CqzlaunchDlg::OpenSystemInformation(int x, int y, SysInfoOpening how) {
    // The window reads a record of its own: not while the start's record is still being read.
    if (!WaitForStartupReadings()) return;
    ::OpenSystemInformation(this, *this, x, y, how);
}

void CqzlaunchDlg::SetMenuButtonsInactive(int inactive) {
    for (int i = 0; i < m_buttonCount; ++i)
        if (m_pMenuButtons[i]) m_pMenuButtons[i]->SetInactive(inactive);
}

void CqzlaunchDlg::ShowBusy() {
    CompleteStart();
    if (m_pStatusButton) m_pStatusButton->ShowWindow(SW_SHOW);
    m_summaryEdit.EnableWindow(FALSE);
    UpdateWindow();
}

void CqzlaunchDlg::SwitchScreen(int screen) {
    CompleteStart();
    m_reportNote.ShowWindow(SW_HIDE);
    if (screen == SCREEN_RESULT) {
        m_input1Edit.ShowWindow(SW_SHOW);
        m_input1Edit.SetFocus();
        m_input2Edit.ShowWindow(SW_SHOW);
        m_resultList.ShowWindow(SW_SHOW);
        m_saveButton.ShowWindow(SW_SHOW);
        m_mainMenuButton.ShowWindow(SW_SHOW);
        m_label1.ShowWindow(SW_SHOW);
        m_label2.ShowWindow(SW_SHOW);
        m_indicators.Show(false);
        m_summaryEdit.ShowWindow(SW_HIDE);
        for (int i = 0; i < m_buttonCount; ++i)
            if (m_pMenuButtons[i]) m_pMenuButtons[i]->ShowWindow(SW_HIDE);
        WriteAutomaticReport();
    } else {
        m_input1Edit.ShowWindow(SW_HIDE);
        m_input2Edit.ShowWindow(SW_HIDE);
        m_resultList.ShowWindow(SW_HIDE);
        m_saveButton.ShowWindow(SW_HIDE);
        m_mainMenuButton.ShowWindow(SW_HIDE);
        m_label1.ShowWindow(SW_HIDE);
        m_label2.ShowWindow(SW_HIDE);
        m_summaryEdit.ShowWindow(SW_SHOW);
        m_indicators.Show(true);
        if (m_pBanner) m_pBanner->Hide();
        m_keySelection = -1;
        for (int i = 0; i < m_buttonCount; ++i) {
            if (!m_pMenuButtons[i]) continue;
            m_pMenuButtons[i]->ShowWindow(SW_SHOW);
            m_pMenuButtons[i]->Deselect();
        }
        if (screen == SCREEN_BUSY) {
            Invalidate(TRUE);
            return;
        }
    }
    SetMenuButtonsInactive(0);
    if (m_pStatusButton) m_pStatusButton->ShowWindow(SW_HIDE);
    m_summaryEdit.EnableWindow(TRUE);
    Invalidate(TRUE);
}

bool CqzlaunchDlg::TakeMenuForAction() {
    if (g_MenuBusy == 1) return false;
    g_MenuBusy = 1;
    SetMenuButtonsInactive(1);
    if (WaitForStartupReadings()) return true;
    g_MenuBusy = 0;
    SetMenuButtonsInactive(0);
    return false;
}

void CqzlaunchDlg::OnScriptButton(UINT id) {
    int n = static_cast<int>(id) - IDC_MENU_BUTTON_FIRST;
    // A button pressed as the window shows: its action starts with the record of the start in.
    if (n < 0 || n > 9 || n >= m_buttonCount || !TakeMenuForAction()) return;
    const CString& command = (m_processorArch == PROCESSOR_ARCHITECTURE_AMD64) ? m_exec64[n] : m_exec32[n];
    if (m_pMenuButtons[n]) m_pMenuButtons[n]->GetWindowText(m_runCaption);

    if (command == L"internal") {
        CString path;
        if (m_processorArch == PROCESSOR_ARCHITECTURE_AMD64) path.Format(L"%sscr64%d.ini", m_scriptsFolder, n);
        else path.Format(L"%sscr%d.ini", m_scriptsFolder, n);
        RunScript(path, true);
    } else if (command == L"recovery_info" || command == L"battery_info") {
        m_indicators.OpenDialog(command);
        g_MenuBusy = 0;
        SwitchScreen(m_screen);
    } else {
        StartMenuProgram(command);
    }
}

void CqzlaunchDlg::RunScript(const CString& path, bool fromMenu) {
    ShowBusy();
    g_ScriptResult = SCRIPT_RESULT();
    INT_PTR r = RunScriptWindow(path, fromMenu);
    if (r == 0) {
        m_verdict = static_cast<int>(g_ScriptResult.result);
        BuildLogSummary();
        if (!fromMenu) UpdateData(TRUE);
        FillResultList();
        m_screen = (m_logShow > 0) ? SCREEN_RESULT : SCREEN_MENU;
    } else {
        m_screen = SCREEN_MENU;
    }
    g_MenuBusy = 0;
    SwitchScreen(m_screen);
}

void CqzlaunchDlg::StartMenuProgram(const CString& command) {
    m_closeButton.EnableWindow(FALSE);
    m_menuRun = std::make_unique<MenuProgramRun>();
    if (!m_menuRun->Start(command, m_shareName, m_hWnd)) {
        DebugLog(L"Menu program thread not started: " + command, 0);
        EndMenuProgram();
        return;
    }
    ShowBusy();
    m_screen |= SCREEN_BUSY;
}

LRESULT CqzlaunchDlg::OnMenuProgramEnded(WPARAM error, LPARAM exitCode) {
    (void)exitCode;
    // The one message of the run going on; nothing else ends the busy screen.
    if (!m_menuRun) return 0;
    if (error != 0) {
        const CString& command = m_menuRun->CommandLine();
        CString line;
        line.Format(L"Menu program not started (%lu): %s", static_cast<DWORD>(error), command);
        DebugLog(line, 0);
        ::MessageBoxW(m_hWnd, MenuProgramErrorText(command, static_cast<DWORD>(error)), L"エラー", MB_ICONEXCLAMATION);
    }
    EndMenuProgram();
    return 0;
}

void CqzlaunchDlg::EndMenuProgram() {
    // The worker has posted its message and ended (or never ran); the result block goes with it.
    m_menuRun.reset();
    m_closeButton.EnableWindow(TRUE);
    // Disabled for the run, the close button has lost the keyboard focus, and keys typed into an
    // active window without a focus reach no key filter: it gets the focus back, as at the start.
    if (::GetActiveWindow() == m_hWnd && !::GetFocus()) {
        if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE))
            SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    g_MenuBusy = 0;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    m_screen = SCREEN_MENU;
    SwitchScreen(SCREEN_MENU);
}

void CqzlaunchDlg::RunCommandLineScript() {
    KillTimer(TIMER_COMMAND_LINE_SCRIPT);
    if (m_cmdLineScript.IsEmpty() || !::PathFileExistsW(m_cmdLineScript) || ::PathIsDirectoryW(m_cmdLineScript)) return;
    if (!TakeMenuForAction()) return;
    // The run is named as the tiles are: the English caption on a system that is not Japanese.
    m_runCaption = ReadProfileString(m_cmdLineScript, L"COMMON", L"caption", L"", 512);
    if (!IsJapaneseUser())
        m_runCaption = ReadProfileString(m_cmdLineScript, L"COMMON", L"caption_eng", m_runCaption, 512);
    RunScript(m_cmdLineScript, false);
}

void CqzlaunchDlg::WriteAutomaticReport() {
    const bool unattended = g_ScriptResult.auto_exit == 1;
    if (!unattended && g_ScriptResult.autolog != 1) return;
    CString name(g_ScriptResult.logfile);
    if (name.IsEmpty()) {
        // The model row is one of the table's leading rows, which give one summary row each.
        CString model;
        int index = FindReportColumn(L"cModel");
        if (index >= 0 && index < m_summaryValues.GetSize()) model = m_summaryValues[index];
        SYSTEMTIME t;
        ::GetLocalTime(&t);
        name.Format(L"%s_%04d%02d%02d", model, t.wYear, t.wMonth, t.wDay);
    }
    MakeSafeFileName(name, m_logExt);
    CString file;  // the name the report was given
    if (!WriteLogReport(name, m_logExt, &file)) {
        DebugLog(L"Automatic report not written: " + file, 0);
        CString text;
        text.Format(IDS_REPORT_NOT_WRITTEN, file);
        if (!unattended) {
            // The technician is there: the box, and the result screen stays for a save by hand.
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Nobody answers a box in an unattended run: the screen says it, the exit code tells it.
        m_reportNote.SetWindowText(text);
        FitSuiteFont(m_reportNote, 90);
        m_reportNote.ShowWindow(SW_SHOW);
        m_exitCode = 1;
    }
    if (unattended) SetTimer(TIMER_AUTO_EXIT, kAutoExitDelayMs);
}

void CqzlaunchDlg::OnTimer(UINT_PTR id) {
    switch (id) {
        case TIMER_COMMAND_LINE_SCRIPT:
            KillTimer(TIMER_COMMAND_LINE_SCRIPT);
            RunCommandLineScript();
            break;
        case TIMER_AUTO_EXIT:
            KillTimer(TIMER_AUTO_EXIT);
            EndDialog(0);
            break;
        case TIMER_COMPLETE_START:
            CompleteStart();
            break;
        case TIMER_SCR_BUTTON:
            KillTimer(TIMER_SCR_BUTTON);
            if (m_scrButton != -1) OnScriptButton(IDC_MENU_BUTTON_FIRST + m_scrButton);
            break;
        default:
            break;
    }
    CDialogEx::OnTimer(id);
}

void CqzlaunchDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
        CRect r;
        GetClientRect(&r);
        dc.DrawIcon((r.Width() - cx + 1) / 2, (r.Height() - cy + 1) / 2, m_hIcon);
        return;
    }
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        DrawBackgroundPicture(dc, m_background, client, m_scaleX < 1.0 && g_IsAdmin == 1, HALFTONE);

        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(0xFFFFFF);
        CString version;
        version.Format(IDS_VERSION, m_fileVersion);
        // Both run to the window's right edge at the most, in the face actually selected.
        const UINT oneLine = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
        DrawSuiteText(dc, version, CRect(ScaleX(855), ScaleY(495), client.right - ScaleX(5), client.bottom), oneLine, 100);
        DrawSuiteText(dc, m_windowCaption, CRect(ScaleX(25), ScaleY(125), client.right - ScaleX(25), client.bottom), oneLine,
                      120);

        if (m_screen == SCREEN_MENU) {
            // The frame around the summary field, a little darker than the background.
            CPen pen(PS_SOLID, 2, DarkenColour(m_backColour, 0x0A0A0A));
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = dc.SelectObject(&m_backBrush);
            dc.Rectangle(ScaleX(675), ScaleY(180), ScaleX(987), ScaleY(484));
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
        } else if (m_screen == SCREEN_RESULT && m_verdict >= 0 && m_verdict <= 2 && m_pBanner) {
            m_pBanner->Show();
            const RESULT_COLOR_ROW& row = ResultColors[m_verdict];
            m_pBanner->SetText(row.text, row.textColor, row.backColor, row.textColor);
        }
    }
    CDialogEx::OnPaint();
}

HCURSOR CqzlaunchDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CqzlaunchDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backBrush;
    if (ctlColor == CTLCOLOR_STATIC) {
        int id = wnd ? wnd->GetDlgCtrlID() : 0;
        if (id == IDC_SUMMARY) {
            dc->SetTextColor(m_colorInfo);
            dc->SetBkColor(m_backColour);
            dc->SetBkMode(OPAQUE);
            return m_backBrush;
        }
        dc->SetTextColor((id == IDC_LABEL1 || id == IDC_LABEL2) ? m_colorInfo : m_textColour);
        dc->SetBkMode(TRANSPARENT);
        return m_backBrush;
    }
    return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

void CqzlaunchDlg::OnDestroy() {
    // A reading still under way posts to no window any more.
    m_readings.Notify(nullptr, 0);
    // A menu program still running is let go, not waited for: it runs on after the launcher.
    m_menuRun.reset();
    if (m_wifiOff != 0) SwitchWifi(true);
    CDialogEx::OnDestroy();
}

LRESULT CqzlaunchDlg::OnNcHitTest(CPoint point) {
    CPoint p = point;
    ScreenToClient(&p);
    return CaptionBandHitTest(p, CDialogEx::OnNcHitTest(point), *this);
}

void CqzlaunchDlg::OnBnClickedExit() {
    if (m_winPE && m_winpeShutdown == 1) {
        CString question;
        question.LoadString(IDS_SHUTDOWN_QUESTION);
        if (::MessageBoxW(m_hWnd, question, L"", MB_YESNO) == IDYES) ShutDownWinPE();
    }
    EndDialog(0);
}

void CqzlaunchDlg::OnBnClickedMainMenu() {
    SwitchScreen(SCREEN_MENU);
    m_screen = SCREEN_MENU;
}

LRESULT CqzlaunchDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The shell asks before it starts AutoPlay: not while the launcher runs.
    if (msg != 0 && msg == g_QueryCancelAutoPlay) return 1;
    return CDialogEx::WindowProc(msg, wp, lp);
}
