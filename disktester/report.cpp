/*
 * Holds the end-of-run work outside the window. It reads the report keys, resolves the report
 * folder, builds the report from the drive table and its tiles, writes it, asks for a path and
 * publishes the result block into the launcher's named mapping. Each function stands alone and
 * keeps no state between calls, so the caller decides the order.
 */
#include "report.h"

#include <commdlg.h>

#include <vector>

#include "common/profile.h"
#include "drivescan.h"
#include "drivetile.h"
#include "fw/handle.h"

namespace {
const wchar_t kGeneralSection[] = L"GENERAL";
const DWORD kReportTextChars = 255;
const DWORD kExpandedChars = 520;

std::string AnsiText(const std::wstring& text) {
    return fw::Narrow(text.c_str(), static_cast<int>(text.size()), CP_THREAD_ACP);
}

std::wstring ExpandEnvironment(const std::wstring& text) {
    wchar_t expanded[kExpandedChars] = {};
    const DWORD n = ::ExpandEnvironmentStringsW(text.c_str(), expanded, kExpandedChars);
    // A result that does not fit is no folder at all.
    if (n == 0 || n > kExpandedChars) return std::wstring();
    return expanded;
}
}  // namespace

ReportSettings ReadReportSettings(const CString& configPath) {
    ReportSettings s;
    s.saveLog = ReadProfileInt(configPath, kGeneralSection, L"SAVE_LOG", 0);
    s.logPath = ReadProfileString(configPath, kGeneralSection, L"LOG_PATH", L"", kReportTextChars);
    s.logName = ReadProfileString(configPath, kGeneralSection, L"LOG_NAME", L"", kReportTextChars);
    // DETAILS_LOG is read only when SAVE_LOG is exactly 1. With SAVE_LOG 2, detailsLog stays 0.
    if (s.saveLog == 1) s.detailsLog = ReadProfileInt(configPath, kGeneralSection, L"DETAILS_LOG", 0);
    return s;
}

CString ReportFolderOf(const CString& logPath, const CString& programFolder) {
    // The LOG_PATH rules live in ReportFolder. This wrapper only converts the strings and supplies
    // the environment expansion above.
    return CString(ReportFolder(logPath.str(), programFolder.str(), ExpandEnvironment).c_str());
}

std::string BuildDriveReport() {
    std::vector<ReportDrive> drives;
    for (const DRIVE_SLOT& slot : g_driveTable) {
        // The first slot with empty text ends the scan, so slots after it are never reported, even
        // if they are filled.
        if (slot.text.IsEmpty()) break;
        const CDriveStatic* tile = slot.tile;
        // Only tiles whose selected value is exactly 1 are reported. A slot with no tile is
        // skipped.
        if (!tile || tile->selected != 1) continue;
        ReportDrive d;
        d.driveNumber = tile->driveNumber;
        d.driveKind = tile->driveKind;
        d.state.smartState = tile->smartState;
        d.state.smartRead = tile->smartRead != 0;
        d.state.testState = tile->testState;
        d.state.fileResult = tile->fileResult;
        d.state.failed = tile->failed;
        d.startTime = tile->startTime;
        d.endTime = tile->endTime;
        d.avgSpeed = tile->avgSpeed;
        // The size comes from a fresh read-access query of the disk, not from the tile.
        d.sizeBytes = GetDiskSizeBytes(tile->driveNumber, GENERIC_READ);
        // Texts that came from the drive go back into the ANSI code page they came from.
        d.model = AnsiText(slot.fields.model);
        d.serial = AnsiText(slot.fields.serial);
        d.letters = AnsiText(slot.fields.letters);
        drives.push_back(d);
    }
    return DiskReportText(drives);
}

DWORD WriteReportFile(const CString& path, const std::string& bytes) {
    fw::Handle file(::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        // A last error of 0 would look like success to the caller, so a fixed error code takes its
        // place.
        return error ? error : ERROR_OPEN_FAILED;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        // The data is written in pieces of at most 1 << 20 = 1,048,576 bytes. For example,
        // 2,621,440 bytes go out as 1 MiB, 1 MiB and 512 KiB. Advancing by written lets a short
        // write continue with the rest, and a write of 0 bytes ends the loop as an error.
        const DWORD piece = static_cast<DWORD>(bytes.size() - at > (1u << 20) ? (1u << 20) : bytes.size() - at);
        DWORD written = 0;
        if (!::WriteFile(file.Get(), bytes.data() + at, piece, &written, nullptr) || written == 0) {
            const DWORD error = ::GetLastError();
            return error ? error : ERROR_WRITE_FAULT;
        }
        at += written;
    }
    if (!::FlushFileBuffers(file.Get())) {
        const DWORD error = ::GetLastError();
        // A flush that fails with ERROR_INVALID_FUNCTION still counts as written.
        if (error != ERROR_INVALID_FUNCTION) return error ? error : ERROR_WRITE_FAULT;
    }
    return 0;
}

bool AskReportPath(const CString& reportName, CString& path) {
    static const wchar_t kFilter[] = L"テキスト ファイル(*.TXT)\0*.TXT\0全てのファイル(*.*)\0*.*\0";
    wchar_t file[MAX_PATH] = {};
    // The name is cut to MAX_PATH - 1 characters, and the zeroed buffer keeps its terminator.
    wcsncpy(file, reportName, MAX_PATH - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = L"ファイル保存";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!::GetSaveFileNameW(&ofn)) return false;
    path = file;
    return true;
}

int PublishResultBlock(const CString& name, const DiskResultBlock& block, size_t bytes) {
    if (name.IsEmpty()) return 0;
    fw::Handle mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name));
    if (!mapping) return 0;
    // At most the block's own size is copied. A caller's bytes of 32 against a 16-byte block
    // copies 16, and a smaller value copies only that many bytes.
    const size_t count = bytes < sizeof(block.bytes) ? bytes : sizeof(block.bytes);
    fw::MappedView view(mapping.Get(), FILE_MAP_ALL_ACCESS, count);
    if (!view) return 0;
    ::CopyMemory(view.Get(), block.bytes, count);
    return 1;
}
