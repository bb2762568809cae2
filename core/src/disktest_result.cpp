/*
 * Keeps a disk test run's outcome in a byte block and turns it into a verdict and report text.
 * Byte 0 is the run status and each drive with a result byte has one more byte. BeginDiskRun sets
 * the started count and a passed result. MarkDriveSelected and RecordDriveEnd then fill each
 * drive's byte and can lower the run result, and FinishDiskRun settles the present bit and the
 * case where no drive started. JudgeDiskRun reads the block back into a colour, a status word and
 * per-drive information lines. The other functions format report file names, resolve the report
 * folder and build the per-drive plain-text report from fixed byte-string labels.
 */
#include "core/disktest_result.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

// A drive number with no result byte (a negative index) reads as 0, so each of its flags reads as
// clear.
uint8_t DiskResultBlock::Drive(int driveNumber) const {
    const int index = DriveResultByteIndex(driveNumber);
    return index < 0 ? 0 : bytes[index];
}

namespace {

// Same lookup as Drive but returns a pointer, and null tells the writers to skip a drive that has
// no byte.
uint8_t* DriveByte(DiskResultBlock& block, int driveNumber) {
    const int index = DriveResultByteIndex(driveNumber);
    return index < 0 ? nullptr : &block.bytes[index];
}

// Replaces only the result field of the status byte and keeps every other bit, including the
// started count and the S.M.A.R.T. bits.
void SetResultBits(uint8_t& status, uint8_t bits) {
    status = static_cast<uint8_t>((status & ~STATUS_RESULT_MASK) | bits);
}

}  // namespace

// Clamps the started count into 0..7: -2 gives 0, 3 gives 3 and 12 gives 7.
uint8_t StartedCountBits(int started) {
    if (started <= 0) return 0;
    return static_cast<uint8_t>(started >= 7 ? 7 : started);
}

// Must run before any drive reports. It starts the result at passed so that RecordDriveEnd can
// only lower it, to failed or not tested. The started count replaces the old one and the other
// status bits stay.
void BeginDiskRun(DiskResultBlock& block, int started) {
    uint8_t& status = block.bytes[0];
    status = static_cast<uint8_t>((status & ~STATUS_STARTED_MASK) | StartedCountBits(started));
    SetResultBits(status, STATUS_RESULT_PASSED);
}

// JudgeDiskRun writes lines only for drives that carry this flag.
void MarkDriveSelected(DiskResultBlock& block, int driveNumber) {
    if (uint8_t* d = DriveByte(block, driveNumber)) *d |= DRIVE_SELECTED;
}

// Folds one drive's outcome into that drive's byte and into the shared run status. The status is
// still updated when the drive has no byte of its own.
void RecordDriveEnd(DiskResultBlock& block, int driveNumber, const DriveTestOutcome& o) {
    const bool notTested = o.read == READ_NOT_TESTED;
    const bool readFailed = o.read == READ_FAILED;
    const bool fileFailed = o.fileResult != 0;
    if (uint8_t* d = DriveByte(block, driveNumber)) {
        uint8_t v = *d;
        // The combined flag is set only when the read was tested and did not fail and the file
        // result is 0. Otherwise it is cleared, so a later call for the same drive can revoke it.
        if (!notTested && !readFailed && !fileFailed) v |= DRIVE_READ_AND_FILE_OK;
        else v &= ~DRIVE_READ_AND_FILE_OK;
        // The ended bit is only ever set here and never cleared, and it is not set for an untested
        // read.
        if (o.ended && !notTested) v |= DRIVE_ENDED;
        // Read and S.M.A.R.T. states keep only their low two bits, so a smartState of 5 is stored
        // as 1.
        v = static_cast<uint8_t>((v & ~DRIVE_READ_MASK) | ((o.read & 3) << DRIVE_READ_SHIFT));
        v = static_cast<uint8_t>((v & ~DRIVE_SMART_MASK) | ((o.smartState & 3) << DRIVE_SMART_SHIFT));
        // The file-ok bit follows fileResult alone, and any nonzero code clears it.
        if (fileFailed) v &= ~DRIVE_FILE_OK;
        else v |= DRIVE_FILE_OK;
        *d = v;
    }
    uint8_t& status = block.bytes[0];
    // A read or file failure drops the run result to 0 (failed) from any value. Not tested lowers
    // only a run that is still at passed, so a recorded failure is never raised back to not
    // tested.
    if (readFailed || fileFailed) SetResultBits(status, 0);
    else if (notTested && (status & STATUS_RESULT_MASK) == STATUS_RESULT_PASSED) SetResultBits(status, STATUS_RESULT_NOT_TESTED);
    // S.M.A.R.T. bits are OR-ed in and never cleared, so drives reporting 1 and then 2 leave 3 in
    // the status.
    status = static_cast<uint8_t>(status | ((o.smartState & 3) << STATUS_SMART_SHIFT));
}

