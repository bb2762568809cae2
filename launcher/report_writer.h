// The result list's rows and the report file: list-form lines (CSV or text), the network folder
// and the writing of 8-bit text in the ANSI code page with CR LF line ends.
#pragma once

#include <windows.h>
#include <functional>
#include <vector>

#include "fw/file.h"
#include "fw/strings.h"

// A result row "caption,word, type" split at its first two commas (a caption holds its commas as
// U+FF0C): the caption before the first, the word between the two, the type after the second
// without the blank behind it, so a type holding ", " stays whole. A row with one comma has no
// type; a row without any comma is all caption.
void SplitResultRow(const CString& row, CString& caption, CString& word, CString& type);

// One row of the result list: column 0 and column 1.
struct REPORT_ROW {
    CString label;
    CString value;
};
// The rows of the result list as the report writes them: every summary row, then one row per
// result row with its caption and its result word in the user's language. Texts stay as they are
// (the CPU-core value keeps its tab and line feed).
std::vector<REPORT_ROW> ResultListRows(const CStringArray& labels, const CStringArray& values,
                                       const CStringArray& resultRows, bool japanese);
// The same rows as the list control shows them: control characters, which a cell draws as boxes,
// become blanks.
std::vector<REPORT_ROW> ShownListRows(std::vector<REPORT_ROW> rows);

// One line of the list-form report, without its line end. Text form: the label padded with
// blanks to 30 bytes of its ANSI form (2 blanks from 30 bytes on), then the value. CSV form: both
// fields in double quotes, their own double quotes written as U+201D and commas as U+3001.
CString ReportListLine(const REPORT_ROW& row, bool textForm);

// The network folder a report path names: the path up to, not including, its last backslash when
// the path begins with a backslash ("\\server\share\folder" of "\\server\share\folder\r.csv");
// empty for any other path.
CString ReportConnectionName(const CString& path);

// Connects a network folder (remote "\\server\share\folder") with the user and password, null for
// the current ones; returns the Windows error code, NO_ERROR when connected.
using NetworkConnector = std::function<DWORD(const CString& remote, const wchar_t* user, const wchar_t* password)>;
// The real connection (a disk resource without a local name, interactive, left in place).
DWORD ConnectNetworkFolder(const CString& remote, const wchar_t* user, const wchar_t* password);

// One report file to write.
struct REPORT_FILE {
    CString path;                  // the full file name
    std::vector<CString> lines;    // without line ends
    bool append = false;           // add after the existing text, behind the separator
    bool separatorAlways = true;   // list form: the separator also starts a new file
    bool connectFolder = false;    // template form: connect the network folder before the open
    const wchar_t* user = nullptr;      // network folder user, null for the current one
    const wchar_t* password = nullptr;  // network folder password, null for the current one; never copied
};
// The separator in front of an appended report: a line end and a line of 51 "#".
extern const wchar_t kReportSeparator[];

// With connectFolder, first connects the network folder of the path (ReportConnectionName) with the
// user and password; a connection that fails (a share already connected under other credentials,
// no network) is written to the debug log, with the folder and the error but never the user or
// the password, and the open of the file decides. Then writes the lines through file (each
// followed by CR LF, in file's code page). False when the file cannot be opened, or a write, the
// flush, the close or the final move fails; a failed report never costs the report that was there
// before:
// - a new report (append off) is written to a temporary file in the same folder, which replaces
//   the report's file only once every byte is on the disk; after a failure the temporary file is
//   removed and the old report stays as it was;
// - an appended report that fails while writing is cut back to the length the file had before
//   (a file that held nothing is removed).
bool WriteReportFile(const REPORT_FILE& report, const NetworkConnector& connect, CStdioFile& file);

// The temporary file in the folder of a report path, beside the report: "~rpt<number>.tmp".
CString ReportTempPath(const CString& path);
