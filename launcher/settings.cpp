#include "settings.h"

#include <shellapi.h>

#include "common/profile.h"


CString ScriptFileName(int index, WORD processorArch) {
    return ScriptFileNameFor(index, processorArch == PROCESSOR_ARCHITECTURE_AMD64);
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
    s.m_scriptsFolder = WithTrailingSeparator(s.m_scriptsFolder.str());

    for (int i = 0; i < 8; ++i) {
        const CString& cmd = amd64 ? s.m_exec64[i] : s.m_exec32[i];
        if (cmd != L"internal") continue;
        CString script = ctx.appDir + s.m_scriptsFolder + ScriptFileName(i, ctx.processorArch);
        s.m_scriptCaptions[i] = ReadProfileString(script, L"COMMON", L"caption", L"Script");
        if (!ctx.japanese) s.m_scriptCaptions[i] = ReadProfileString(script, L"COMMON", L"caption_eng", s.m_scriptCaptions[i]);
    }

    LogShowFlags show = LogShowFlagsFor(ReadProfileInt(ini, L"log", L"show", 0));
    s.m_logShow = show.show;
    s.m_logHide = show.hide;

    s.m_logFolder = ReadProfileString(ini, L"log", L"folder", L"");
    if (s.m_logFolder.IsEmpty()) s.m_logFolder = ctx.appDir;

    s.m_logUser = ReadProfileString(ini, L"log", L"user", L"", 260);
    ReadSecret(ini, L"log", L"pass", s.m_logPass);
    s.m_logAppend = ReadProfileInt(ini, L"log", L"append", 0);

    s.m_logFormat = ReadProfileString(ini, L"log", L"log_format", L"csv");
    s.m_logExt = ReportExtensionFor(s.m_logFormat.str());
    s.m_checkAdd1 = ReadProfileInt(ini, L"log", L"check_add1", 1);

    s.m_windowCaption = ReadProfileString(ini, L"common", L"caption", L"");
    if (!ctx.japanese) s.m_windowCaption = ReadProfileString(ini, L"common", L"caption_eng", s.m_windowCaption);

    s.m_displayModeCmd = ReadProfileString(ini, L"common", amd64 ? L"pixmode64" : L"pixmode", L"");

    CString skin = ReadProfileString(ini, L"common", L"skin", L"");
    s.m_skinPath = skin.IsEmpty() ? CString() : ctx.appDir + skin;

    CString colour = ReadProfileString(ini, L"common", L"color_info", L"0");
    s.m_colorInfo = ColourFromHexText(colour.str());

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

void ParseCommandLine(const std::vector<CString>& args, const CString& appDir, CommandLine& out) {
    for (const CString& text : args) {
        // Input 1 is cut here, so that no length check blocks an unattended run later.
        CommandArgument arg = ClassifyArgument(text.str());
        if (arg.kind == ArgumentKind::Input1) {
            out.input1 = arg.text;
        } else if (arg.kind == ArgumentKind::Input2) {
            out.input2 = arg.text;
        } else if (arg.kind == ArgumentKind::Button) {
            out.scrButton = arg.button;
        } else if (arg.kind == ArgumentKind::Path) {
            CString path = ResolveArgumentPath(arg.text, appDir.str());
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
