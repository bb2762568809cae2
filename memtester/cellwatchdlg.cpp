#include "cellwatchdlg.h"

#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/appdir.h"
#include "common/fonts.h"
#include "core/meminfo_decode.h"
#include "core/memtest_rules.h"
#include "fw/app.h"
#include "fw/worker.h"
#include "meminfo.h"
#include "publish.h"
#include "wow64.h"

const wchar_t kSetupErrorText[] = L"初期化処理にエラーが発生しました。";
const wchar_t kSetupErrorCaption[] = L"初期化エラー";

namespace {

const COLORREF kBackground = RGB(120, 200, 245);
const uint32_t kStatusRunning = 0xFF00BFFF;
const uint32_t kStatusPassed = 0xFF008000;
const uint32_t kStatusFailed = 0xFFFF0000;
const int kTitleFont = 140;   // tenths of a point
const int kStatusFont = 320;

struct LocalFreeDeleter {
    void operator()(LPWSTR* p) const { ::LocalFree(p); }
};

#ifdef CELLWATCH_TEST_HOOKS
// The test build only: environment variables that shorten the run and plant a fault, so that the
// end-to-end tests run the real program in seconds and see it fail. The shipped build has none.
void ApplyTestHooks(MemTestRun& run) {
    wchar_t value[32] = {};
    if (::GetEnvironmentVariableW(L"QZ_CELLWATCH_TEST_SECONDS", value, 32) > 0) {
        int seconds = _wtoi(value);
        if (seconds > 0) run.m_durationOverrideSec = static_cast<unsigned>(seconds);
    }
    if (::GetEnvironmentVariableW(L"QZ_CELLWATCH_TEST_FAULT", value, 32) > 0 && _wtoi(value) > 0)
        run.m_faultHook = [](uint8_t* page) { page[100] ^= 0x10; };
}
#endif

}  // namespace

void DDX_SliderPos(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed) return;
    HWND slider = dx->PrepareCtrl(id);
    if (!slider) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    else
        ::SendMessageW(slider, TBM_SETPOS, TRUE, value);
}

BEGIN_MESSAGE_MAP(CCellwatchDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_TEST_FULL, OnBnClickedTestFull)
    ON_BN_CLICKED(IDC_TEST_QUICK, OnBnClickedTestQuick)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_RUN_PROGRESS, OnRunProgress)
    ON_MESSAGE(WM_RUN_END, OnRunEnd)
END_MESSAGE_MAP()

CCellwatchDlg::CCellwatchDlg(MemorySystem& memory, const wchar_t* commandLine)
    : CDialog(IDD_CELLWATCH_DIALOG), m_commandLine(commandLine ? commandLine : ::GetCommandLineW()), m_run(memory) {
    m_backgroundBrush.CreateSolidBrush(kBackground);
    m_hIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
    m_hSmallIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    CString version;
    GetModuleFileVersion(version);
    m_versionText.Format(IDS_VERSION, version);
    // The run reports on its own thread; the window hears of it by posted messages only.
    m_run.m_onProgress = [this](int percent) { PostMessage(WM_RUN_PROGRESS, static_cast<WPARAM>(percent)); };
    m_run.m_onEnd = [this](MemRunEnd end) { PostMessage(WM_RUN_END, static_cast<WPARAM>(end)); };
#ifdef CELLWATCH_TEST_HOOKS
    ApplyTestHooks(m_run);
#endif
}

CCellwatchDlg::~CCellwatchDlg() {
    // A window that never opened (or closed without OnDestroy) still stops its run first.
    m_run.Stop();
    m_run.Join();
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    if (m_hSmallIcon) ::DestroyIcon(m_hSmallIcon);
}

int CCellwatchDlg::PagingFileMaxMB() { return GetPagingFileMaxMB(); }
bool CCellwatchDlg::InstalledMemoryMB(int* mb) { return GetInstalledMemoryMB(mb); }
std::vector<uint8_t> CCellwatchDlg::RawSmbios() { return ReadRawSmbios(); }
bool CCellwatchDlg::RunsUnderWow64() { return IsWow64(); }

ULONGLONG CCellwatchDlg::TotalPhysicalMB() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys >> 20 : 0;
}

void CCellwatchDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TITLE, m_title);
    DDX_Control(dx, IDC_MESSAGE, m_message);
    DDX_Control(dx, IDC_STATUS, m_status);
    DDX_Text(dx, IDC_VERSION, m_versionText);
    DDX_Text(dx, IDC_MEMORY_INFO, m_memoryInfo);
    DDX_Control(dx, IDC_DEGREE_SLIDER, m_degreeSlider);
    DDX_SliderPos(dx, IDC_DEGREE_SLIDER, m_degree);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

