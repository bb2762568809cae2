// The end of a run outside the window: the report settings of QZDrive.cfg, the report file, and
// the result block handed back to the launcher.
#pragma once

#include <windows.h>

#include <string>

#include "core/disktest_result.h"
#include "fw/strings.h"

// The report keys of section GENERAL, read at the end of every run.
struct ReportSettings {
    int saveLog = 0;     // SAVE_LOG
    CString logPath;     // LOG_PATH
    CString logName;     // LOG_NAME
    int detailsLog = 0;  // DETAILS_LOG, read only when SAVE_LOG is 1
};
ReportSettings ReadReportSettings(const CString& configPath);

// The report's folder for LOG_PATH: "%..." expanded from the environment, "root:" on the program's
// drive, "\..." below the program folder, anything else as it is; empty for an empty setting.
CString ReportFolderOf(const CString& logPath, const CString& programFolder);

// The report's bytes for the drives of the drive table whose tiles are selected, in table order,
// each drive's size read again now.
std::string BuildDriveReport();

// Writes bytes into a new file at path (an old one is replaced). 0 when written, else the error
// of the open or of the write.
DWORD WriteReportFile(const CString& path, const std::string& bytes);

// Asks for the report's path with the save dialog ("ファイル保存"), no owner; false when cancelled.
bool AskReportPath(const CString& reportName, CString& path);

// Copies the 16 bytes of the block into the launcher's mapping of that name: 1 written, 0 when
// there is no such mapping or it cannot be mapped.
int PublishResultBlock(const CString& name, const DiskResultBlock& block, size_t bytes);
