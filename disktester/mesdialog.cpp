/*
 * Implements the warning box and the two ways to show it. The constructor makes the background
 * brush, and OnInitDialog pushes the caller's title and message into the controls, fits the
 * message font, puts the system warning icon in place and then pulls the box to the front.
 * RunMessageDialog runs the box modally on the calling thread. RequestMessageDialog hands that
 * same call to the user-interface thread as a posted request. ForceForeground makes each of its
 * time-out calls through g_messageDialogParameters.
 */
#include "mesdialog.h"

#include "common/fonts.h"
#include "uirequests.h"

SystemParametersFunction g_messageDialogParameters = ::SystemParametersInfoW;

BEGIN_MESSAGE_MAP(Cmesdialog, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_MESSAGE_TITLE, OnTitleClicked)
END_MESSAGE_MAP()

Cmesdialog::Cmesdialog(CWnd* parent) : CDialog(IDD, parent) { m_backgroundBrush.CreateSolidBrush(kMessageBackground); }

BOOL Cmesdialog::Create(UINT templateId, CWnd* parent) {
    (void)parent;
    // The parent argument is ignored, so a modeless box is never owned by the program's main
    // window.
    return CDialog::Create(templateId, CWnd::FromHandle(::GetDesktopWindow()));
}

void Cmesdialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MESSAGE_TEXT, m_messageStatic);
    DDX_Text(dx, IDC_MESSAGE_TEXT, m_messageStaticText);
    DDX_Control(dx, IDC_MESSAGE_TITLE, m_titleStatic);
    DDX_Text(dx, IDC_MESSAGE_TITLE, m_titleStaticText);
    DDX_Control(dx, IDC_MESSAGE_ICON, m_iconStatic);
}

BOOL Cmesdialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    m_messageFont = &SuiteFont(kMessageFontTenths);
    m_messageStatic.SetFont(m_messageFont);
    HICON warning = ::LoadIconW(nullptr, IDI_WARNING);
    m_iconStatic.SetIcon(warning);
    SetIcon(warning, TRUE);
    // The caller's texts reach the controls only through these copies and UpdateData(FALSE), so
    // m_titleText and m_messageText must be set before the box runs.
    m_messageStaticText = m_messageText;
    m_titleStaticText = m_titleText;
    UpdateData(FALSE);
    // The message fits its place in the face actually selected.
    FitSuiteFont(m_messageStatic, kMessageFontTenths);
    // FitSuiteFont may give the control a smaller font, so the pointer is read back from the
    // control rather than kept from SuiteFont.
    m_messageFont = m_messageStatic.GetFont();
    ForceForeground();
    return TRUE;
}

void Cmesdialog::ForceForeground() {
    const DWORD self = ::GetCurrentThreadId();
    const HWND front = ::GetForegroundWindow();
    const DWORD frontThread = front ? ::GetWindowThreadProcessId(front, nullptr) : 0;
    // The join happens only when another thread owns the foreground window, and attached records
    // whether the detach at the end is needed.
    const bool attached = frontThread && frontThread != self && ::AttachThreadInput(frontThread, self, TRUE);
    DWORD saved = 0;
    // When the old time-out cannot be read, it is still set to 0 for the call but is not put back
    // afterwards.
    const bool read = g_messageDialogParameters(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &saved, 0) != FALSE;
    // No SPIF_UPDATEINIFILE and no SPIF_SENDCHANGE: the user's profile keeps its own value.
    g_messageDialogParameters(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    SetForegroundWindow();
    if (read)
        g_messageDialogParameters(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(saved)),
                                  0);
    if (attached) ::AttachThreadInput(frontThread, self, FALSE);
}

void Cmesdialog::OnPaint() {
    // The controls and the background brush draw everything.
    CPaintDC dc(this);
}

HBRUSH Cmesdialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The dialog and its static texts share the one background brush, and statics draw black text
    // transparently over it. Other control kinds keep the default colours.
    if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetTextColor(kMessageTextColour);
        dc->SetBkMode(TRANSPARENT);
        return m_backgroundBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void RunMessageDialog(const CString& title, const CString& message) {
    Cmesdialog box;
    box.m_titleText = title;
    box.m_messageText = message;
    box.DoModal();
}

bool RequestMessageDialog(const CString& title, const CString& message, HANDLE done) {
    // The lambda holds its own copies of the strings and the handle because it runs later on
    // another thread. The event is set only after DoModal returns, so a waiting worker resumes
    // once the box is closed.
    return PostUiRequest([title, message, done] {
        RunMessageDialog(title, message);
        if (done) ::SetEvent(done);
    });
}
