/*
 * Decodes a scanned drive's ATA IDENTIFY words and S.M.A.R.T. attribute entries into an overall
 * verdict and, when details are requested, report lines. DecodeSmart first classifies the drive,
 * setting the SSD flag from the major version and rotation words and the family through
 * ClassifyDrive. It then judges each attribute with JudgeAttribute and ORs the results into
 * r.smartVerdict. With details on, it also lists identity and version lines, reserves three slots,
 * writes one line per attribute, and fills the slots with temperature, power-cycle and power-on
 * values gathered in the loop. The record is modified: isSsd and smartVerdict are rewritten on
 * every call.
 */
#include "core/smart_decode.h"

#include <cstdarg>
#include <cstdio>

#include "core/drive_family.h"

namespace {

// Entry layout of a scanned attribute.
constexpr size_t kId = 0, kCurrent = 3, kWorst = 4, kRaw = 5, kThreshold = 12;

// IDENTIFY words read here.
constexpr int kWordMultiwordDma = 63, kWordSata = 76, kWordMajor = 80, kWordMinor = 81, kWordUdma = 88,
              kWordRotation = 217;

// Power-on counts of the drives that count from an offset.
constexpr int64_t kPowerOnOffset = 894803;
// When the unit is plain hours, a 32-bit raw value at or above this moves the power-on count onto
// the offset path.
constexpr uint32_t kPowerOnOffsetFrom = 0xDA000;

// Pushed three times to hold the slots that DecodeSmart always overwrites once the attribute loop
// ends.
const char kTemperaturePlaceholder[] = "Temperature    :12345678910";

uint16_t Word(const DriveScanRecord& r, int n) {
    // IDENTIFY words are little-endian pairs: word 80 is built from bytes 160 (low) and 161
    // (high).
    return static_cast<uint16_t>(r.identify[2 * n] | (r.identify[2 * n + 1] << 8));
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Lets the compiler check each format string against its arguments.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf returns the length the text would have had, so longer output is clamped to the 255
    // characters that fit.
    const size_t length = static_cast<size_t>(n) < sizeof(buffer) ? static_cast<size_t>(n) : sizeof(buffer) - 1;
    return std::string(buffer, length);
}

// Raw bytes are little-endian starting at kRaw; Raw16 takes two of them, Raw24 three and Raw32
// four.
uint32_t Raw16(const uint8_t (&e)[kScanAttributeBytes]) { return e[kRaw] | (e[kRaw + 1] << 8u); }
uint32_t Raw24(const uint8_t (&e)[kScanAttributeBytes]) { return Raw16(e) | (e[kRaw + 2] << 16); }
uint32_t Raw32(const uint8_t (&e)[kScanAttributeBytes]) {
    return Raw24(e) | (static_cast<uint32_t>(e[kRaw + 3]) << 24);
}
// Worst sits in the high byte: worst 1 and current 44 give 300.
uint32_t WorstAndCurrent(const uint8_t (&e)[kScanAttributeBytes]) { return e[kWorst] * 256u + e[kCurrent]; }

// Bits 1–7 return a prefix that DecodeSmart completes with the bit number (bit 6 gives
// "ATA/ATAPI-6"); bits 8–11 return whole names; any other bit gives null and no version.
const char* MajorVersionText(int bit) {
    switch (bit) {
        case 11: return "ACS-4";
        case 10: return "ACS-3";
        case 9: return "ACS-2";
        case 8: return "ATA8-ACS";
        case 4: case 5: case 6: case 7: return "ATA/ATAPI-";
        case 1: case 2: case 3: return "ATA-";
        default: return nullptr;
    }
}

// Rule 1: the raw limit of a hard disk's reallocation, power-on, spin-retry and sector attributes.
int32_t HardDiskRawLimit(uint8_t id, const SmartLimits& l) {
    // -1 marks ids with no configured limit, which sends JudgeAttribute past the hard-disk rule.
    switch (id) {
        case 5: return l.raw05;
        case 9: return l.raw09;
        case 10: return l.raw0A;
        case 197: return l.rawC5;
        case 198: return l.rawC6;
        default: return -1;
    }
}

}  // namespace

