// The main window opens the script window on a script.
#include "maindlg.h"
#include "scriptdlg.h"

INT_PTR CqzlaunchDlg::RunScriptWindow(const CString& path, bool fromMenu) {
    ScriptDialog dlg;
    dlg.m_scriptPath = path;
    dlg.m_logScreen = m_logShow;
    dlg.m_pResult = &g_ScriptResult;
    dlg.m_pResultRows = &m_resultRows;
    dlg.m_pRunLog = &m_runLog;
    dlg.m_model = m_model;
    dlg.m_scalingMode = m_scaling;
    if (fromMenu) {
        // A script named on the command line gets none of these: no detail log, no report switch.
        dlg.m_hideMenu = m_logHide;
        dlg.m_logDetail = m_logDetail;
        dlg.m_logFolder = m_logFolder;
    }
    return dlg.DoModal();
}