// Runs after all drives. The present bit follows endedNormally on every call.
void FinishDiskRun(DiskResultBlock& block, bool endedNormally, int started) {
    uint8_t& status = block.bytes[0];
    if (endedNormally) status |= STATUS_PRESENT;
    else status &= ~STATUS_PRESENT;
    // With no drive started, the count is cleared and the result is forced to not tested,
    // overriding a passed result.
    if (started <= 0) {
        status &= ~STATUS_STARTED_MASK;
        SetResultBits(status, STATUS_RESULT_NOT_TESTED);
    }
}

namespace {

// Formats a message that holds one %d, the drive number, into a 128-character buffer.
std::wstring DriveLine(const wchar_t* format, int n) {
    wchar_t buffer[128];
    std::swprintf(buffer, 128, format, n);
    return buffer;
}

}  // namespace

// The colour depends on the result field and on the bits above STATUS_SMART_SHIFT. With a passed
// result, smart 1 gives caution and 2 or more gives failed. Result 0 is always failed. Not tested
// stays not tested unless smart is 2 or more. Any other result leaves colourChanges and colour as
// the verdict's defaults.
DiskRunVerdict JudgeDiskRun(const DiskResultBlock& block) {
    DiskRunVerdict v;
    const uint8_t status = block.Status();
    const uint8_t result = status & STATUS_RESULT_MASK;
    const uint8_t smart = status >> STATUS_SMART_SHIFT;
    if (result == STATUS_RESULT_PASSED) {
        v.colourChanges = true;
        v.colour = kStatusPassed;
        if (smart == 1) v.colour = kStatusCaution;
        else if (smart >= 2) v.colour = kStatusFailed;
    } else if (result == 0) {
        v.colourChanges = true;
        v.colour = kStatusFailed;
    } else if (result == STATUS_RESULT_NOT_TESTED) {
        v.colourChanges = true;
        v.colour = smart >= 2 ? kStatusFailed : kStatusNotTested;
    }

    // Only a pass with no S.M.A.R.T. bits gets the single no-errors message. Otherwise each
    // selected drive adds its own lines, in drive-number order.
    if (result == STATUS_RESULT_PASSED && smart == 0) {
        v.information = L"エラーは検出されませんでした。";
    } else {
        for (int n = 0; n < kDrivesWithResultByte; ++n) {
            const uint8_t d = block.Drive(n);
            if (!(d & DRIVE_SELECTED)) continue;
            const uint8_t read = (d & DRIVE_READ_MASK) >> DRIVE_READ_SHIFT;
            // Bits 0x10 and 0x20 of the drive byte each add their own S.M.A.R.T. line, and both
            // can appear.
            if (d & 0x10) v.information += DriveLine(L"[#%d] - S.M.A.R.T.警告が検出されました。\r\n", n);
            if (d & 0x20) v.information += DriveLine(L"[#%d] - S.M.A.R.T.エラーが検出されました。\r\n", n);
            // An untested read on a drive that never ended gets the untested line. A failed read
            // adds two lines, one for access and one for read.
            if (!(d & DRIVE_ENDED) && read == READ_NOT_TESTED) {
                v.information += DriveLine(L"[#%d] - 管理者権限がないため、テストされませんでした。\r\n", n);
            } else if (read == READ_FAILED) {
                v.information += DriveLine(L"[#%d] - ディスクアクセスエラーが検出されました。\r\n", n);
                v.information += DriveLine(L"[#%d] - リードエラーが検出されました。\r\n", n);
            }
            // The write-error line appears whenever DRIVE_FILE_OK is clear, including for a
            // selected drive whose byte RecordDriveEnd never set.
            if (!(d & DRIVE_FILE_OK)) v.information += DriveLine(L"[#%d] - ライトエラーが検出されました。\r\n", n);
        }
    }

    // Precedence runs Fail (smart 2 or more, or result 0), then not tested, then warning (odd
    // smart), then PASS. A passed result with smart 3 therefore reads Fail.
    if (smart >= 2 || result == 0) v.statusText = L"Fail";
    else if (result == STATUS_RESULT_NOT_TESTED) v.statusText = L"未テスト";
    else if (smart & 1) v.statusText = L"警告";
    else v.statusText = L"PASS";
    return v;
}

