/*
 * Fills LAUNCH_SETTINGS from the settings file and turns the process arguments into a CommandLine.
 * ReadLaunchSettings picks Japanese or English sections by ctx.japanese and 32- or 64-bit keys by
 * the processor architecture, while ReadStartupSettings reads a separate group of [common] keys.
 * The overloads that take a path open their own ProfileReader; the others use the caller's reader.
 * ProcessArguments produces the list that ParseCommandLine reads.
 */
#include "settings.h"

#include <shellapi.h>

#include "common/profile.h"

// Only AMD64 counts as 64-bit; any other architecture value gets the 32-bit name.
CString ScriptFileName(int index, WORD processorArch) {
    return ScriptFileNameFor(index, processorArch == PROCESSOR_ARCHITECTURE_AMD64);
}

void ReadLaunchSettings(LAUNCH_SETTINGS& s, const LaunchContext& ctx) {
    ProfileReader ini(ctx.configPath);
    ReadLaunchSettings(s, ctx, ini);
}

void ReadLaunchSettings(LAUNCH_SETTINGS& s, const LaunchContext& ctx, ProfileReader& ini) {
    const bool amd64 = ctx.processorArch == PROCESSOR_ARCHITECTURE_AMD64;

    for (int i = 0; i < 8; ++i) {
        CString key;
        key.Format(L"caption%d", i + 1);
        // The key name itself is the fallback, so an unset caption1 shows as "caption1"; for
        // English a [script_eng] value, when present, then replaces it.
        s.m_scriptCaptions[i] = ini.String(L"script", key, key);
        if (!ctx.japanese) s.m_scriptCaptions[i] = ini.String(L"script_eng", key, s.m_scriptCaptions[i]);
        CString exec;
        exec.Format(L"exec%d", i + 1);
        // Both architectures' commands are kept, though only the running one's is looked at below.
        s.m_exec32[i] = ini.String(L"script32", exec, L"");
        s.m_exec64[i] = ini.String(L"script64", exec, L"");
    }

    if (ctx.japanese) {
        s.m_inputLabels[0] = ini.String(L"log", L"add1", L"入力欄１");
        s.m_inputLabels[1] = ini.String(L"log", L"add2", L"入力欄２");
    } else {
        s.m_inputLabels[0] = ini.String(L"log_eng", L"add1", L"Note 1");
        s.m_inputLabels[1] = ini.String(L"log_eng", L"add2", L"Note 2");
    }

    s.m_scriptsFolder = ini.String(L"COMMON", L"scripts", L"");
    // Under WinPE scripts_pe wins, falling back to scripts when absent.
    if (ctx.winPE == 1) s.m_scriptsFolder = ini.String(L"COMMON", L"scripts_pe", s.m_scriptsFolder);
    // The trailing separator lets the folder be joined directly with a script file name in the
    // loop below.
    s.m_scriptsFolder = WithTrailingSeparator(s.m_scriptsFolder.str());

    // This loop has to run after the first loop and after the scripts folder is final. For each
    // button whose command for this architecture is exactly "internal", the script file's own
    // caption overrides the settings-file caption, and "Script" is used when the file has none.
    for (int i = 0; i < 8; ++i) {
        const CString& cmd = amd64 ? s.m_exec64[i] : s.m_exec32[i];
        if (cmd != L"internal") continue;
        ProfileReader script(ctx.appDir + s.m_scriptsFolder + ScriptFileName(i, ctx.processorArch));
        s.m_scriptCaptions[i] = script.String(L"COMMON", L"caption", L"Script");
        if (!ctx.japanese) s.m_scriptCaptions[i] = script.String(L"COMMON", L"caption_eng", s.m_scriptCaptions[i]);
    }

    // One integer is split by LogShowFlagsFor into separate show and hide values.
    LogShowFlags show = LogShowFlagsFor(ini.Int(L"log", L"show", 0));
    s.m_logShow = show.show;
    s.m_logHide = show.hide;

    s.m_logFolder = ini.String(L"log", L"folder", L"");
    // An empty or missing folder sends reports to the program folder.
    if (s.m_logFolder.IsEmpty()) s.m_logFolder = ctx.appDir;

    s.m_logUser = ini.String(L"log", L"user", L"", 260);
    // The reader wipes its copy of the section when it goes.
    s.m_logPass = ini.String(L"log", L"pass", L"", 260);
    s.m_logAppend = ini.Int(L"log", L"append", 0);

    s.m_logFormat = ini.String(L"log", L"log_format", L"csv");
    s.m_logExt = ReportExtensionFor(s.m_logFormat.str());
    s.m_checkAdd1 = ini.Int(L"log", L"check_add1", 1);

    s.m_windowCaption = ini.String(L"common", L"caption", L"");
    if (!ctx.japanese) s.m_windowCaption = ini.String(L"common", L"caption_eng", s.m_windowCaption);

    // 64-bit systems read pixmode64 and others read pixmode; neither falls back to the other.
    s.m_displayModeCmd = ini.String(L"common", amd64 ? L"pixmode64" : L"pixmode", L"");

    CString skin = ini.String(L"common", L"skin", L"");
    // The skin path is relative to the program folder; an empty value stays empty, so the built-in
    // picture is kept.
    s.m_skinPath = skin.IsEmpty() ? CString() : ctx.appDir + skin;

    CString colour = ini.String(L"common", L"color_info", L"0");
    s.m_colorInfo = ColourFromHexText(colour.str());

    s.m_winpeMenu = ini.Int(L"common", L"winpe", 0);
    s.m_winpeShutdown = ini.Int(L"common", L"winpe_shutdown", 1);
    s.m_noSaveLog = ini.Int(L"common", L"no_save_log", 0);
    s.m_askFolder = ini.Int(L"log", L"dialog", 0);
    s.m_scaling = ini.Int(L"common", L"scaling", 1);
    s.m_storageIf = ini.Int(L"common", L"storage_if", 0);
}

