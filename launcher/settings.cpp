#include "settings.h"

#include <shellapi.h>

#include "common/profile.h"


CString ScriptFileName(int index, WORD processorArch) {
    CString name;
    if (processorArch == PROCESSOR_ARCHITECTURE_AMD64) name.Format(L"scr64%d.ini", index);
    else name.Format(L"scr%d.ini", index);
    return name;
}

namespace {
// Reads a secret into the string without leaving a copy in a stack buffer.
void ReadSecret(const CString& file, LPCWSTR section, LPCWSTR key, CString& out) {
    wchar_t buffer[261];
    DWORD n = ::GetPrivateProfileStringW(section, key, L"", buffer, 261, file);
    out = CString(buffer, static_cast<int>(n));
    ::SecureZeroMemory(buffer, sizeof(buffer));
}
}  // namespace

void ReadLaunchSettings(LAUNCH_SETTINGS& s, const LaunchContext& ctx) {
    const CString& ini = ctx.configPath;
    const bool amd64 = ctx.processorArch == PROCESSOR_ARCHITECTURE_AMD64;

    for (int i = 0; i < 8; ++i) {
        CString key;
        key.Format(L"caption%d", i + 1);
        s.m_scriptCaptions[i] = ReadProfileString(ini, L"script", key, key);
        if (!ctx.japanese) s.m_scriptCaptions[i] = ReadProfileString(ini, L"script_eng", key, s.m_scriptCaptions[i]);
        CString exec;
        exec.Format(L"exec%d", i + 1);
        s.m_exec32[i] = ReadProfileString(ini, L"script32", exec, L"");
        s.m_exec64[i] = ReadProfileString(ini, L"script64", exec, L"");
    }

    if (ctx.japanese) {
        s.m_inputLabels[0] = ReadProfileString(ini, L"log", L"add1", L"入力欄１");
        s.m_inputLabels[1] = ReadProfileString(ini, L"log", L"add2", L"入力欄２");
    } else {
        s.m_inputLabels[0] = ReadProfileString(ini, L"log_eng", L"add1", L"Note 1");
        s.m_inputLabels[1] = ReadProfileString(ini, L"log_eng", L"add2", L"Note 2");
    }

    s.m_scriptsFolder = ReadProfileString(ini, L"COMMON", L"scripts", L"");
    if (ctx.winPE == 1) s.m_scriptsFolder = ReadProfileString(ini, L"COMMON", L"scripts_pe", s.m_scriptsFolder);
    // The folder is put in front of the script file names: make sure it ends in a separator.
    if (!s.m_scriptsFolder.IsEmpty()) {
        wchar_t last = s.m_scriptsFolder[s.m_scriptsFolder.GetLength() - 1];
        if (last != L'\\' && last != L'/') s.m_scriptsFolder += L'\\';
    }

    for (int i = 0; i < 8; ++i) {
        const CString& cmd = amd64 ? s.m_exec64[i] : s.m_exec32[i];
        if (cmd != L"internal") continue;
        CString script = ctx.appDir + s.m_scriptsFolder + ScriptFileName(i, ctx.processorArch);
        s.m_scriptCaptions[i] = ReadProfileString(script, L"COMMON", L"caption", L"Script");
        if (!ctx.japanese) s.m_scriptCaptions[i] = ReadProfileString(script, L"COMMON", L"caption_eng", s.m_scriptCaptions[i]);
    }

    int show = ReadProfileInt(ini, L"log", L"show", 0);
    if (show == 1) {
        s.m_logShow = 0;
        s.m_logHide = 0;
    } else if (show == 2) {
        s.m_logShow = 1;
        s.m_logHide = 1;
    } else {
        s.m_logShow = 1;
        s.m_logHide = 0;
    }

    s.m_logFolder = ReadProfileString(ini, L"log", L"folder", L"");
    if (s.m_logFolder.IsEmpty()) s.m_logFolder = ctx.appDir;

    s.m_logUser = ReadProfileString(ini, L"log", L"user", L"", 260);
    ReadSecret(ini, L"log", L"pass", s.m_logPass);
    s.m_logAppend = ReadProfileInt(ini, L"log", L"append", 0);

    s.m_logFormat = ReadProfileString(ini, L"log", L"log_format", L"csv");
    s.m_logExt = (s.m_logFormat == L"txt") ? L"txt" : L"csv";
    s.m_checkAdd1 = ReadProfileInt(ini, L"log", L"check_add1", 1);

    s.m_windowCaption = ReadProfileString(ini, L"common", L"caption", L"");
    if (!ctx.japanese) s.m_windowCaption = ReadProfileString(ini, L"common", L"caption_eng", s.m_windowCaption);

    s.m_displayModeCmd = ReadProfileString(ini, L"common", amd64 ? L"pixmode64" : L"pixmode", L"");

    CString skin = ReadProfileString(ini, L"common", L"skin", L"");
    s.m_skinPath = skin.IsEmpty() ? CString() : ctx.appDir + skin;

    CString colour = ReadProfileString(ini, L"common", L"color_info", L"0");
    s.m_colorInfo = static_cast<COLORREF>(wcstoul(colour, nullptr, 16));

    s.m_winpeMenu = ReadProfileInt(ini, L"common", L"winpe", 0);
    s.m_winpeShutdown = ReadProfileInt(ini, L"common", L"winpe_shutdown", 1);
    s.m_noSaveLog = ReadProfileInt(ini, L"common", L"no_save_log", 0);
    s.m_askFolder = ReadProfileInt(ini, L"log", L"dialog", 0);
    s.m_scaling = ReadProfileInt(ini, L"common", L"scaling", 1);
    s.m_storageIf = ReadProfileInt(ini, L"common", L"storage_if", 0);
}