// Starts a new line unless information is empty or already ends in CRLF. Both "a" + "b" and
// "a\r\n" + "b" give "a\r\nb".
void AppendInformationLine(std::wstring& information, const std::wstring& line) {
    const std::wstring end = L"\r\n";
    if (!information.empty() &&
        (information.size() < end.size() || information.compare(information.size() - end.size(), end.size(), end) != 0))
        information += end;
    information += line;
}

// kind picks the column: 0 is S.M.A.R.T., 2 is file access, 3 is surface read, and any other value
// (the report passes 1) is the overall test.
std::string DriveResultText(const DriveResultState& s, int kind) {
    switch (kind) {
        case 0:
            if (!s.smartRead) return "N/A";
            // smartState 0 reads OK, 1 reads Caution and any other value reads Error. An unread
            // S.M.A.R.T. reads N/A before any state is checked.
            return s.smartState == 0 ? "OK" : s.smartState == 1 ? "Caution" : "Error";
        case 2:
            switch (s.fileResult) {
                case 0: return "PASS";
                // Codes pair up, 2 and 3 for write and 4 and 5 for read. Unlisted codes, 1 among
                // them, read Unknown Error.
                case 2:
                case 3: return "File Write Error";
                case 4:
                case 5: return "File Read Error";
                case 6: return "Partition Format error";
                case 10: return "File Delete Error";
                default: return "Unknown Error";
            }
        case 3:
            // Not tested takes precedence over the failed flag.
            if (s.testState == TEST_NOT_TESTED) return "Not tested";
            return s.failed ? "Physical Read Error" : "PASS";
        default:
            if (s.testState == TEST_PASSED) return "PASS";
            if (s.testState == TEST_FAILED) return "Fail";
            if (s.testState == TEST_NOT_TESTED) return "Not tested";
            return "N/A";
    }
}

// 0 means no report, and otherwise the byte is detailsLog plus one, so detailsLog 0 stores 1 and 1
// stores 2.
uint8_t ReportSettingByte(int32_t saveLog, int32_t detailsLog) {
    if (saveLog != 1) return 0;
    return static_cast<uint8_t>(detailsLog + 1);
}

// The year is zero-padded to four digits and every other field to two, so names sort in time
// order.
std::wstring GeneratedReportName(int year, int month, int day, int hour, int minute, int second) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"QZ_DriveTest%04d%02d%02d_%02d%02d%02d.txt", year, month, day, hour, minute, second);
    return buffer;
}

namespace {

// Lowers ASCII letters only, and any other character compares as it is.
wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Fails as soon as text runs out before the prefix does.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

}  // namespace

std::wstring ReportFolder(const std::wstring& logPath, const std::wstring& programFolder,
                          const std::function<std::wstring(const std::wstring&)>& expand) {
    if (logPath.empty()) return std::wstring();
    if (logPath[0] == L'%') return expand ? expand(logPath) : logPath;
    if (StartsWithNoCase(logPath, L"root:")) {
        if (programFolder.empty()) return logPath;
        // word keeps the setting's own spelling, so later occurrences match only in that case.
        // "Root:\logs" with program folder "D:\app\" gives "D:\logs".
        const std::wstring word = logPath.substr(0, 4);
        const std::wstring letter(1, programFolder[0]);
        std::wstring folder = logPath;
        // The search resumes past the inserted letter, so the replacement is never scanned again.
        for (size_t at = folder.find(word); at != std::wstring::npos; at = folder.find(word, at + letter.size()))
            folder.replace(at, word.size(), letter);
        return folder;
    }
    // "\logs" with program folder "C:\app\" gives "C:\app\logs".
    if (logPath[0] == L'\\' && !(logPath.size() > 1 && logPath[1] == L'\\')) {
        // The program folder ends with its backslash: the setting's own first one is not doubled.
        if (!programFolder.empty() && programFolder.back() == L'\\') return programFolder + logPath.substr(1);
        return programFolder + logPath;
    }
    return logPath;
}