// Array positions map in order to c7Warning, c7Error and then the six raw limits.
SmartLimits SmartLimitsFromKeys(const int32_t (&v)[8]) {
    SmartLimits l;
    l.c7Warning = v[0];
    l.c7Error = v[1];
    l.raw01 = v[2];
    l.raw05 = v[3];
    l.raw09 = v[4];
    l.raw0A = v[5];
    l.rawC5 = v[6];
    l.rawC6 = v[7];
    return l;
}

// Stops at the first NUL, then keeps the span from the first to the last character in 0x21–0x7E.
// Blanks or other bytes inside that span stay: "  AB C  " gives "AB C". A field with no such
// character gives "".
std::string TrimIdentifyField(const uint8_t* field, size_t length) {
    size_t end = 0;
    while (end < length && field[end] != 0) ++end;
    size_t first = end, last = 0;
    for (size_t i = 0; i < end; ++i) {
        if (field[i] < 0x21 || field[i] > 0x7E) continue;
        if (first == end) first = i;
        last = i;
    }
    if (first == end) return std::string();
    return std::string(reinterpret_cast<const char*>(field) + first, last - first + 1);
}

// Returns how many dots were dropped: "3.4.6" becomes "346" and returns 2.
int RemoveDots(std::string& text) {
    int removed = 0;
    std::string out;
    for (char c : text) {
        if (c == '.') ++removed;
        else out += c;
    }
    text = out;
    return removed;
}

// Keyed on the whole value of IDENTIFY word 81; any value not listed gives null, and no minor name
// is shown.
const char* MinorVersionName(uint16_t w) {
    switch (w) {
        case 1: return "ATA (ATA-1) X3T9.2 781D prior to revision 4";
        case 2: return "ATA-1 published, ANSI X3.221-1994";
        case 3: return "ATA (ATA-1) X3T10 781D revision 4";
        case 4: return "ATA-2 published, ANSI X3.279-1996";
        case 5: return "ATA-2 X3T10 948D prior to revision 2k";
        case 6: return "ATA-3 X3T10 2008D revision 1";
        case 7: return "ATA-2 X3T10 948D revision 2k";
        case 8: return "ATA-3 X3T10 2008D revision 0";
        case 9: return "ATA-2 X3T10 948D revision 3";
        case 10: return "ATA-3 published, ANSI X3.298-199x";
        case 11: return "ATA-3 X3T10 2008D revision 6";
        case 12: return "ATA-3 X3T13 2008D revision 7 and 7a";
        case 13: return "ATA/ATAPI-4 X3T13 1153D version 6";
        case 14: return "ATA/ATAPI-4 T13 1153D version 13";
        case 15: return "ATA/ATAPI-4 X3T13 1153D version 7";
        case 16: return "ATA/ATAPI-4 T13 1153D version 18";
        case 17: return "ATA/ATAPI-4 T13 1153D version 15";
        case 18: return "ATA/ATAPI-4 published, ANSI INCITS 317-1998";
        case 19: return "ATA/ATAPI-5 T13 1321D version 3";
        case 20: return "ATA/ATAPI-4 T13 1153D version 14";
        case 21: return "ATA/ATAPI-5 T13 1321D version 1";
        case 22: return "ATA/ATAPI-5 published, ANSI INCITS 340-2000";
        case 23: return "ATA/ATAPI-4 T13 1153D version 17";
        case 24: return "ATA/ATAPI-6 T13 1410D version 0";
        case 25: return "ATA/ATAPI-6 T13 1410D version 3a";
        case 26: return "ATA/ATAPI-7 T13 1532D version 1";
        case 27: return "ATA/ATAPI-6 T13 1410D version 2";
        case 28: return "ATA/ATAPI-6 T13 1410D version 1";
        case 29: return "ATA/ATAPI-7 published ANSI INCITS 397-2005.";
        case 30: return "ATA/ATAPI-7 T13 1532D version 0";
        case 31: return "ACS-3 Revision 3b";
        case 33: return "ATA/ATAPI-7 T13 1532D version 4a";
        case 34: return "ATA/ATAPI-6 published, ANSI INCITS 361-2002";
        case 39: return "ATA8-ACS version 3c";
        case 40: return "ATA8-ACS version 6";
        case 41: return "ATA8-ACS version 4";
        case 49: return "ACS-2 Revision 2";
        case 51: return "ATA8-ACS version 3e";
        case 57: return "ATA8-ACS version 4c";
        case 66: return "ATA8-ACS version 3f";
        case 82: return "ATA8-ACS version 3b";
        case 130: return "ACS-2 published, ANSI INCITS 482-2012";
        case 263: return "ATA8-ACS version 2d";
        case 272: return "ACS-2 Revision 3";
        case 283: return "ACS-3 Revision 4";
        default: return nullptr;
    }
}

