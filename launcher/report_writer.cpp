#include "report_writer.h"

#include <winnetwk.h>
#include <string>

#include "common/debuglog.h"
#include "report_tables.h"

const wchar_t kReportSeparator[] = L"\n###################################################\n";

void SplitResultRow(const CString& row, CString& caption, CString& word, CString& type) {
    CString rest = row;
    type.Empty();
    word.Empty();
    int typeAt = rest.Find(L", ");
    for (int next = typeAt; next >= 0; next = rest.Find(L", ", next + 1)) typeAt = next;
    if (typeAt >= 0) {
        type = rest.Mid(typeAt + 2);
        rest = rest.Left(typeAt);
    }
    int wordAt = rest.ReverseFind(L',');
    if (wordAt >= 0) {
        word = rest.Mid(wordAt + 1);
        rest = rest.Left(wordAt);
    }
    caption = rest;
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

CString NetworkShareOf(const CString& path) {
    if (path.Left(2) != L"\\\\") return CString();
    int serverEnd = path.Find(L'\\', 2);
    if (serverEnd <= 2) return CString();
    CString server = path.Mid(2, serverEnd - 2);
    // "\\?\" and "\\.\" name local files and devices.
    if (server == L"?" || server == L".") return CString();
    int shareEnd = path.Find(L'\\', serverEnd + 1);
    if (shareEnd < 0) shareEnd = path.GetLength();
    if (shareEnd == serverEnd + 1) return CString();
    return path.Left(shareEnd);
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

bool WriteReportFile(const REPORT_FILE& report, const NetworkConnector& connect, CStdioFile& file) {
    CString share = NetworkShareOf(report.path);
    if (!share.IsEmpty()) {
        DWORD r = connect(share, report.user, report.password);
        // A session to the server under other credentials is still a way to the folder.
        if (r != NO_ERROR && r != ERROR_SESSION_CREDENTIAL_CONFLICT) {
            LogFileError(L"folder not connected", share, r);
            return false;
        }
    }

    UINT flags = CFile::modeWrite | CFile::modeCreate | CFile::shareDenyWrite | CFile::typeText;
    if (report.append) flags |= CFile::modeNoTruncate;
    if (!file.Open(report.path, flags)) {
        LogFileError(L"not opened", report.path, file.GetLastError());
        return false;
    }
    ULONGLONG start = 0;
    if (report.append) {
        start = file.SeekToEnd();
        if (start == static_cast<ULONGLONG>(-1)) {
            LogFileError(L"end not found", report.path, ::GetLastError());
            file.Abort();
            return false;
        }
    }
    bool ok = true;
    if (report.append && (report.separatorAlways || start > 0)) ok = file.WriteString(kReportSeparator);
    for (size_t i = 0; ok && i < report.lines.size(); ++i) ok = file.WriteString(report.lines[i] + L"\n");
    if (ok) ok = file.Flush();
    if (!ok) {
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