namespace {

const char kLabelTestResult[] = "\x83\x65\x83\x58\x83\x67\x8c\x8b\x89\xca:";  // テスト結果:
const char kLabelSurfaceRead[] = "\x95\xa8\x97\x9d\x83\x8a\x81\x5b\x83\x68\x83\x65\x83\x58\x83\x67:";  // 物理リードテスト:
const char kLabelFileAccess[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x83\x41\x83\x4e\x83\x5a\x83\x58\x83\x65\x83\x58\x83\x67:";  // ファイルアクセステスト:
const char kLabelSmart[] = "S.M.A.R.T.\x8c\x8b\x89\xca:";  // S.M.A.R.T.結果:
const char kLabelElapsed[] = "\x8c\x6f\x89\xdf\x8e\x9e\x8a\xd4:";  // 経過時間:
const char kLabelAverageSpeed[] = "\x95\xbd\x8b\xcf\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x91\xac\x93\x78:";  // 平均読み込み速度:
const char kLabelSize[] = "\x83\x54\x83\x43\x83\x59:";  // サイズ:
const char kLabelModel[] = "\x83\x82\x83\x66\x83\x8b\x96\xbc:";  // モデル名:
const char kLabelSerial[] = "\x83\x56\x83\x8a\x83\x41\x83\x8b\x94\xd4\x8d\x86:";  // シリアル番号:
const char kLabelVolume[] = "\x83\x7b\x83\x8a\x83\x85\x81\x5b\x83\x80:";  // ボリューム:

// Formats into 512 bytes and appends at most 511 of them, so longer output is cut. Nothing is
// appended on an error or on empty output.
void Append(std::string& out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof(buffer) ? static_cast<size_t>(n) : sizeof(buffer) - 1);
}

// A field that came from a device as one report line: its own line ends become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

// Each drive writes a fixed block of labelled CRLF lines ending in a blank line. The S.M.A.R.T.
// line is written only for the HDD and SSD kinds.
std::string DiskReportText(const std::vector<ReportDrive>& drives) {
    std::string out;
    for (const ReportDrive& d : drives) {
        Append(out, "[Drive #:%d]\r\n%s%s\r\n", d.driveNumber, kLabelTestResult, DriveResultText(d.state, 1).c_str());
        out += kLabelSurfaceRead + DriveResultText(d.state, 3) + "\r\n";
        out += kLabelFileAccess + DriveResultText(d.state, 2) + "\r\n";
        if (d.driveKind == DRIVE_KIND_HDD || d.driveKind == DRIVE_KIND_SSD)
            out += kLabelSmart + DriveResultText(d.state, 0) + "\r\n";
        // Times are in milliseconds. A gap of 3,725,000 gives 3725 seconds, printed as 1:02:05.
        const uint32_t seconds = (d.endTime - d.startTime) / 1000;
        Append(out, "%s%u:%02u:%02u\r\n", kLabelElapsed, seconds / 3600, seconds / 60 % 60, seconds % 60);
        Append(out, "%s%.2f MB\r\n", kLabelAverageSpeed, static_cast<double>(d.avgSpeed));
        // Size is shown in decimal gigabytes (1e9) next to the exact byte count.
        Append(out, "%s%.2f GB (%lld Bytes)\r\n", kLabelSize, static_cast<double>(d.sizeBytes) / 1e9,
               static_cast<long long>(d.sizeBytes));
        out += kLabelModel + OneLine(d.model) + "\r\n";
        out += kLabelSerial + OneLine(d.serial) + "\r\n";
        out += kLabelVolume + ("(" + OneLine(d.letters) + ")") + "\r\n";
        out += "\r\n";
    }
    return out;
}
