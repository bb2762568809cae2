/*
 * Classifies a drive from its model name and the identifiers of its leading S.M.A.R.T. attribute
 * entries, and works out the unit of its power-on counter. ClassifyDrive tries the families in a
 * fixed order, takes the first match and may set isSsd on the record. It also reports through
 * knownOnly whether one of two signature rules matched, which IsFamilyWearAttribute needs to pick
 * the wear attribute. PowerOnHoursUnit and ToHours turn a raw power-on value into hours.
 */
#include "core/drive_family.h"

#include <cstddef>
#include <initializer_list>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
// The search starts at index 1, so "ST3STT" contains "STT" after the first character but "STT"
// itself does not.
bool ContainsAfterFirst(const std::string& text, const char* part) { return text.find(part, 1) != std::string::npos; }

bool StartsWithAny(const std::string& text, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (StartsWith(text, p)) return true;
    return false;
}

// The identifier of entry i of the drive's attributes; 0 beyond the entries it reported.
uint8_t IdentifierAt(const DriveScanRecord& r, size_t i) {
    // attributeCount is clamped to kSmartEntryCount before indexing.
    const size_t count = r.attributeCount < kSmartEntryCount ? r.attributeCount : kSmartEntryCount;
    return i < count ? r.attributes[i][0] : 0;
}

// The leading entries hold exactly these identifiers, in this order.
bool HasSignature(const DriveScanRecord& r, std::initializer_list<uint8_t> ids) {
    // Identifiers past the reported entries read as 0, so a list longer than the entries fails.
    size_t i = 0;
    for (uint8_t id : ids)
        if (IdentifierAt(r, i++) != id) return false;
    return true;
}

}  // namespace

// Reads like atoi but stops adding digits once the value reaches 100000000, which keeps it from
// overflowing. "-031" gives -31.
long AtoiValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

bool IsSsdModelName(const std::string& model) {
    // Prefixes and parts match case-sensitively.
    return StartsWithAny(model, {"OCZ", "SPCC", "PATRIOT", "PHOTOFAST", "STT_FTM", "Super Talent"}) ||
           Contains(model, "Solid") || Contains(model, "SSD") || Contains(model, "SiliconHardDisk");
}

uint16_t ClassifyDrive(DriveScanRecord& r, const std::string& model, uint8_t* knownOnly) {
    uint8_t flag = 0;
    uint16_t code = FAMILY_NONE;
    if (IsSsdModelName(model)) r.isSsd = 1;
    // Order decides a record that fits several rules: the first match wins and later ones are
    // never tried.
    if (StartsWith(model, "ST") && ContainsAfterFirst(model, "STT")) {
        code = FAMILY_SEAGATE_STT;
    } else if (StartsWith(model, "WDC ") && r.isSsd == 0) {
        code = FAMILY_WDC_DISK;
    } else if ((IdentifierAt(r, 0) == 187 && r.attributeCount == 1) || StartsWith(model, "MTRON")) {
        code = FAMILY_ATTRIBUTE_187;
    } else if (HasSignature(r, {12, 9, 194, 229, 232, 233})) {
        flag = 1;
        code = FAMILY_SIGNATURE_4;
    } else if (HasSignature(r, {1, 2, 3, 5, 7, 8, 9, 10, 12, 168, 175, 192, 194})) {
        code = FAMILY_SIGNATURE_4;
    } else if (HasSignature(r, {1, 9, 12, 184, 195, 196})) {
        flag = 1;
        code = FAMILY_SIGNATURE_3;
    } else if (Contains(model, "INTEL") || HasSignature(r, {3, 4, 5, 9, 12, 192, 232, 233}) ||
               HasSignature(r, {3, 4, 5, 9, 12, 192, 225}) || HasSignature(r, {3, 4, 5, 9, 12, 170, 171, 172})) {
        code = FAMILY_INTEL;
    } else if (((Contains(model, "SAMSUNG") || Contains(model, "MZ-")) && r.isSsd == 1) ||
               HasSignature(r, {9, 12, 178, 179, 180}) || HasSignature(r, {9, 12, 177, 178, 179, 180, 183}) ||
               HasSignature(r, {9, 12, 175, 176, 177, 178, 179, 180}) ||
               HasSignature(r, {5, 9, 12, 177, 179, 181, 182})) {
        // A Samsung hard disk has the name but is no SSD: the name counts only for an SSD.
        code = FAMILY_SAMSUNG;
    } else if (Contains(model, "SandForce") || HasSignature(r, {1, 5, 9, 12, 13, 100, 170}) ||
               HasSignature(r, {1, 5, 9, 12, 171, 172}) ||
               HasSignature(r, {1, 2, 3, 5, 7, 8, 9, 10, 12, 167, 168, 169, 170, 173, 175, 177})) {
        code = FAMILY_SANDFORCE;
    } else if (StartsWithAny(model, {"P500", "C500", "M5-", "P400", "C400", "M4-", "P300", "C300", "M3-"}) ||
               HasSignature(r, {1, 5, 9, 12, 170, 171, 172, 173, 174, 181, 183})) {
        code = FAMILY_CRUCIAL;
    } else if (HasSignature(r, {1, 3, 4, 5, 9, 12, 232, 233})) {
        code = FAMILY_SIGNATURE_9;
    } else if (StartsWithAny(model, {"CSSD-S6T128NM3PQ", "CSSD-S6T256NM3PQ", "CSSD-S6T512NM3PQ"}) ||
               HasSignature(r, {1, 5, 9, 12, 177, 178, 181, 182})) {
        code = FAMILY_CFD;
    } else if (Contains(model, "SanDisk SSD") || HasSignature(r, {5, 9, 12, 171, 172})) {
        code = FAMILY_SANDISK;
    } else if (HasSignature(r, {5, 9, 12, 171, 174, 187, 195, 196}) ||
               HasSignature(r, {5, 9, 12, 171, 174, 195, 196})) {
        code = FAMILY_SIGNATURE_14;
    } else if (StartsWith(model, "TOSHIBA") && r.isSsd == 1) {
        code = FAMILY_TOSHIBA_SSD;
    }
    // Family codes 2..9 and 12..14 also set isSsd, on top of the earlier name test.
    if ((code >= 2 && code <= 9) || (code >= 12 && code <= 14)) r.isSsd = 1;
    // knownOnly is optional.
    if (knownOnly) *knownOnly = flag;
    return code;
}

