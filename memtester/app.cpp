#include "app.h"

#include <clocale>
#include <commctrl.h>

#include "cellwatchdlg.h"
#include "common/debuglog.h"
#include "fw/handle.h"
#include "fw/image.h"

const wchar_t kCellwatchMutexName[] = L"mutex_ramtest7586945768723234";

CCellwatchApp theApp;

CCellwatchApp::CCellwatchApp() : CWinApp(L"Cellwatch") {}

namespace {
// An exception that ends the tester goes into the suite's debug log beside the programs (enable 1
// switches it on): the launcher then sees the marker still in the result block and counts a break.
void LogFatalError(const wchar_t* line) { DebugLog(CString(L"Cellwatch: ") + line, 1); }
}  // namespace

BOOL CCellwatchApp::InitInstance() {
    fw::SetFatalErrorLogger(LogFatalError);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    // The run-time library converts text with the ANSI code page.
    setlocale(LC_ALL, ".ACP");

    // One memory tester at a time: a second start ends without a word.
    fw::Handle mutex(::CreateMutexW(nullptr, FALSE, kCellwatchMutexName));
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        fw::EnsureGdiplus();
        CCellwatchDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
