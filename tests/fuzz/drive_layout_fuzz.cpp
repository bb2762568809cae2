// A drive layout answer as the recovery-area scan receives it from the disk driver. The first
// byte picks the configured MBR ids and names; the rest is the answer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/recovery_scan.h"

namespace {

// A recovery machine with a single drive, number 0, whose layout answer is the input; asking
// another drive for its layout returns false, and reading a volume on another drive traps.
class OneDrive : public RecoveryMachine {
public:
    OneDrive(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    bool DriveLayoutBytes(int drive, std::vector<uint8_t>* bytes) override {
        if (drive != 0) return false;
        *bytes = bytes_;
        return true;
    }
    void ReadVolume(int drive, uint32_t number, RecoveryVolume* volume) override {
        if (drive != 0) __builtin_trap();
        // Odd volume numbers get the label "Recovery" and even ones none, so both cases reach the
        // scan; number 3, for example, gives 3145728 and 1572864 as its two sizes.
        volume->label = (number & 1) ? L"Recovery" : L"";
        SetVolumeSizes(uint64_t(number) << 20, uint64_t(number) << 19, volume);
    }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;

    DriveLayout layout;
    if (DecodeDriveLayout(rest, restSize, &layout)) {
        // The decoder may keep fewer entries than the header declares but never more, and each
        // kept entry must be its bytes copied unchanged from the answer.
        if (layout.entries.size() > layout.declaredCount) __builtin_trap();
        if (kDriveLayoutHeaderBytes + layout.entries.size() * kPartitionEntryBytes > restSize) __builtin_trap();
        for (size_t i = 0; i < layout.entries.size(); ++i)
            if (std::memcmp(layout.entries[i].raw, rest + kDriveLayoutHeaderBytes + i * kPartitionEntryBytes,
                            kPartitionEntryBytes) != 0)
                __builtin_trap();
    } else if (restSize >= kDriveLayoutHeaderBytes) {
        __builtin_trap();
    }

    // Pick bits 0 and 1 choose empty or three-item id and name lists; the name list has an empty
    // item between its separators.
    const std::vector<uint8_t> ids = ParseRecoveryIds((pick & 1) ? L"0x12;0x1C;0x27" : L"");
    const std::vector<std::wstring> names = SplitRecoveryNames((pick & 2) ? L"recovery;;restore" : L"");
    OneDrive drive(rest, restSize);
    const RecoveryScan scan = ScanRecoveryPartitions(drive, ids, names);
    if (scan.listed.size() > layout.entries.size()) __builtin_trap();
    // A mark is counted at most once per entry for each id and each name.
    if (scan.marks < 0 || static_cast<size_t>(scan.marks) > layout.entries.size() * (ids.size() + names.size()))
        __builtin_trap();
    for (const RecoveryPartition& p : scan.listed)
        if (p.entry.length == 0 || p.drive != 0) __builtin_trap();
    const std::wstring report = RecoveryReport(scan.listed, (pick & 4) != 0, (pick & 8) != 0);
    // The report is empty exactly when nothing is listed and pick bit 2 is clear.
    if (report.empty() != (scan.listed.empty() && (pick & 4) == 0)) __builtin_trap();
    return 0;
}