// Accumulates every character after an optional sign as a decimal digit, and scale is multiplied
// by ten for each one after a dot. "1.05" gives number 105, with scale multiplied twice.
FirmwareNumber ParseFirmwareNumber(const std::string& firmware) {
    FirmwareNumber f;
    size_t i = 0;
    bool negative = false;
    if (!firmware.empty() && (firmware[0] == '-' || firmware[0] == '+')) {
        negative = firmware[0] == '-';
        i = 1;
    }
    bool afterDot = false;
    for (; i < firmware.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(firmware[i]);
        if (c == '.') {
            afterDot = true;
            continue;
        }
        f.number = f.number * 10u + static_cast<uint32_t>(c - '0');
        if (afterDot) f.scale *= 10u;
    }
    // A negative value wraps as unsigned arithmetic.
    if (negative) f.number = 0u - f.number;
    return f;
}

// The model is compared uppercased and the firmware as given. Brand tests run in order and the
// first match returns.
uint8_t PowerOnHoursUnit(const std::string& model, const std::string& firmware, int majorBit, int interfaceCode) {
    const FirmwareNumber f = ParseFirmwareNumber(firmware);
    std::string m = model;
    for (char& c : m)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (StartsWith(m, "FUJITSU")) return majorBit < 8 ? POWER_ON_SECONDS : POWER_ON_HOURS;
    if (StartsWith(m, "HITACHI_DK")) return POWER_ON_MINUTES;
    if (StartsWith(m, "MAXTOR")) {
        if (interfaceCode >= 11) return POWER_ON_HOURS;
        if (StartsWithAny(m, {"MAXTOR 6H", "MAXTOR 7H500", "MAXTOR 6L0", "MAXTOR 4K"})) return POWER_ON_HOURS;
        return POWER_ON_MINUTES;
    }
    if (StartsWith(m, "SAMSUNG")) {
        if (interfaceCode >= 11) return POWER_ON_HOURS;
        if (firmware.size() >= 3) {
            // Reads the last three firmware characters as a signed number. A value from -39 to
            // -23, such as "-25", means half-minutes.
            const long tail = AtoiValue(firmware.substr(firmware.size() - 3));
            if (tail >= -39 && tail <= -23) return POWER_ON_HALF_MINUTES;
        }
        if (StartsWithAny(m, {"SAMSUNG SV", "SAMSUNG SP", "SAMSUNG HM", "SAMSUNG MP"})) return POWER_ON_HALF_MINUTES;
        return POWER_ON_HOURS;
    }
    // Firmware below 1.059: the early firmware of these drives counts in ten-minute units.
    const bool earlyFirmware = f.scale != 0 && f.number * 10000u / f.scale < 10590u;
    if (StartsWithAny(m, {"CFD_CSSD-S6TM128NMPQ", "CFD_CSSD-S6TM256NMPQ"}) &&
        (StartsWith(firmware, "VM21") || StartsWith(firmware, "VN21")))
        return POWER_ON_TEN_MINUTES;
    if ((Contains(m, "PX-128M2P") || Contains(m, "PX-256M2P")) && earlyFirmware) return POWER_ON_TEN_MINUTES;
    if (StartsWith(m, "CORSAIR PERFORMANCE PRO") && earlyFirmware) return POWER_ON_TEN_MINUTES;
    if (StartsWithAny(m, {"INTEL SSDSC2CW", "INTEL SSDSC2BW", "INTEL SSDSC2CT"}) && ContainsAfterFirst(m, "A3"))
        return POWER_ON_HOURS_FROM_OFFSET;
    return POWER_ON_HOURS;
}

// 7200 half-minutes give 60 hours and 600 ten-minute units give 100. Hours and any other unit come
// back unchanged.
uint32_t ToHours(uint32_t value, uint8_t unit) {
    switch (unit) {
        case POWER_ON_NONE: return 0;
        case POWER_ON_MINUTES: return value / 60;
        case POWER_ON_HALF_MINUTES: return value / 120;
        case POWER_ON_SECONDS: return value / 3600;
        case POWER_ON_TEN_MINUTES: return value / 6;
        default: return value;
    }
}

// knownOnly comes from ClassifyDrive. The FAMILY_SIGNATURE_4 match that sets it has no wear
// attribute, while the other one uses 170. Families not listed have none.
bool IsFamilyWearAttribute(uint16_t family, uint8_t knownOnly, uint8_t id) {
    switch (family) {
        case FAMILY_INTEL:
        case FAMILY_CFD:
        case FAMILY_SANDISK: return id == 232;
        case FAMILY_ATTRIBUTE_187: return id == 187;
        case FAMILY_SAMSUNG: return id == 179 || id == 180;
        case FAMILY_SIGNATURE_3: return id == 209;
        case FAMILY_SANDFORCE: return id == 231;
        case FAMILY_SIGNATURE_4: return !knownOnly && id == 170;
        case FAMILY_CRUCIAL: return id == 202;
        case FAMILY_SIGNATURE_9:
        case FAMILY_SIGNATURE_14: return id == 233;
        default: return false;
    }
}
