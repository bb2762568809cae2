// Recovery areas on the machine's disks, apart from the operating system: the extended drive
// layout as a disk driver returns it (MBR, GPT or another style), the configured MBR type ids and
// label names, and the scan of drives 0 to 15 that lists the partitions that look like recovery
// partitions and counts those that need a look by eye ("marks"). The machine's answers come through
// RecoveryMachine; no Windows header. Every count and offset of a layout is the driver's and is
// checked against the bytes it returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Requests sent to an open physical drive (the Windows control codes).
const uint32_t kIoctlDiskGetLengthInfo = 0x0007405C;       // 8 bytes back
const uint32_t kIoctlDiskGetDriveGeometryEx = 0x000700A0;  // 40 bytes asked for
const uint32_t kIoctlDiskGetDriveLayoutEx = 0x00070050;
const size_t kDiskLengthInfoBytes = 8;
const size_t kDiskGeometryExBytes = 40;

// DRIVE_LAYOUT_INFORMATION_EX: style (0), partition count (4), the style's own 40 bytes (8), then
// the PARTITION_INFORMATION_EX entries of 144 bytes each from byte 48.
const size_t kDriveLayoutHeaderBytes = 48;
const size_t kPartitionEntryBytes = 144;
// The layout is asked for with room for 1 + n entries, n = 0, 1, 2, ... while the driver says the
// buffer is too small; a driver that never stops saying so is given up after this many tries.
const int kDriveLayoutTries = 256;
size_t DriveLayoutBufferBytes(int attempt);
// The answers that ask for a larger buffer (ERROR_INSUFFICIENT_BUFFER, ERROR_MORE_DATA).
bool DriveLayoutWantsMore(uint32_t lastError);

// The drive numbers the scan asks for: \\.\PhysicalDrive0 to 15.
const int kRecoveryDriveCount = 16;

// PARTITION_STYLE.
enum PartitionStyle : uint32_t { kPartitionStyleMbr = 0, kPartitionStyleGpt = 1, kPartitionStyleRaw = 2 };

// The Windows recovery partition type {DE94BBA4-06D1-4D40-A16A-BFD50179D6AC}, as a GUID is stored.
extern const uint8_t kGptRecoveryType[16];

// One PARTITION_INFORMATION_EX: style (0), starting offset (8), length (16), number (24); for MBR
// the type byte (32); for GPT the type GUID (32), partition GUID (48), attributes (64) and name
// (72, 36 UTF-16 units).
struct PartitionEntry {
    uint32_t style = 0;
    int64_t startingOffset = 0;
    int64_t length = 0;
    uint32_t number = 0;
    uint8_t mbrType = 0;
    uint8_t gptType[16] = {};
    uint64_t gptAttributes = 0;
    uint8_t raw[kPartitionEntryBytes] = {};  // the entry as the driver returned it
};

struct DriveLayout {
    uint32_t style = 0;
    uint32_t declaredCount = 0;           // the driver's partition count
    std::vector<PartitionEntry> entries;  // the declared entries that lie inside the bytes returned
};
// Decodes the first `returned` bytes of a layout answer; false when they do not hold the header.
bool DecodeDriveLayout(const uint8_t* data, size_t returned, DriveLayout* out);

// The configured MBR type ids: the text split at "," and ";", each token read as a hexadecimal
// number (leading blanks and a "0x" prefix allowed, reading stops at the first other character);
// values 1 to 254 kept in order, at most 32; tokens without a hexadecimal digit, 0, 255 and more
// are left out.
const size_t kMaxRecoveryIds = 32;
std::vector<uint8_t> ParseRecoveryIds(const std::wstring& text);

// The configured label names: the text split at "," and ";", each token upper-cased (RecoveryUpper).
// Empty tokens are left out: they would be found in every label.
std::vector<std::wstring> SplitRecoveryNames(const std::wstring& text);
// Upper case as the names and labels are compared: Latin letters a-z, the Latin-1 letters and
// full-width a-z.
std::wstring RecoveryUpper(const std::wstring& text);