// SATA bits of word 76 are tested from the highest down, so bit 4 wins with 0. Next, the highest
// set bit among the low seven of word 88 gives 3 + bit (bit 5 gives 8). Otherwise the result is 2
// if any of bits 8–10 of word 63 is set, else 1.
int InterfaceSpeedCode(uint16_t w63, uint8_t s76, uint8_t u88) {
    if (s76 & 0x10) return 0;
    if (s76 & 0x08) return 12;
    if (s76 & 0x04) return 11;
    if (s76 & 0x02) return 10;
    for (int bit = 6; bit >= 0; --bit)
        if (u88 & (1u << bit)) return 3 + bit;
    return (w63 & 0x700) ? 2 : 1;
}

// 0 and 0xFFFF count as unreported. Otherwise the highest set bit from 14 down to 1 is returned,
// so 0x01F0 gives 8; bits 0 and 15 are never returned.
int MajorVersionBit(uint16_t w80) {
    if (w80 == 0 || w80 == 0xFFFF) return 0;
    for (int bit = 14; bit >= 1; --bit)
        if (w80 & (1u << bit)) return bit;
    return 0;
}

// Only 231 and 233 depend on the SSD flag; unlisted ids are named "Undefined".
const char* AttributeName(uint8_t id, bool isSsd) {
    switch (id) {
        case 1: return "Raw Read Error Rate";
        case 2: return "Throughput Performance";
        case 3: return "Spin Up Time";
        case 4: return "Start/Stop Count";
        case 5: return "Reallocated Sectors Count";
        case 6: return "Read channel margin";
        case 7: return "Seek Error Rate";
        case 8: return "Seek Time Performance";
        case 9: return "Power-On Hours";
        case 10: return "Spin Retry Count";
        case 11: return "Recalibration Retries";
        case 12: return "Device Power Cycle Count";
        case 13: return "Soft Read Error Rate";
        case 100: return "Total Erase Count";
        case 170: return "Available Reserved Space";
        case 171: return "SSD Program Fail Count";
        case 172: return "SSD Erase Fail Count";
        case 174: return "Unexpected power loss count";
        case 177: return "Wear Range Delta";
        case 178: return "Unused Reserved Block Count Total";
        case 180: return "Erase Fail Count";
        case 181: return "Program Fail Count Total";
        case 182: return "Erase Fail Count";
        case 183: return "SATA Downshift Error Count";
        case 184: return "End-to-End error";
        case 187: return "Vendor-specific";
        case 188: return "Command Timeout";
        case 189: return "Vendor-specific";
        case 190: return "Vendor-specific";
        case 191: return "G-sense Error Rate";
        case 192: return "Power-off Retract Count";
        case 193: return "Load Cycle Count";
        case 194: return "Temperature";
        case 195: return "Hardware ECC Recovered";
        case 196: return "Reallocation Event Count";
        case 197: return "Current Pending Sector Count";
        case 198: return "OffLine Scan Uncorrectable Count";
        case 199: return "UltraDMA CRC Error Count";
        case 200: return "Multi-Zone Error Rate";
        case 201: return "Soft Read Error Rate";
        case 202: return "Data Address Mark Error";
        case 203: return "Run Out Cancel";
        case 204: return "Soft ECC Correction";
        case 205: return "Thermal Asperity Rate";
        case 206: return "Flying Height";
        case 207: return "Spin High Current";
        case 208: return "Spin Buzz";
        case 209: return "Offline Seek Performance";
        case 211: return "Vibration During Write";
        case 212: return "Shock During Write";
        case 220: return "Disk Shift";
        case 221: return "G-Sense Error Rate";
        case 222: return "Loaded Hours";
        case 223: return "Load/Unload Retry Count";
        case 224: return "Load Friction";
        case 225: return "Load/Unload Cycle Count";
        case 226: return "Load-in Time";
        case 227: return "Torque Amplification Count";
        case 228: return "Power-Off Retract Cycle";
        case 230: return "Drive Life Protection Status";
        case 231: return isSsd ? "SSD Life Left" : "Temperature";
        case 233: return isSsd ? "Media Wearout Indicator" : "Power-On Hours";
        case 234: return "Average erase count ";
        case 240: return "Head Flying Hours";
        case 241: return "Total LBAs Written";
        case 242: return "Total LBAs Read";
        case 250: return "Read Error Retry Rate";
        case 254: return "Free Fall Protection";
        default: return "Undefined";
    }
}