void ReadStartupSettings(LAUNCH_SETTINGS& s, const CString& ini) {
    s.m_wifiOff = ReadProfileInt(ini, L"common", L"wifi_off", 0);
    CString ids = ReadProfileString(ini, L"common", L"MBR_RECOVERY_PARTITION_ID", L"0x12;0x1C;0x27", 259);
    lstrcpynW(s.m_recoveryIds, ids, 260);
    CString name = ReadProfileString(ini, L"common", L"RECOVERY_PARTITION_NAME ", L"", 511);
    lstrcpynW(s.m_recoveryName, name, 512);
    s.m_recoveryInfo = ReadProfileInt(ini, L"common", L"recovery_info", 0);
    s.m_recoveryInfoWin10 = ReadProfileInt(ini, L"common", L"recovery_info_win10", 0);
    s.m_batteryInfo = ReadProfileInt(ini, L"common", L"battery_info", 0);
    s.m_logDetail = ReadProfileInt(ini, L"common", L"log_detail", 0);
    s.m_driveIf = ReadProfileInt(ini, L"common", L"drive_if", 0);
    s.m_bitlockerInfo = ReadProfileInt(ini, L"common", L"bitlocker_info", 0);
}

namespace {
bool StartsWith(const CString& s, LPCWSTR prefix) { return wcsncmp(s, prefix, wcslen(prefix)) == 0; }

// "/scr:" takes a plain decimal number of a menu button, 0 to 7; anything else is ignored.
int ParseButtonIndex(const CString& text) {
    if (text.IsEmpty() || text.GetLength() > 2) return -1;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return -1;
        value = value * 10 + (text[i] - L'0');
    }
    return value <= 7 ? value : -1;
}

// A path is taken as it is when it names a drive or starts at a root ("\x.ini", "\\server\share");
// only a relative one is put under the program folder.
CString ResolvePath(const CString& arg, const CString& appDir) {
    bool hasDrive = arg.GetLength() >= 2 && arg[1] == L':';
    bool rooted = !arg.IsEmpty() && (arg[0] == L'\\' || arg[0] == L'/');
    return (hasDrive || rooted) ? arg : appDir + arg;
}
}  // namespace

void ParseCommandLine(const std::vector<CString>& args, const CString& appDir, CommandLine& out) {
    for (const CString& arg : args) {
        if (StartsWith(arg, L"/r:") || StartsWith(arg, L"/R:")) {
            // Cut here, so that no length check blocks an unattended run later.
            out.input1 = arg.Mid(3).Left(kInput1MaxChars);
        } else if (StartsWith(arg, L"/m:") || StartsWith(arg, L"/M:")) {
            out.input2 = arg.Mid(3);
        } else if (StartsWith(arg, L"/scr:") || StartsWith(arg, L"/SCR:")) {
            int index = ParseButtonIndex(arg.Mid(5));
            if (index >= 0) out.scrButton = index;
        } else if (!arg.IsEmpty()) {
            CString path = ResolvePath(arg, appDir);
            CString type = ReadProfileString(path, L"common", L"type", L"", 512);
            if (type == L"config") {
                out.configPath = path;
                out.script.Empty();
            } else {
                out.script = path;
            }
        }
    }
}

std::vector<CString> ProcessArguments() {
    std::vector<CString> args;
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv) return args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    ::LocalFree(argv);
    return args;
}
