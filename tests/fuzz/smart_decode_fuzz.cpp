// The decoding of a scanned drive, with its family classification. The input is a scan record as
// bytes: the 512-byte IDENTIFY sector (texts in reading order), the attribute count, the self-test
// status, 30 attribute entries of 13 bytes (the 12-byte entry, then its threshold) and the eight
// limits of QZDrive.cfg (32-bit, little-endian, in the order of its keys). Missing bytes are 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/drive_family.h"
#include "core/smart_decode.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t bytes[kAtaSectorBytes + 2 + sizeof(DriveScanRecord::attributes) + 32] = {};
    std::memcpy(bytes, data, size < sizeof(bytes) ? size : sizeof(bytes));
    DriveScanRecord record;
    size_t at = 0;
    std::memcpy(record.identify, bytes, kAtaSectorBytes);
    at += kAtaSectorBytes;
    record.attributeCount = bytes[at++];
    record.selfTestStatus = bytes[at++];
    std::memcpy(record.attributes, bytes + at, sizeof(record.attributes));
    at += sizeof(record.attributes);
    int32_t keys[8];
    for (int i = 0; i < 8; ++i, at += 4)
        keys[i] = static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                       (static_cast<uint32_t>(bytes[at + 3]) << 24));
    const SmartLimits limits = SmartLimitsFromKeys(keys);

    DriveScanRecord quiet = record;
    record.isSsd = 5;
    record.smartVerdict = 12;
    const std::vector<std::string> lines = BuildIdentifyText(record, true, limits);
    Check(BuildIdentifyText(quiet, false, limits).empty());
    Check(record.isSsd <= 1 && record.smartVerdict <= 3);
    Check(quiet.isSsd == record.isSsd && quiet.smartVerdict == record.smartVerdict);

    // The lines: three identity lines, at most a Features line, three summary lines, at most the
    // self-test warning, the two headings, then one line per attribute that is not 0 or 255.
    size_t attributes = 0;
    const int count = record.attributeCount < kSmartEntryCount ? record.attributeCount : kSmartEntryCount;
    for (int i = 0; i < count; ++i) attributes += record.attributes[i][0] != 0 && record.attributes[i][0] != 255;
    Check(lines.size() >= 8 + attributes && lines.size() <= 10 + attributes);
    Check(lines[lines.size() - attributes - 1] == "ID\tName\tCurrent\tWorst\tThreshold\tRaw Value");
    uint8_t marked = 0;
    for (size_t i = lines.size() - attributes; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool caution = line[0] == kCautionMarker, error = line[0] == kErrorMarker;
        marked |= caution ? 1 : error ? 2 : 0;
        Check(line.size() >= 2 + 12 && line.compare(line.size() - 13, 1, "\t") == 0);
    }
    Check(marked == record.smartVerdict);
    for (const std::string& line : lines) Check(line.find('\0') == std::string::npos && line.size() < 256);

    // The family again on its own: the same answer, and it only ever sets the SSD flag.
    DriveScanRecord again = quiet;
    again.isSsd = 0;
    const std::string model = TrimIdentifyField(again.identify + kIdentifyModelOffset, kIdentifyModelBytes);
    uint8_t knownOnly = 7;
    const uint16_t family = ClassifyDrive(again, model, &knownOnly);
    Check(family <= 15 && family != 1 && knownOnly <= 1);
    Check(knownOnly == 0 || family == FAMILY_SIGNATURE_3 || family == FAMILY_SIGNATURE_4);
    again.isSsd = 1;
    const uint16_t ssdFamily = ClassifyDrive(again, model, &knownOnly);
    Check(ssdFamily != FAMILY_WDC_DISK && again.isSsd == 1);
    const std::string firmware = TrimIdentifyField(again.identify + kIdentifyFirmwareOffset, kIdentifyFirmwareBytes);
    const uint8_t unit = PowerOnHoursUnit(model, firmware, bytes[0] % 16, bytes[1] % 13);
    Check(unit >= POWER_ON_HOURS && unit <= POWER_ON_HOURS_FROM_OFFSET);
    Check(ToHours(keys[0], unit) <= static_cast<uint32_t>(keys[0]));
    return 0;
}