bool CCellwatchDlg::ParseCommandLine() {
    int count = 0;
    std::unique_ptr<LPWSTR, LocalFreeDeleter> argv(::CommandLineToArgvW(m_commandLine, &count));
    if (!argv) return false;
    std::vector<std::wstring> args;
    for (int i = 1; i < count; ++i) args.emplace_back(argv.get()[i]);
    MemTesterSwitches switches;
    switches.autoStart = m_autoStart;
    switches.degree = m_degree;
    switches.resultName = m_resultName.str();
    switches.closeDelaySec = m_closeDelaySec;
    ApplyMemTesterSwitches(args, switches);
    m_autoStart = switches.autoStart;
    m_degree = switches.degree;
    m_resultName = switches.resultName;
    m_closeDelaySec = switches.closeDelaySec;
    return true;
}

BOOL CCellwatchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hSmallIcon ? m_hSmallIcon : m_hIcon, FALSE);
    LoadPngResource(m_banner);

    // The captions fit their controls in the face actually selected (FitSuiteFont); the message
    // box wraps and scrolls its lines.
    FitSuiteFont(m_title, kTitleFont);
    m_message.SetFont(&SuiteFont(kTitleFont));
    FitSuiteFont(m_status, kStatusFont);

    m_degreeSlider.m_thumbColour = RGB(66, 66, 66);
    m_degreeSlider.m_thumbPressedColour = RGB(0, 255, 255);
    m_degreeSlider.SetRange(10, 100, FALSE);

    ShowMessageText();

    if (!ParseCommandLine()) {
        AfxMessageBox(L"File Path Error");
        ::ExitProcess(0);
    }

    m_fullButton.SubclassOwnerDraw(IDC_TEST_FULL, this);
    m_quickButton.SubclassOwnerDraw(IDC_TEST_QUICK, this);
    for (CMetroButton* button : {&m_fullButton, &m_quickButton}) {
        button->m_frame = 0;
        button->m_showText = 1;
    }
    FitSuiteFont({&m_fullButton, &m_quickButton}, kTitleFont);

    const int paging = PagingFileMaxMB();
    if (paging > 0 && paging < 2048) {
        m_messageText.AppendFormat(L"--警告 : 仮想メモリ最大値: %ld MB\r\n", static_cast<long>(paging));
        ShowMessageText();
    }

    SetDegreeLabel();

    if (m_autoStart == 1 || m_autoStart == 2) {
        m_runUnattended = true;
        StartMemTestRun(m_autoStart == 1 ? kMemTestFull : kMemTestQuick);
    }

    ShowMemoryInformation();
    UpdateData(FALSE);
    // The keyboard starts on the full run (the read-only texts take no focus).
    if (m_fullButton.IsWindowEnabled()) {
        GotoDlgCtrl(&m_fullButton);
        return FALSE;
    }
    return TRUE;
}

void CCellwatchDlg::ShowMemoryInformation() {
    std::vector<uint8_t> raw = RawSmbios();
    int installed = 0;
    InstalledMemoryMB(&installed);
    std::string modules;
    const uint32_t smbiosTotal = ListMemoryModules(raw.data(), raw.size(), modules);
    ULONGLONG total = installed != 0 ? static_cast<ULONGLONG>(installed) : smbiosTotal;
    if (total == 0) total = TotalPhysicalMB();
    // Strings from the firmware are in the ANSI code page.
    m_memoryInfo.Format(L"[Total Memory Size :%I64u MB]  %s", total, CString(modules.c_str()));
}

void CCellwatchDlg::StartMemTestRun(int mode, bool disableSlider) {
    EnableStart(false);
    if (disableSlider) m_degreeSlider.EnableWindow(FALSE);
    m_statusColour = kStatusRunning;
    ShowStatus(L"Testing...");
    m_statusByte = static_cast<uint8_t>((m_statusByte & ~0x30) | 0x10);
    m_progress.SetPos(0);
    m_runPending = true;
    if (!m_run.Start(mode, m_degree, RunsUnderWow64())) {
        m_runPending = false;
        SetupFailed();
        EnableStart(true);
        m_degreeSlider.EnableWindow(TRUE);
    }
}

void CCellwatchDlg::OnBnClickedTestFull() {
    m_runUnattended = false;
    StartMemTestRun(kMemTestFull, true);
}

