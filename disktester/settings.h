// The disk tester's settings: what the command line and QZDrive.cfg give one process. Filled once
// at start-up on the user-interface thread, only read afterwards (also by worker threads).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/disktest_settings.h"
#include "fw/strings.h"

struct DISKTEST_SETTINGS {
    bool isAdmin = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    BYTE autoMode = 0;
    UINT quickSeconds = 0;
    int multitask = 1;
    int formatNotice = 0;
    CString fileWriteCap;
    CString fileWriteDrives;
    int reportRequested = 0;
    CString reportName;
    CString shareName;
    int closeAfterSeconds = 0;
    BYTE features = 0;
    int smartThresholds[8] = {};
    CString configPath;
    CString programFolder;
};

extern DISKTEST_SETTINGS g_settings;

// The settings file beside the program.
extern const wchar_t kDiskTestConfigName[];  // "QZDrive.cfg"

// The arguments of a command line, the program's own first; false when it cannot be split.
bool SplitCommandLine(LPCWSTR commandLine, std::vector<std::wstring>* arguments);

// Drive (at most 2 characters) and folder (at most 255) of the program's path, joined.
CString ProgramFolderOf(const std::wstring& programPath);

// Every key of QZDrive.cfg, each with its default when the file or the key is missing.
DiskTestConfig ReadDiskTestConfig(const CString& path);

// Puts what switches and file give into the settings (isAdmin, scales and the paths stay).
void ApplyDiskTestSettings(const DiskTestResolved& resolved, DISKTEST_SETTINGS& settings);