void ReadStartupSettings(LAUNCH_SETTINGS& s, const CString& configPath) {
    ProfileReader ini(configPath);
    ReadStartupSettings(s, ini);
}

void ReadStartupSettings(LAUNCH_SETTINGS& s, ProfileReader& ini) {
    s.m_wifiOff = ini.Int(L"common", L"wifi_off", 0);
    // The read is capped at 259 characters, and lstrcpynW copies at most 259 plus the NUL into the
    // 260-slot array; the 512-slot name below follows the same pattern.
    CString ids = ini.String(L"common", L"MBR_RECOVERY_PARTITION_ID", L"0x12;0x1C;0x27", 259);
    lstrcpynW(s.m_recoveryIds, ids, 260);
    CString name = ini.String(L"common", L"RECOVERY_PARTITION_NAME ", L"", 511);
    lstrcpynW(s.m_recoveryName, name, 512);
    s.m_recoveryInfo = ini.Int(L"common", L"recovery_info", 0);
    s.m_recoveryInfoWin10 = ini.Int(L"common", L"recovery_info_win10", 0);
    s.m_batteryInfo = ini.Int(L"common", L"battery_info", 0);
    s.m_logDetail = ini.Int(L"common", L"log_detail", 0);
    s.m_driveIf = ini.Int(L"common", L"drive_if", 0);
    s.m_bitlockerInfo = ini.Int(L"common", L"bitlocker_info", 0);
}

void ParseCommandLine(const std::vector<CString>& args, const CString& appDir, CommandLine& out) {
    for (const CString& text : args) {
        // Input 1 is cut here, so that no length check blocks an unattended run later.
        CommandArgument arg = ClassifyArgument(text.str());
        // Each argument kind overwrites the field it fills, so the last occurrence of a kind wins.
        if (arg.kind == ArgumentKind::Input1) {
            out.input1 = arg.text;
        } else if (arg.kind == ArgumentKind::Input2) {
            out.input2 = arg.text;
        } else if (arg.kind == ArgumentKind::Button) {
            out.scrButton = arg.button;
        } else if (arg.kind == ArgumentKind::Path) {
            // A path is resolved against the program folder, and its [common] type decides its
            // role. "config" makes it the settings file and drops any script named earlier.
            // Anything else, including a file without the key, makes it the script.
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
    // A null result gives an empty list.
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv) return args;
    // Index 0, the program name, is skipped. LocalFree comes only after the loop because the
    // strings live inside that array.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    ::LocalFree(argv);
    return args;
}