// Narrower than AttributeName: 170, for example, has a name but is not known, so a hard disk
// always judges it OK.
bool IsKnownAttribute(uint8_t id) {
    return (id >= 1 && id <= 13) || (id >= 187 && id <= 193) || (id >= 195 && id <= 209) || id == 211 || id == 212 ||
           (id >= 220 && id <= 228) || id == 230 || id == 231 || id == 240 || id == 250 || id == 254;
}

std::string FormatAttributeLine(const uint8_t (&e)[kScanAttributeBytes], const char* name) {
    // Raw bytes are printed most significant first, so the twelve hex digits read as one number.
    return Format("%02X\t%s\t%3d\t%3d\t%3d\t%02X%02X%02X%02X%02X%02X", e[kId], name, e[kCurrent], e[kWorst],
                  e[kThreshold], e[kRaw + 5], e[kRaw + 4], e[kRaw + 3], e[kRaw + 2], e[kRaw + 1], e[kRaw]);
}

// Rules are tried in order and the first match decides: the hard-disk raw limits, then 194 and 184
// (always OK), 199 against the CRC limits, family wear attributes, the id 1 cases, unknown ids,
// and finally the plain threshold test.
SmartJudgement JudgeAttribute(const uint8_t (&e)[kScanAttributeBytes], const SmartJudgeContext& c) {
    const uint8_t id = e[kId];
    const uint8_t cur = e[kCurrent];
    const uint8_t thr = e[kThreshold];
    const int32_t raw16 = static_cast<int32_t>(Raw16(e));
    // A threshold of 0 can never produce an Error.
    const bool belowThreshold = thr != 0 && cur < thr;

    const int32_t rawLimit = HardDiskRawLimit(id, c.limits);
    if (!c.isSsd && rawLimit != -1) {
        if (belowThreshold) return SMART_ERROR;
        // Only the low 16 bits of the limit and the raw value are compared, and a limit of 0 turns
        // Caution off: with raw05 at 10, a raw value of 12 gives Caution.
        const int32_t limit16 = rawLimit & 0xFFFF;
        if (limit16 != 0 && raw16 >= limit16) return SMART_CAUTION;
        return SMART_OK;
    }
    if (id == 194 || id == 184) return SMART_OK;
    if (id == 199) {
        // Current and threshold are ignored for 199. Both limits must be positive for a judgement:
        // with warning 1 and error 50, raw 3 gives Caution and raw 50 gives Error.
        if (raw16 == 0 || c.limits.c7Error < 1 || c.limits.c7Warning < 1) return SMART_OK;
        if (raw16 >= c.limits.c7Error) return SMART_ERROR;
        if (raw16 >= c.limits.c7Warning) return SMART_CAUTION;
        return SMART_OK;
    }
    if (IsFamilyWearAttribute(c.family, c.knownOnly, id)) {
        // Current 0 or below the threshold is an Error, above 10 is OK, and 1 to 10 is Caution.
        if (cur == 0 || cur < thr) return SMART_ERROR;
        if (cur > 10) return SMART_OK;
        return SMART_CAUTION;
    }
    if (id == 1 && c.family == FAMILY_SANDFORCE) {
        // A current value and low raw bytes that are all zero count as OK rather than as a value
        // below the threshold.
        if (cur == 0 && e[kRaw] == 0 && e[kRaw + 1] == 0) return SMART_OK;
        return belowThreshold ? SMART_ERROR : SMART_OK;
    }
    // On hard disks, id 1 is judged only by raw01; its current value and threshold play no part.
    if (id == 1 && !c.isSsd) return c.limits.raw01 != 0 && raw16 > c.limits.raw01 ? SMART_CAUTION : SMART_OK;
    // Unknown ids are ignored on hard disks, and on SSDs when the family sets knownOnly; other SSD
    // ids go on to the threshold test.
    if ((!c.isSsd || c.knownOnly) && !IsKnownAttribute(id)) return SMART_OK;
    return belowThreshold ? SMART_ERROR : SMART_OK;
}

