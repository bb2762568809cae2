// Main-window parts whose windows and files come with their own sources. Here they do nothing
// and report that nothing was found or done.
#include "maindlg.h"

INT_PTR CqzlaunchDlg::RunScriptWindow(const CString& path, bool fromMenu) {
    (void)fromMenu;
    DebugLog(L"Script window not available: " + path, 0);
    return 1;
}
