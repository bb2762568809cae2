// The main window's result summary, result list and report file.
#include <ctime>

#include "maindlg.h"
#include "report_summary.h"
#include "report_template.h"
#include "report_writer.h"
#include "resource.h"
#include "sysinfo/sysinfo.h"

void CqzlaunchDlg::BuildLogSummary() {
    m_summaryLabels.RemoveAll();
    m_summaryValues.RemoveAll();
    m_summaryTime = _time64(nullptr);

    SUMMARY_RUN run;
    run.input1 = m_input1;
    run.input2 = m_input2;
    run.verdict = m_verdict;
    run.scriptName = m_runCaption;
    run.batteryInfo = m_batteryInfo;
    run.time = m_summaryTime;
    CollectSummaryDevices(g_SysInfo.opticalDriveCount, run.devices);
    BuildSummaryRows(g_SysInfo, run, SettingsLabelReader(m_configPath, m_japanese != 0), m_summaryLabels,
                     m_summaryValues);
}

int CqzlaunchDlg::InitResultList() {
    m_resultList.SetExtendedStyle(LVS_EX_GRIDLINES);
    CString items, content;
    items.LoadString(IDS_LIST_ITEMS);
    content.LoadString(IDS_LIST_CONTENT);
    if (m_resultList.InsertColumn(0, items, LVCFMT_LEFT, ScaleX(150)) < 0) return 1;
    if (m_resultList.InsertColumn(1, content, LVCFMT_LEFT, ScaleX(340)) < 0) return 1;
    return 0;
}

void CqzlaunchDlg::FillResultList() {
    m_resultList.DeleteAllItems();
    std::vector<REPORT_ROW> rows =
        ShownListRows(ResultListRows(m_summaryLabels, m_summaryValues, m_resultRows, m_japanese != 0));
    for (size_t i = 0; i < rows.size(); ++i) {
        int at = m_resultList.InsertItem(static_cast<int>(i), rows[i].label);
        if (at >= 0) m_resultList.SetItemText(at, 1, rows[i].value);
    }
}

bool CqzlaunchDlg::WriteLogReport(const CString& name, const CString& extArgument, CString* written) {
    // The callers hand in the window's own extension member, which a template's type rewrites
    // below: the list form falls back to the extension and form as they were when the call began.
    const CString ext = extArgument;
    const bool textForm = m_logFormat == L"txt";
    REPORT_FILE report;
    report.user = m_logUser.IsEmpty() ? nullptr : m_logUser.GetString();
    // The password is handed on as it stands in the settings, never copied.
    report.password = m_logPass.IsEmpty() ? nullptr : m_logPass.GetString();

    // Template form: when the settings name a report template that yields lines, those lines are
    // written instead, with the report extension (which the template may just have set), the
    // separator only after existing text, and the append flag reduced to its lowest bit.
    const CString templateName = ReportTemplateName(m_configPath, m_japanese != 0);
    std::vector<CString> lines;
    if (!templateName.IsEmpty()) lines = BuildTemplateLines(m_appDir + templateName);
    if (!lines.empty()) {
        report.path = ext.IsEmpty() ? name : name + L"." + m_logExt;
        m_logAppend &= 1;
        report.append = m_logAppend != 0;
        report.separatorAlways = false;
        report.connectFolder = true;
        report.lines = std::move(lines);
    } else {
        // List form: the result list as the result screen shows it.
        report.path = ext.IsEmpty() ? name : name + L"." + ext;
        report.append = (m_logAppend & 1) != 0;
        report.separatorAlways = true;
        for (const REPORT_ROW& row : ResultListRows(m_summaryLabels, m_summaryValues, m_resultRows, m_japanese != 0))
            report.lines.push_back(ReportListLine(row, textForm));
    }
    if (written) *written = report.path;
    CStdioFile file;
    return WriteReportFile(report, ConnectNetworkFolder, file);
}