// Rewrites r.isSsd before anything reads it. ClassifyDrive fills knownOnly through the pointer and
// receives the trimmed model text.
SmartJudgeContext ClassifyScannedDrive(DriveScanRecord& r, const SmartLimits& limits) {
    r.isSsd = 0;
    // Non-rotating media, reported from ATA/ATAPI-7 on.
    if (MajorVersionBit(Word(r, kWordMajor)) >= 7 && Word(r, kWordRotation) == 1) r.isSsd = 1;
    SmartJudgeContext context;
    context.family = ClassifyDrive(r, TrimIdentifyField(r.identify + kIdentifyModelOffset, kIdentifyModelBytes),
                                   &context.knownOnly);
    context.isSsd = r.isSsd != 0;
    context.limits = limits;
    return context;
}

// smartVerdict is cleared first, so it reflects only this call's attributes.
std::vector<std::string> DecodeSmart(DriveScanRecord& r, const SmartLimits& limits, bool showDetails) {
    r.smartVerdict = 0;
    const SmartJudgeContext context = ClassifyScannedDrive(r, limits);
    const int interfaceCode = InterfaceSpeedCode(Word(r, kWordMultiwordDma), static_cast<uint8_t>(Word(r, kWordSata)),
                                                 static_cast<uint8_t>(Word(r, kWordUdma)));
    const int major = MajorVersionBit(Word(r, kWordMajor));
    const char* majorName = MajorVersionText(major);
    const char* minorName = MinorVersionName(Word(r, kWordMinor));
    const std::string model = TrimIdentifyField(r.identify + kIdentifyModelOffset, kIdentifyModelBytes);

    std::vector<std::string> lines;
    // Without details these defaults remain, but they go unused, because the loop stops after
    // judging each attribute.
    uint8_t unit = POWER_ON_HOURS;
    int temperatureFactor = 10;
    size_t placeholders = 0;
    if (showDetails) {
        std::string firmware = TrimIdentifyField(r.identify + kIdentifyFirmwareOffset, kIdentifyFirmwareBytes);
        const std::string serial = TrimIdentifyField(r.identify + kIdentifySerialOffset, kIdentifySerialBytes);
        lines.push_back("ModelName    :  " + model);
        lines.push_back("SerialNo        :  " + serial);
        lines.push_back("FirmwareVer   :  " + firmware);
        unit = PowerOnHoursUnit(model, firmware, major, interfaceCode);
        RemoveDots(firmware);
        // The firmware is compared after its dots are removed, so "3.4.6" matches 346; with a
        // factor of 5, a raw temperature of 60 is shown as 30.
        if (StartsWith(model, "ADATA SSD") && AtoiValue(firmware) == 346) temperatureFactor = 5;
        std::string version;
        // Prefixes are completed with the bit number: "ATA-" and bit 3 give "ATA-3".
        if (majorName) version = major >= 1 && major <= 7 ? Format("%s%d", majorName, major) : majorName;
        if (!version.empty())
            lines.push_back(minorName ? Format("Features        :  %s(%s)", version.c_str(), minorName)
                                      : "Features        :  " + version);
        else if (minorName)
            lines.push_back(std::string("Features        :  ") + minorName);
        // Remembers where the three reserved slots start, so they can be filled after the loop.
        placeholders = lines.size();
        for (int i = 0; i < 3; ++i) lines.push_back(kTemperaturePlaceholder);
        // The high nibble of the self-test status is used; values 3 to 7 add a marked line.
        const int selfTest = r.selfTestStatus >> 4;
        if (selfTest >= 3 && selfTest <= 7)
            lines.push_back(Format("%cThere was an error in the previous self-test.0x%X", kErrorMarker, selfTest));
        lines.push_back("\tS.M.A.R.T. INFORMATION:");
        lines.push_back("ID\tName\tCurrent\tWorst\tThreshold\tRaw Value");
    }

    int temperature = 0;
    uint32_t powerCycles = 0;
    uint32_t powerOnHours = 0;
    // Clamped to kSmartEntryCount, and a negative count runs no iterations.
    const int count = r.attributeCount < kSmartEntryCount ? r.attributeCount : kSmartEntryCount;
    for (int i = 0; i < count; ++i) {
        const uint8_t(&e)[kScanAttributeBytes] = r.attributes[i];
        const uint8_t id = e[kId];
        // Ids 0 and 255 are neither judged nor listed.
        if (id == 0 || id == 255) continue;
        const SmartJudgement judgement = JudgeAttribute(e, context);
        // The judgements are ORed together, so the verdict keeps every kind that was seen.
        r.smartVerdict |= judgement;
        if (!showDetails) continue;
        std::string line = FormatAttributeLine(e, AttributeName(id, context.isSsd));
        // An attribute has only one judgement, so at most one marker is added at the front.
        if (judgement == SMART_CAUTION) line.insert(line.begin(), kCautionMarker);
        if (judgement == SMART_ERROR) line.insert(line.begin(), kErrorMarker);
        lines.push_back(line);

        if (id == 9) {
            // Signed: a 24-bit count below the offset is no count at all.
            int64_t powerOnCount;
            // The signature-3 family takes the count from worst and current. On the offset path a
            // raw24 of 894903 gives 100, while anything at or below the offset gives no count,
            // which the check at 665 drops.
            if (context.family == FAMILY_SIGNATURE_3)
                powerOnCount = WorstAndCurrent(e);
            else if (unit == POWER_ON_HOURS_FROM_OFFSET || (unit == POWER_ON_HOURS && Raw32(e) >= kPowerOnOffsetFrom))
                powerOnCount = static_cast<int64_t>(Raw24(e)) - kPowerOnOffset;
            else
                powerOnCount = Raw32(e);
            if (powerOnCount > 0) powerOnHours = ToHours(static_cast<uint32_t>(powerOnCount), unit);
        } else if (id == 12) {
            powerCycles = context.family == FAMILY_SIGNATURE_3 ? WorstAndCurrent(e) : Raw32(e);
        } else if (id == 190) {
            // Both 190 and 194 assign temperature, so whichever entry comes later in the list
            // decides it.
            if (e[kRaw] >= 1 && e[kRaw] <= 99) temperature = e[kRaw];
        } else if (id == 194) {
            // On these models a high byte, or a low byte above 70, means tenths of a degree: raw
            // 345 gives 34.
            if (StartsWith(model, "SAMSUNG SV") && (e[kRaw + 1] != 0 || e[kRaw] > 70))
                temperature = static_cast<int>(Raw16(e) / 10);
            else if (e[kRaw] != 0 && temperatureFactor < 10)
                temperature = e[kRaw] * temperatureFactor / 10;
            else if (e[kRaw] != 0)
                temperature = e[kRaw];
            // Readings of 100 or more are discarded, which leaves the temperature line empty.
            if (temperature >= 100) temperature = 0;
        }
    }
    // The verdict is already stored in r, so the detail-free call returns no lines.
    if (!showDetails) return std::vector<std::string>();

    // Values that are absent leave their reserved slot as an empty line rather than removing it.
    lines[placeholders] = temperature >= 1 && temperature <= 100 ? Format("Temperature   :  %d", temperature) : "";
    lines[placeholders + 1] = powerCycles > 0 ? Format("Power Cycle   :  %u", powerCycles) : "";
    lines[placeholders + 2] = powerOnHours != 0 ? Format("Power-On Hs :  %u", powerOnHours) : "";
    return lines;
}

// Forwards to DecodeSmart with limits and showDetails in its own order.
std::vector<std::string> BuildIdentifyText(DriveScanRecord& record, bool showDetails, const SmartLimits& limits) {
    return DecodeSmart(record, limits, showDetails);
}
