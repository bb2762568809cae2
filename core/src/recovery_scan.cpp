/*
 * Finds recovery partitions on a fixed number of drives. It decodes each drive's layout bytes,
 * judges every entry by MBR type id or GPT type, and reads the volume of entries that are listed
 * or might match a name. Listed partitions are kept for the report, while id mismatches and label
 * name hits add marks. ParseRecoveryIds and SplitRecoveryNames prepare the lists the scan takes.
 * The face, mode, report and geometry functions turn the scan into English or Japanese text and
 * drawing rows.
 */
#include "core/recovery_scan.h"

#include <cstring>

// Compared byte for byte with the 16 GPT type bytes of an entry, in the order they lie in the
// layout answer.
const uint8_t kGptRecoveryType[16] = {0xA4, 0xBB, 0x94, 0xDE, 0xD1, 0x06, 0x40, 0x4D,
                                      0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC};

namespace {

// Reads four little-endian bytes at p; callers make sure the bytes exist.
uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Low four bytes first, then the high four.
uint64_t Qword(const uint8_t* p) { return static_cast<uint64_t>(Dword(p)) | static_cast<uint64_t>(Dword(p + 4)) << 32; }

// Windows error codes by which a layout request signals that a larger buffer is needed.
const uint32_t kErrorInsufficientBuffer = 122;
const uint32_t kErrorMoreData = 234;

// MBR types of extended partitions: never a volume of their own.
bool IsExtendedType(uint8_t type) { return type == 0x05 || type == 0x0F || type == 0xCF; }
// MBR types of ordinary FAT and NTFS volumes: a non-matching id adds no mark for them.
bool IsPlainVolumeType(uint8_t type) {
    return type == 5 || type == 7 || type == 11 || type == 12 || type == 14 || type == 15;
}

// Splits at every comma or semicolon and keeps empty tokens: "a,,b;" gives a, an empty token, b
// and another empty token.
std::vector<std::wstring> SplitTokens(const std::wstring& text) {
    std::vector<std::wstring> tokens;
    std::wstring token;
    for (wchar_t c : text) {
        if (c == L',' || c == L';') {
            tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    tokens.push_back(token);
    return tokens;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

// Room for the header plus attempt+1 entries: attempt 0 holds one entry and attempt 3 holds four.
// Negative attempts count as 0.
size_t DriveLayoutBufferBytes(int attempt) {
    if (attempt < 0) attempt = 0;
    return kDriveLayoutHeaderBytes + kPartitionEntryBytes * (static_cast<size_t>(attempt) + 1);
}

bool DriveLayoutWantsMore(uint32_t lastError) { return lastError == kErrorInsufficientBuffer || lastError == kErrorMoreData; }

// Fails without touching out when the header does not fit. Otherwise it resets out and decodes as
// many entries as both the declared count and the returned bytes allow.
bool DecodeDriveLayout(const uint8_t* data, size_t returned, DriveLayout* out) {
    if (data == nullptr || returned < kDriveLayoutHeaderBytes) return false;
    *out = DriveLayout();
    out->style = Dword(data);
    out->declaredCount = Dword(data + 4);
    // Only whole entries count: a header plus two and a half entries of bytes gives room 2, which
    // cuts a larger declared count.
    const size_t room = (returned - kDriveLayoutHeaderBytes) / kPartitionEntryBytes;
    const size_t count = out->declaredCount < room ? out->declaredCount : room;
    out->entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + kDriveLayoutHeaderBytes + i * kPartitionEntryBytes;
        PartitionEntry e;
        std::memcpy(e.raw, p, kPartitionEntryBytes);
        e.style = Dword(p);
        e.startingOffset = static_cast<int64_t>(Qword(p + 8));
        e.length = static_cast<int64_t>(Qword(p + 16));
        e.number = Dword(p + 24);
        if (e.style == kPartitionStyleMbr) {
            e.mbrType = p[32];
        } else if (e.style == kPartitionStyleGpt) {
            std::memcpy(e.gptType, p + 32, sizeof(e.gptType));
            e.gptAttributes = Qword(p + 64);
        }
        out->entries.push_back(e);
    }
    return true;
}

// Each token may carry leading blanks and a 0x prefix and is read as hex up to the first non-hex
// character. Values 1 to 254 are kept, at most kMaxRecoveryIds of them. For example, "
// 0x27;12,ff,zz" gives 0x27 and 0x12, because ff is 255 and zz has no digits.
std::vector<uint8_t> ParseRecoveryIds(const std::wstring& text) {
    std::vector<uint8_t> ids;
    for (const std::wstring& token : SplitTokens(text)) {
        if (ids.size() >= kMaxRecoveryIds) break;
        size_t i = 0;
        while (i < token.size() && (token[i] == L' ' || token[i] == L'\t')) ++i;
        // The prefix is skipped only when a hex digit follows it, so "0x" alone reads as 0 and is
        // dropped.
        if (i + 1 < token.size() && token[i] == L'0' && (token[i + 1] == L'x' || token[i + 1] == L'X') &&
            i + 2 < token.size() && HexDigit(token[i + 2]) >= 0)
            i += 2;
        uint32_t value = 0;
        bool digits = false;
        for (; i < token.size() && HexDigit(token[i]) >= 0; ++i) {
            digits = true;
            // Anything past 255 is left out anyway: stop growing there.
            if (value < 0x1000) value = value * 16 + static_cast<uint32_t>(HexDigit(token[i]));
        }
        if (digits && value >= 1 && value <= 254) ids.push_back(static_cast<uint8_t>(value));
    }
    return ids;
}

// Uppercases ASCII letters, the Latin-1 letters from U+00E0 to U+00FE except the division sign,
// and fullwidth a to z; every other character is left as it is.
std::wstring RecoveryUpper(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) {
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
        else if (c >= 0xFF41 && c <= 0xFF5A) c = static_cast<wchar_t>(c - 0x20);
    }
    return out;
}

// Empty tokens are dropped, so ",,Recovery" gives the single name RECOVERY.
std::vector<std::wstring> SplitRecoveryNames(const std::wstring& text) {
    std::vector<std::wstring> names;
    for (const std::wstring& token : SplitTokens(text))
        if (!token.empty()) names.push_back(RecoveryUpper(token));
    return names;
}

// Zero-length entries and MBR extended types are skipped. GPT entries are listed only for the
// recovery type, and entries of any other style are always listed.
PartitionVerdict JudgePartitionType(const PartitionEntry& entry, const std::vector<uint8_t>& ids) {
    PartitionVerdict v;
    if (entry.length == 0) {
        v.skipped = true;
        return v;
    }
    if (entry.style == kPartitionStyleMbr) {
        const uint8_t type = entry.mbrType;
        if (IsExtendedType(type)) {
            v.skipped = true;
            return v;
        }
        // Each id checked before a match adds a mark unless the type is a plain volume type. With
        // ids 0x27 and 0x12 and type 0x12, that is one mark, and the entry is listed.
        for (uint8_t id : ids) {
            if (id == type) {
                v.listed = true;
                break;
            }
            if (!IsPlainVolumeType(type)) ++v.marks;
        }
    } else if (entry.style == kPartitionStyleGpt) {
        v.listed = std::memcmp(entry.gptType, kGptRecoveryType, sizeof(kGptRecoveryType)) == 0;
    } else {
        v.listed = true;
    }
    return v;
}

// Counts the names found anywhere in the uppercased label, and a listed partition adds none. For
// example, the label "Recovery Image" with names RECOVERY and IMAGE gives 2.
int LabelMarks(const std::wstring& label, const std::vector<std::wstring>& names, bool listed) {
    if (listed) return 0;
    const std::wstring upper = RecoveryUpper(label);
    int marks = 0;
    for (const std::wstring& name : names)
        if (!name.empty() && upper.find(name) != std::wstring::npos) ++marks;
    return marks;
}

// Used is zero when free is not below total. Both sizes are whole MiB (bytes shifted right by 20)
// and capped at the 32-bit maximum.
void SetVolumeSizes(uint64_t totalBytes, uint64_t freeBytes, RecoveryVolume* volume) {
    const uint64_t used = freeBytes < totalBytes ? totalBytes - freeBytes : 0;
    const uint64_t totalMB = totalBytes >> 20, usedMB = used >> 20;
    volume->totalMB = totalMB > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(totalMB);
    volume->usedMB = usedMB > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(usedMB);
}

// Drives from 0 up to kRecoveryDriveCount that return no bytes or an undecodable layout are passed
// over.
RecoveryScan ScanRecoveryPartitions(RecoveryMachine& machine, const std::vector<uint8_t>& ids,
                                    const std::vector<std::wstring>& names) {
    RecoveryScan scan;
    for (int drive = 0; drive < kRecoveryDriveCount; ++drive) {
        std::vector<uint8_t> bytes;
        if (!machine.DriveLayoutBytes(drive, &bytes)) continue;
        DriveLayout layout;
        if (!DecodeDriveLayout(bytes.data(), bytes.size(), &layout)) continue;
        for (const PartitionEntry& entry : layout.entries) {
            const PartitionVerdict verdict = JudgePartitionType(entry, ids);
            if (verdict.skipped) continue;
            scan.marks += verdict.marks;
            // Without names the volume of an entry that is not listed has nothing to tell.
            if (!verdict.listed && names.empty()) continue;
            RecoveryPartition partition;
            partition.drive = drive;
            partition.entry = entry;
            // Reads volume details only for entries that are listed, or that could still gain
            // marks from a name.
            machine.ReadVolume(drive, entry.number, &partition.volume);
            scan.marks += LabelMarks(partition.volume.label, names, verdict.listed);
            // Unlisted entries only add label marks and never reach the report.
            if (verdict.listed) scan.listed.push_back(partition);
        }
    }
    return scan;
}

// Lays out five rows a fifth of the height apart, the first a quarter above the bottom. Height 101
// gives h 100, e 25 and rows 75, 55, 35, 15 and -5.
RecoveryGeometry MakeRecoveryGeometry(int rectWidth, int rectHeight) {
    RecoveryGeometry g;
    const int h = rectHeight - 1;
    g.w = rectWidth - 2;
    g.e = h / 4;
    const int step = h / 5;
    g.y[0] = h - g.e;
    for (int i = 1; i < 5; ++i) g.y[i] = g.y[i - 1] - step;
    return g;
}

// Found when any partition is listed, or in detail mode when CleanResult is 0. A listed partition
// also sets areaState to 3 with win10 and to 1 without.
RecoveryFace DecideRecoveryFace(const RecoveryScan& scan, bool win10, bool detailMode) {
    RecoveryFace face;
    if (detailMode && scan.CleanResult() == 0) face.found = true;
    if (!scan.listed.empty()) {
        face.found = true;
        face.areaState = win10 ? 3 : 1;
    }
    return face;
}

// Mode 0 when CleanResult is 1, otherwise 2.
int RecoveryDialogMode(const RecoveryScan& scan) { return scan.CleanResult() == 1 ? 0 : 2; }

namespace {

// Gives at least one digit and no leading zeros: 0 gives "0", and 0x27 gives "27".
std::wstring Hex(uint64_t value, bool upper) {
    const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}

}  // namespace

// Numbers the partitions from 0 in list order, and the Japanese text ends its lines with CR LF.
std::wstring RecoveryReport(const std::vector<RecoveryPartition>& listed, bool win10, bool japanese) {
    std::wstring text;
    if (win10) text += japanese ? L"Windows 10がインストールされています\r\n\r\n" : L"Windows 10 found\n\n";
    for (size_t i = 0; i < listed.size(); ++i) {
        const RecoveryPartition& p = listed[i];
        // The offset is in whole units of 10^9 bytes, truncated: 1,500,000,000 bytes shows as 1
        // GB.
        const std::wstring index = std::to_wstring(i), drive = std::to_wstring(p.drive),
                           number = std::to_wstring(p.entry.number),
                           offset = std::to_wstring(p.entry.startingOffset / 1000000000),
                           used = std::to_wstring(p.volume.usedMB), total = std::to_wstring(p.volume.totalMB);
        const bool mbr = p.entry.style == kPartitionStyleMbr;
        if (japanese) {
            text += index + L":  ドライブ" + drive + L" : パーティション" + number + L"(開始オフセット：" + offset + L" GB)\r\n";
            text += L"   ファイルシステム：\t" + p.volume.fileSystem + L"\r\n";
            text += L"   ボリュームラベル：\t" + p.volume.label + L"\r\n";
            text += L"   使用容量：\t" + used + L" MB / " + total + L" MB\r\n";
            if (mbr) text += L"   パーティション スタイル MBR [ID：0x" + Hex(p.entry.mbrType, true) + L"]\r\n";
            else text += L"   パーティション スタイル GPT [Attr：0x" + Hex(p.entry.gptAttributes, false) + L"]\r\n";
            text += L"\r\n";
        } else {
            text += index + L":  Drive" + drive + L" : Partition" + number + L" (Offset：" + offset + L" GB)\n";
            text += L"   File system：\t" + p.volume.fileSystem + L"\n";
            text += L"   Volume label：\t" + p.volume.label + L"\n";
            text += L"   Used：\t" + used + L" MB / " + total + L" MB\n";
            if (mbr) text += L"   Partition type MBR [ID：0x" + Hex(p.entry.mbrType, true) + L"]\r\n";
            text += L"\n";
        }
    }
    return text;
}

std::wstring RecoveryCaption(bool japanese) { return japanese ? L"リカバリー領域情報" : L"Recovery area information"; }

std::wstring RecoveryNotFoundText(bool japanese) {
    return japanese ? L"リカバリー領域が見つかりません。" : L"No Recovery area is detected.";
}
