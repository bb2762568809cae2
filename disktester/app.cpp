#include "app.h"

#include <commctrl.h>
#include <shlobj.h>

#include <clocale>
#include <ctime>

#include "common/appdir.h"
#include "driveinfo.h"
#include "fw/handle.h"
#include "fw/image.h"
#include "maindlg.h"
#include "settings.h"
#include "uirequests.h"

const wchar_t kDiskTesterMutexName[] = L"mutex_drivetest0898472344";
const wchar_t kFatalErrorFileName[] = L"platterun_error.txt";

CPlatterunApp theApp;

CPlatterunApp::CPlatterunApp() : CWinApp(L"platterun") {}

namespace {
// An exception that ends the tester leaves one dated line in the program folder: the only trace a
// technician can send back (the result block stays as it was, so the launcher sees a broken run).
void LogFatalError(const wchar_t* line) {
    const CString path = GetAppDirectory() + kFatalErrorFileName;
    fw::Handle file(::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
    if (!file) return;
    wchar_t stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_s(&local, &now) == 0) std::wcsftime(stamp, 32, L"%Y/%m/%d %H:%M:%S  ", &local);
    const CStringA text(CString(stamp) + line + L"\r\n");
    DWORD written = 0;
    ::WriteFile(file.Get(), text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr);
}
}  // namespace

BOOL CPlatterunApp::InitInstance() {
    fw::SetFatalErrorLogger(LogFatalError);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    // The run-time library converts text with the ANSI code page.
    setlocale(LC_ALL, ".ACP");

    // One disk tester at a time: a second start ends without a word. The mutex is held until the
    // main window has closed.
    fw::Handle mutex(::CreateMutexW(nullptr, FALSE, kDiskTesterMutexName));
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return FALSE;
    g_settings.isAdmin = ::IsUserAnAdmin() != 0;
    fw::EnsureGdiplus();
    // Workers hand the windows they ask for (details, warnings) to this thread.
    StartUiRequests();
    CPlatterunDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // Details windows that are still open end with the program.
    StopUiRequests();
    CloseAllDriveInfo();
    return FALSE;
}
