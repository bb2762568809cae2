// Which family a scanned drive belongs to: whether it is a solid-state drive, in which attribute it
// keeps its wear level, and in which unit it counts its power-on time. The decision uses the
// model text and the order of the attribute identifiers the drive reports (its signature). No
// Windows header.
#pragma once

#include <cstdint>
#include <string>

#include "core/drive_scan.h"

// Family codes (ClassifyDrive).
enum DriveFamily : uint16_t {
    FAMILY_NONE = 0,
    FAMILY_ATTRIBUTE_187 = 2,  // attribute 187 only, or "MTRON"
    FAMILY_SIGNATURE_3 = 3,    // 1, 9, 12, 184, 195, 196: counts in current and worst
    FAMILY_SIGNATURE_4 = 4,    // 12, 9, 194, 229, 232, 233 or 1, 2, 3, 5, 7, 8, 9, 10, 12, 168, 175, 192, 194
    FAMILY_INTEL = 5,
    FAMILY_SAMSUNG = 6,
    FAMILY_SANDFORCE = 7,
    FAMILY_CRUCIAL = 8,
    FAMILY_SIGNATURE_9 = 9,    // 1, 3, 4, 5, 9, 12, 232, 233
    FAMILY_SEAGATE_STT = 10,   // "ST..." with "STT" after the first character
    FAMILY_WDC_DISK = 11,      // "WDC " and not an SSD
    FAMILY_CFD = 12,
    FAMILY_SANDISK = 13,
    FAMILY_SIGNATURE_14 = 14,  // 5, 9, 12, 171, 174, (187,) 195, 196
    FAMILY_TOSHIBA_SSD = 15,   // "TOSHIBA" and an SSD
};

// Power-on units (PowerOnHoursUnit).
enum PowerOnUnit : uint8_t {
    POWER_ON_NONE = 0,
    POWER_ON_HOURS = 1,
    POWER_ON_MINUTES = 2,
    POWER_ON_HALF_MINUTES = 3,
    POWER_ON_SECONDS = 4,
    POWER_ON_TEN_MINUTES = 5,
    POWER_ON_HOURS_FROM_OFFSET = 6,
};

// True when the model names a solid-state drive: it starts with "OCZ", "SPCC", "PATRIOT",
// "PHOTOFAST", "STT_FTM" or "Super Talent", or contains "Solid", "SSD" or "SiliconHardDisk".
bool IsSsdModelName(const std::string& model);

// The family of the drive: the first rule that matches, in a fixed order. Sets record.isSsd to 1
// for an SSD model name and for families 2 to 9 and 12 to 14 (it is never cleared here);
// knownOnly (cleared first) is set for families whose attributes are judged only when known
// (family 3 and the first signature of family 4). A signature rule matches when its identifiers
// stand in exactly the leading entries; entries beyond attributeCount read as 0.
uint16_t ClassifyDrive(DriveScanRecord& record, const std::string& model, uint8_t* knownOnly);

// The firmware revision read as a number, the way the unit rules compare it: an optional leading
// sign, then every character as a digit (its code minus '0'), a "." skipped and every character
// after it multiplying the scale by 10. Wraps as unsigned 32-bit. "1.059" gives 1059, scale 1000.
struct FirmwareNumber {
    uint32_t number = 0;
    uint32_t scale = 1;
};
FirmwareNumber ParseFirmwareNumber(const std::string& firmware);

// The unit in which the drive counts attribute 9, from the model, the firmware revision, the
// highest major version bit of IDENTIFY word 80 and the interface code (InterfaceSpeedCode).
uint8_t PowerOnHoursUnit(const std::string& model, const std::string& firmware, int majorBit, int interfaceCode);

// The decimal value at the start of a text as atoi reads it (blanks, an optional sign, digits); 0
// when there is none. Stops growing past eight digits, so it never overflows.
long AtoiValue(const std::string& text);

// A power-on count in hours (integer division).
uint32_t ToHours(uint32_t value, uint8_t unit);

// True when identifier is the wear attribute of the family (knownOnly as ClassifyDrive gave it):
// 232 for 5, 12 and 13; 187 for 2; 179 and 180 for 6; 209 for 3; 231 for 7; 170 for 4 without
// knownOnly; 202 for 8; 233 for 9 and 14.
bool IsFamilyWearAttribute(uint16_t family, uint8_t knownOnly, uint8_t identifier);
