// The decoding of a scanned drive: IDENTIFY DEVICE data and S.M.A.R.T. attributes become the
// drive's SSD flag, its verdict (each attribute judged OK, Caution or Error with the limits of
// QZDrive.cfg) and, when the details are wanted, the text lines of the details window. No Windows
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/drive_scan.h"

// The per-attribute limits of section "S.M.A.R.T." of QZDrive.cfg; 0 turns a limit off.
struct SmartLimits {
    int32_t c7Warning = 0;  // ID_C7_WARNING
    int32_t c7Error = 0;    // ID_C7_ERROR
    int32_t raw01 = 0;      // ID_01_RAW_WARNING
    int32_t raw05 = 0;      // ID_05_RAW_WARNING
    int32_t raw09 = 0;      // ID_09_RAW_WARNING
    int32_t raw0A = 0;      // ID_0A_RAW_WARNING
    int32_t rawC5 = 0;      // ID_C5_RAW_WARNING
    int32_t rawC6 = 0;      // ID_C6_RAW_WARNING
};
// The limits in the order of kSmartLimitKeys (DiskTestConfig::smartLimits).
SmartLimits SmartLimitsFromKeys(const int32_t (&values)[8]);

// Judgement of one attribute; the verdict of a drive ORs 1 for any Caution and 2 for any Error.
enum SmartJudgement : uint8_t { SMART_OK = 0, SMART_CAUTION = 1, SMART_ERROR = 2 };

// Marker characters at the start of a line: a Caution line starts with BEL, an Error line (and the
// self-test warning) with CR.
constexpr char kCautionMarker = '\a';
constexpr char kErrorMarker = '\r';

// The field (not zero-terminated) from its first to its last printable non-blank character
// (0x21-0x7E), up to its first zero byte; empty when it has none.
std::string TrimIdentifyField(const uint8_t* field, size_t length);
// Removes every "." from text; the number removed.
int RemoveDots(std::string& text);
// The name of the minor version (IDENTIFY word 81); null when the value has none.
const char* MinorVersionName(uint16_t word81);
// The interface code 0 to 12 from word 63 and the low bytes of words 76 and 88: 12 and 11 are
// Serial ATA at 6.0 and 3.0 Gb/s, 10 at 1.5 Gb/s, 3 to 9 the UDMA modes, 2 multiword DMA, 1 none.
int InterfaceSpeedCode(uint16_t word63, uint8_t word76Low, uint8_t word88Low);
// The highest set bit of word 80 among bits 14 to 1; 0 for a word of 0 or 0xFFFF or without one.
int MajorVersionBit(uint16_t word80);
// The name of an attribute (231 and 233 name otherwise on an SSD); "Undefined" for an identifier
// the table does not list.
const char* AttributeName(uint8_t identifier, bool isSsd);
// Identifiers that the judgement knows.
bool IsKnownAttribute(uint8_t identifier);
// "%02X\t%s\t%3d\t%3d\t%3d\t%02X%02X%02X%02X%02X%02X": identifier, name, current, worst,
// threshold and the raw bytes from the most significant down.
std::string FormatAttributeLine(const uint8_t (&entry)[kScanAttributeBytes], const char* name);

// What the judgement of an attribute needs to know of the drive.
struct SmartJudgeContext {
    bool isSsd = false;
    uint16_t family = 0;
    uint8_t knownOnly = 0;
    SmartLimits limits;
};
SmartJudgement JudgeAttribute(const uint8_t (&entry)[kScanAttributeBytes], const SmartJudgeContext& context);

// The drive's kind and family before its attributes are judged: isSsd set from the rotation rate
// (non-rotating media from major version bit 7 on), then from the family (ClassifyDrive).
SmartJudgeContext ClassifyScannedDrive(DriveScanRecord& record, const SmartLimits& limits);

// The whole decoding: sets isSsd (from the rotation rate and the family) and smartVerdict, and
// with showDetails gives the lines of the details text, else none. Identifiers 0 and 255 are
// neither judged nor listed.
std::vector<std::string> DecodeSmart(DriveScanRecord& record, const SmartLimits& limits, bool showDetails);

// What the scan calls: DecodeSmart.
std::vector<std::string> BuildIdentifyText(DriveScanRecord& record, bool showDetails, const SmartLimits& limits);
