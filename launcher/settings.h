// The launcher's settings (config.ini) and its command line.
#pragma once

#include <windows.h>
#include <vector>

#include "common/profile.h"
#include "core/settings_rules.h"
#include "fw/strings.h"

// Settings that the main window keeps, read by ReadLaunchSettings.
struct LAUNCH_SETTINGS {
    CString m_scriptCaptions[8];
    CString m_inputLabels[2];
    CString m_exec32[8];
    CString m_exec64[8];
    CString m_windowCaption;
    CString m_scriptsFolder;
    int m_winpeMenu = 0;
    int m_noSaveLog = 0;
    int m_askFolder = 0;
    int m_winpeShutdown = 1;
    CString m_displayModeCmd;
    CString m_skinPath;
    CString m_logFormat = L"csv";
    int m_checkAdd1 = 1;
    CString m_logFolder;
    wchar_t m_recoveryIds[260] = L"0x12;0x1C;0x27";
    wchar_t m_recoveryName[512] = L"";
    int m_recoveryInfo = 0;
    int m_recoveryInfoWin10 = 0;
    int m_driveIf = 0;
    int m_logShow = 0;
    int m_logHide = 0;
    int m_batteryInfo = 0;
    int m_bitlockerInfo = 0;
    int m_logDetail = 0;
    COLORREF m_colorInfo = 0;
    int m_scaling = 1;
    CString m_logUser;
    // Password of the network report folder: never logged or shown; wiped after use.
    CString m_logPass;
    int m_logAppend = 0;
    int m_storageIf = 0;
    int m_wifiOff = 0;
    // Report file extension: "txt" when log_format is exactly "txt", else "csv".
    CString m_logExt = L"csv";
};

// What ReadLaunchSettings needs to know of the running program.
struct LaunchContext {
    CString configPath;
    CString appDir;
    int japanese = 0;
    int winPE = 0;
    WORD processorArch = 0;
};

// Reads config.ini into the settings (the keys the main window keeps).
void ReadLaunchSettings(LAUNCH_SETTINGS& s, const LaunchContext& ctx);
// The same through a reader of the settings file that the caller reads more keys of.
void ReadLaunchSettings(LAUNCH_SETTINGS& s, const LaunchContext& ctx, ProfileReader& ini);
// The keys of [common] that the main window reads once at start (detusb, wifi_off, the recovery,
// battery and BitLocker keys, log_detail, drive_if, storage_if).
void ReadStartupSettings(LAUNCH_SETTINGS& s, const CString& configPath);
void ReadStartupSettings(LAUNCH_SETTINGS& s, ProfileReader& ini);

// The file name of menu button i's script: "scr%d.ini", or "scr64%d.ini" on 64-bit Windows.
CString ScriptFileName(int index, WORD processorArch);

// The command line: switches into the two input fields and the button to press, a path into
// the script to run, or into the settings file when its [common] type is "config".
struct CommandLine {
    CString input1;
    CString input2;
    int scrButton = -1;
    CString script;
    CString configPath;
};
void ParseCommandLine(const std::vector<CString>& args, const CString& appDir, CommandLine& out);
// The arguments of this process after the program name.
std::vector<CString> ProcessArguments();
