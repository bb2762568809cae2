#include "report_writer.h"

#include <winnetwk.h>
#include <algorithm>
#include <string>

#include "common/debuglog.h"
#include "core/resultrow.h"
#include "report_tables.h"

const wchar_t kReportSeparator[] = L"\n###################################################\n";

void SplitResultRow(const CString& row, CString& caption, CString& word, CString& type) {
    ResultRowParts parts = SplitResultRow(std::wstring(row.GetString(), static_cast<size_t>(row.GetLength())));
    caption = CString(parts.caption.c_str(), static_cast<int>(parts.caption.size()));
    word = CString(parts.word.c_str(), static_cast<int>(parts.word.size()));
    type = CString(parts.type.c_str(), static_cast<int>(parts.type.size()));
}

std::vector<REPORT_ROW> ResultListRows(const CStringArray& labels, const CStringArray& values,
                                       const CStringArray& resultRows, bool japanese) {
    std::vector<REPORT_ROW> rows;
    for (INT_PTR i = 0; i < labels.GetSize(); ++i)
        rows.push_back({labels[i], i < values.GetSize() ? values[i] : CString()});
    for (const CString& r : resultRows) {
        CString caption, word, type;
        SplitResultRow(r, caption, word, type);
        rows.push_back({caption, ShownResultWord(word, japanese)});
    }
    return rows;
}

std::vector<REPORT_ROW> ShownListRows(std::vector<REPORT_ROW> rows) {
    auto shown = [](const CString& text) {
        std::wstring cell = ListCellText(std::wstring(text.GetString(), static_cast<size_t>(text.GetLength())));
        return CString(cell.c_str(), static_cast<int>(cell.size()));
    };
    for (REPORT_ROW& row : rows) {
        row.label = shown(row.label);
        row.value = shown(row.value);
    }
    return rows;
}

CString ReportListLine(const REPORT_ROW& row, bool textForm) {
    CString line;
    if (textForm) {
        int bytes = static_cast<int>(fw::Narrow(row.label.GetString(), row.label.GetLength()).size());
        line = row.label + CString(L' ', bytes <= 29 ? 30 - bytes : 2) + row.value;
    } else {
        CString label = row.label, value = row.value;
        for (CString* field : {&label, &value}) {
            field->Replace(L'"', L'\x201D');
            field->Replace(L',', L'\x3001');
        }
        line.Format(L"\"%s\",\"%s\"", label, value);
    }
    return line;
}

CString ReportConnectionName(const CString& path) {
    if (path.IsEmpty() || path[0] != L'\\') return CString();
    return path.Left(path.ReverseFind(L'\\'));
}

DWORD ConnectNetworkFolder(const CString& remote, const wchar_t* user, const wchar_t* password) {
    std::wstring name(remote.GetString());
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpRemoteName = &name[0];
    return ::WNetAddConnection3W(nullptr, &resource, password, user, CONNECT_INTERACTIVE);
}

namespace {

void LogFileError(const wchar_t* what, const CString& path, DWORD error) {
    CString text;
    text.Format(L"Report %s: %s (%lu)", what, path, error);
    DebugLog(text, 0);
}

}  // namespace

CString ReportTempPath(const CString& path) {
    int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    // A bare name lies in the current folder (of its drive, for "D:name"), and so does its
    // temporary file.
    CString folder;
    if (slash >= 0)
        folder = path.Left(slash + 1);
    else if (path.GetLength() >= 2 && path[1] == L':')
        folder = path.Left(2);
    static LONG counter = 0;
    const unsigned long number = static_cast<unsigned long>(::InterlockedIncrement(&counter));
    CString temp;
    temp.Format(L"%s~rpt%lx_%lx.tmp", folder, ::GetCurrentProcessId(), number);
    return temp;
}

namespace {

// Writes the separator (when asked) and the lines; false at the first failed write.
bool WriteLines(const REPORT_FILE& report, bool separator, CStdioFile& file) {
    bool ok = !separator || file.WriteString(kReportSeparator);
    for (size_t i = 0; ok && i < report.lines.size(); ++i) ok = file.WriteString(report.lines[i] + L"\n");
    return ok && file.Flush();
}

// Append on: the lines go behind the file's text; a failure cuts the file back to its old length.
bool AppendReport(const REPORT_FILE& report, CStdioFile& file) {
    UINT flags = CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyWrite | CFile::typeText;
    if (!file.Open(report.path, flags)) {
        LogFileError(L"not opened", report.path, file.GetLastError());
        return false;
    }
    ULONGLONG start = file.SeekToEnd();
    if (start == static_cast<ULONGLONG>(-1)) {
        LogFileError(L"end not found", report.path, ::GetLastError());
        file.Abort();
        return false;
    }
    if (!WriteLines(report, report.separatorAlways || start > 0, file)) {
        DWORD error = file.GetLastError();
        // Leave no half report: back to what the file held, or no file when it held nothing.
        if (file.SetLength(start)) file.Flush();
        file.Abort();
        if (start == 0) ::DeleteFileW(report.path);
        LogFileError(L"not written", report.path, error);
        return false;
    }
    if (!file.Close()) {
        LogFileError(L"not closed", report.path, file.GetLastError());
        return false;
    }
    return true;
}

// Append off: the whole report goes to a temporary file beside the report, which then takes the
// report's name. Until that move the old report is untouched.
bool ReplaceReport(const REPORT_FILE& report, CStdioFile& file) {
    const CString temp = ReportTempPath(report.path);
    UINT flags = CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeText;
    if (!file.Open(temp, flags)) {
        LogFileError(L"not opened", temp, file.GetLastError());
        return false;
    }
    bool written = WriteLines(report, false, file);
    DWORD error = file.GetLastError();
    if (written) {
        written = file.Close() != FALSE;
        error = file.GetLastError();
    } else {
        file.Abort();
    }
    if (!written) {
        ::DeleteFileW(temp);
        LogFileError(L"not written", temp, error);
        return false;
    }
    if (!::MoveFileExW(temp, report.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
        ::DeleteFileW(temp);
        LogFileError(L"not replaced", report.path, error);
        return false;
    }
    return true;
}

}  // namespace

bool WriteReportFile(const REPORT_FILE& report, const NetworkConnector& connect, CStdioFile& file) {
    const CString remote = report.connectFolder ? ReportConnectionName(report.path) : CString();
    if (!remote.IsEmpty()) {
        // A folder whose connection fails may still open: a share already connected under other
        // credentials, or one reached without a connection of its own. The open decides.
        DWORD r = connect(remote, report.user, report.password);
        if (r != NO_ERROR) LogFileError(L"folder not connected", remote, r);
    }
    return report.append ? AppendReport(report, file) : ReplaceReport(report, file);
}