void CCellwatchDlg::OnBnClickedTestQuick() {
    m_runUnattended = false;
    StartMemTestRun(kMemTestQuick, true);
}

LRESULT CCellwatchDlg::OnRunProgress(WPARAM wp, LPARAM lp) {
    (void)lp;
    if (m_alive) m_progress.SetPos(static_cast<int>(wp));
    return 0;
}

LRESULT CCellwatchDlg::OnRunEnd(WPARAM wp, LPARAM lp) {
    (void)lp;
    // A window on its way out (waiting for the thread in OnDestroy) hands the result over there.
    if (!m_alive || !m_runPending) return 0;
    // The end is the run's last act: its thread is as good as gone.
    m_run.Join();
    m_runPending = false;
    const MemRunEnd end = static_cast<MemRunEnd>(wp);
    if (end == MemRunEnd::Passed || end == MemRunEnd::Failed) {
        if (end == MemRunEnd::Failed) m_statusByte = static_cast<uint8_t>(m_statusByte & ~0x30);
        if (end == MemRunEnd::Passed) m_progress.SetPos(100);
        ShowTestResult();
    } else {
        SetupFailed();
    }
    m_degreeSlider.EnableWindow(TRUE);
    // While the window waits to close, no new run starts.
    if (!(m_closeDelaySec > 0 && (end != MemRunEnd::SetupFailed || m_runUnattended))) {
        EnableStart(true);
        // The keyboard goes back to the full run unless another control than the slider has it.
        HWND focus = ::GetFocus();
        if (focus == nullptr || focus == m_degreeSlider.m_hWnd) GotoDlgCtrl(&m_fullButton);
    }
    return 0;
}

void CCellwatchDlg::ShowTestResult() {
    m_degreeSlider.EnableWindow(TRUE);
    m_statusByte = static_cast<uint8_t>((m_statusByte & ~0x08) | (m_alive ? 0x08 : 0));
    CString line;
    const wchar_t* text = L"Fail";
    if ((m_statusByte & 0x30) == 0x10) {
        m_statusColour = kStatusPassed;
        text = L"PASS";
        line.LoadString(IDS_NO_ERROR);
    } else {
        m_statusColour = kStatusFailed;
        line.LoadString(IDS_ERROR_FOUND);
    }
    m_messageText += line;
    ShowStatus(text);
    ShowMessageText();
    if (!m_resultName.IsEmpty()) PublishResult(m_resultName, m_statusByte, m_secondByte);
    if (m_closeDelaySec > 0) {
        // SetTimer takes at most 0x7FFFFFFF ms.
        const UINT ms = m_closeDelaySec > 2147483 ? 0x7FFFFFFFu : static_cast<UINT>(m_closeDelaySec) * 1000u;
        SetTimer(kCloseTimerId, ms);
    }
}

void CCellwatchDlg::SetupFailed() {
    if (m_runUnattended) {
        // Nobody is there to answer a box: the line goes into the message box, nothing is handed
        // back (the launcher reads its own marker as a break), and the window closes as after a
        // result.
        m_messageText += kSetupErrorText;
        m_messageText += L"\r\n";
        ShowMessageText();
        if (m_closeDelaySec > 0) {
            const UINT ms = m_closeDelaySec > 2147483 ? 0x7FFFFFFFu : static_cast<UINT>(m_closeDelaySec) * 1000u;
            SetTimer(kCloseTimerId, ms);
        }
        return;
    }
    ::MessageBoxW(m_hWnd, kSetupErrorText, kSetupErrorCaption, MB_OK);
}

void CCellwatchDlg::ShowStatus(const wchar_t* text) {
    SetDlgItemText(IDC_STATUS, text);
    FitSuiteFont(m_status, kStatusFont, FALSE);
    m_status.Invalidate();
}

void CCellwatchDlg::ShowMessageText() {
    if (!m_hWnd) return;
    SetDlgItemText(IDC_MESSAGE, m_messageText);
    // The newest line stays in sight.
    HWND edit = ::GetDlgItem(m_hWnd, IDC_MESSAGE);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(m_messageText.GetLength()), m_messageText.GetLength());
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void CCellwatchDlg::SetDegreeLabel() {
    CString label;
    label.Format(L"Test Degree : %d%%  ", m_degree);
    SetDlgItemText(IDC_DEGREE_LABEL, label);
}

void CCellwatchDlg::EnableStart(bool enable) {
    m_fullButton.EnableWindow(enable);
    m_quickButton.EnableWindow(enable);
}

void CCellwatchDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || reinterpret_cast<CWnd*>(bar)->m_hWnd != m_degreeSlider.m_hWnd) return;
    int low = m_degreeSlider.GetRangeMin();
    int high = m_degreeSlider.GetRangeMax();
    int page = static_cast<int>(m_degreeSlider.SendMessage(TBM_GETPAGESIZE));
    m_degree = DegreeAfterScroll(static_cast<int>(code), m_degree, static_cast<int>(pos), page, low, high);
    SetDegreeLabel();
}

void CCellwatchDlg::OnTimer(UINT_PTR id) {
    if (id == kCloseTimerId) {
        KillTimer(kCloseTimerId);
        EndDialog(0);
        return;
    }
    CDialog::OnTimer(id);
}

BOOL CCellwatchDlg::PreTranslateMessage(MSG* msg) {
    // Esc and Enter do not end the window, nor does any system key (Alt+F4).
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
    if (msg->message == WM_SYSKEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CCellwatchDlg::OnClose() {
    // The close button ends the window (the dialog manager would refuse while Cancel is disabled).
    EndDialog(IDCANCEL);
}

CRect CCellwatchDlg::ChildRect(int id) {
    CRect r;
    ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
    ScreenToClient(&r);
    return r;
}

void CCellwatchDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsIconic()) {
        CRect client;
        GetClientRect(&client);
        const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    Gdiplus::Graphics g(dc.m_hDC);
    if (m_banner) {
        CRect r = ChildRect(IDC_BANNER);
        g.DrawImage(m_banner.get(), Gdiplus::Rect(r.left, r.top, r.Width(), r.Height()), 0, 0,
                    static_cast<INT>(m_banner->GetWidth()), static_cast<INT>(m_banner->GetHeight()), Gdiplus::UnitPixel);
    }
    CRect frame = ChildRect(IDC_FRAME);
    Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 2.0f);
    g.DrawRectangle(&white, frame.left, frame.top, frame.Width(), frame.Height());
}

HCURSOR CCellwatchDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CCellwatchDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
    if (ctlColor != CTLCOLOR_STATIC || !wnd) return CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetTextColor(RGB(255, 255, 255));
    const int id = wnd->GetDlgCtrlID();
    CRect client;
    ::GetClientRect(wnd->m_hWnd, &client);
    switch (id) {
    case IDC_TITLE:
        ::FrameRect(dc->m_hDC, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        break;
    case IDC_STATUS: {
        Gdiplus::Graphics g(dc->m_hDC);
        Gdiplus::SolidBrush fill{Gdiplus::Color(m_statusColour)};
        g.FillRectangle(&fill, client.left, client.top, client.Width(), client.Height());
        Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 4.0f);
        g.DrawRectangle(&white, client.left, client.top, client.Width(), client.Height());
        break;
    }
    case IDC_DEGREE_SLIDER:
        dc->SetBkColor(kBackground);
        return m_backgroundBrush;
    case IDC_DEGREE_LABEL:
        dc->SetTextColor(RGB(255, 198, 0));
        break;
    default:
        break;
    }
    if (id == IDC_MESSAGE || id == IDC_MEMORY_INFO || id == IDC_DEGREE_LABEL) {
        dc->SetBkColor(kBackground);
        // The read-only edits erase with the window's own colour, so that no old text stays
        // behind where a line has grown shorter or scrolled.
        if (id != IDC_DEGREE_LABEL) return m_backgroundBrush;
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CCellwatchDlg::OnDestroy() {
    m_alive = false;
    KillTimer(kCloseTimerId);
    if (m_run.Running()) {
        // Stop the run at its next page and wait for it while this window goes on painting.
        m_run.Stop();
        fw::WaitPumping(m_run.Thread());
    }
    m_run.Join();
    if (m_runPending) {
        // The run ended (or was stopped) with the window going: the result goes out with the
        // window's alive bit clear, which the launcher counts as a break.
        m_runPending = false;
        const MemRunEnd end = m_run.LastEnd();
        if (end != MemRunEnd::SetupFailed && !m_resultName.IsEmpty()) {
            if (end == MemRunEnd::Failed) m_statusByte = static_cast<uint8_t>(m_statusByte & ~0x30);
            m_statusByte = static_cast<uint8_t>(m_statusByte & ~0x08);
            PublishResult(m_resultName, m_statusByte, m_secondByte);
        }
    }
    m_run.ReleaseEngine();
    m_banner.reset();
    CDialog::OnDestroy();
}
