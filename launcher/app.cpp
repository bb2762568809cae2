#include "app.h"

#include <clocale>
#include <commctrl.h>
#include <shlobj.h>

#include "common/debuglog.h"
#include "fw/handle.h"
#include "maindlg.h"

BEGIN_MESSAGE_MAP(CqzlaunchApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CqzlaunchApp theApp;

CqzlaunchApp::CqzlaunchApp() : CWinApp(L"halvorn") {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

namespace {
// An exception that ends the launcher is written to the debug log even when the log is off
// (enable 1 switches it on): the line is the only trace a technician can send back.
void LogFatalError(const wchar_t* line) { DebugLog(line, 1); }
}  // namespace

BOOL CqzlaunchApp::InitInstance() {
    fw::SetFatalErrorLogger(LogFatalError);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    // The run-time library converts text with the ANSI code page.
    setlocale(LC_ALL, ".ACP");

    // One launcher at a time: a second start ends without a word. The mutex is held until the
    // main window has closed.
    fw::Handle mutex(::CreateMutexW(nullptr, FALSE, kLauncherMutexName));
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        g_IsAdmin = ::IsUserAnAdmin() != 0 ? 1 : 0;
        CqzlaunchDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        // ExitInstance hands it to the process.
        m_exitCode = dlg.m_exitCode;
    }
    return FALSE;
}