// How one layout entry counts.
struct PartitionVerdict {
    bool skipped = false;  // length 0, or an MBR extended partition (types 5, 15, 0xCF)
    bool listed = false;   // looks like a recovery partition
    int marks = 0;         // MBR type ids compared without a match (not for types 7, 11, 12, 14)
};
PartitionVerdict JudgePartitionType(const PartitionEntry& entry, const std::vector<uint8_t>& ids);
// Marks from the label: one per name found in the upper-cased label, only for an entry not listed.
int LabelMarks(const std::wstring& label, const std::vector<std::wstring>& names, bool listed);

// The volume on a partition, as far as it could be read.
struct RecoveryVolume {
    std::wstring label;       // up to 32 characters
    uint32_t serial = 0;
    std::wstring fileSystem;  // e.g. "NTFS"
    uint32_t totalMB = 0;     // bytes >> 20
    uint32_t usedMB = 0;      // (total - free) >> 20
};
// totalMB and usedMB from the byte counts; free beyond total counts as nothing used, megabytes
// beyond 32 bits as the largest 32-bit number.
void SetVolumeSizes(uint64_t totalBytes, uint64_t freeBytes, RecoveryVolume* volume);

// The machine's side of the scan.
class RecoveryMachine {
public:
    virtual ~RecoveryMachine() = default;
    // The layout answer of drive d: the bytes returned. False when the drive is skipped (it cannot
    // be opened, refuses the length or geometry request, or refuses the layout).
    virtual bool DriveLayoutBytes(int drive, std::vector<uint8_t>* bytes) = 0;
    // The volume of partition `number` of drive d; fields it cannot read stay empty or 0.
    virtual void ReadVolume(int drive, uint32_t number, RecoveryVolume* volume) = 0;
};

struct RecoveryPartition {
    int drive = 0;
    PartitionEntry entry;
    RecoveryVolume volume;
};

struct RecoveryScan {
    std::vector<RecoveryPartition> listed;  // in drive order, within a drive in layout order
    int marks = 0;
    // EnumPartitions' result: 1 when no mark was counted.
    int CleanResult() const { return marks == 0 ? 1 : 0; }
};
// Drives 0 to 15 in order; each entry that is not skipped has its volume read (only when it is
// listed or when names are given) and counts its marks.
RecoveryScan ScanRecoveryPartitions(RecoveryMachine& machine, const std::vector<uint8_t>& ids,
                                    const std::vector<std::wstring>& names);

// The indicator's drawing box: W = width - 2, disc height E = h / 4 with h = height - 1, the tops
// of the five discs from the bottom: y0 = h - E, then each h / 5 higher.
struct RecoveryGeometry {
    int w = 0;
    int e = 0;
    int y[5] = {};
};
RecoveryGeometry MakeRecoveryGeometry(int rectWidth, int rectHeight);

// The indicator's state: 0 nothing listed (grey), 1 listed (white), 3 listed on Windows 10
// (yellow). found: a click shows the result (something listed, or marks in detail mode).
struct RecoveryFace {
    int areaState = 0;
    bool found = false;
};
RecoveryFace DecideRecoveryFace(const RecoveryScan& scan, bool win10, bool detailMode);
// The detail dialog's mode after a click: 0 found, 2 partitions need a check by eye.
int RecoveryDialogMode(const RecoveryScan& scan);

// The report of a click: the Windows 10 line when win10, then per listed partition (numbered from
// 0) its drive, number, offset in GB (bytes / 1000000000, truncated), file system, label, used and
// total MB and, for MBR, the type id; in Japanese the other styles show the GPT attributes. The
// colons after the words are full-width. Japanese lines end in "\r\n", English ones mostly in "\n".
std::wstring RecoveryReport(const std::vector<RecoveryPartition>& listed, bool win10, bool japanese);
// The report's caption: "リカバリー領域情報" / "Recovery area information".
std::wstring RecoveryCaption(bool japanese);
// The message that nothing was found.
std::wstring RecoveryNotFoundText(bool japanese);
