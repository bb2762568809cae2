// Drive families: which drive is an SSD, to which family it belongs (by model and by the order of
// its attributes), and the unit of its power-on count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drive_family.h"
#include "core/smart_decode.h"
#include "drive_fixture.h"

namespace {

using drivefixture::Scanned;
using drivefixture::SetModel;
using drivefixture::SetSignature;
using drivefixture::SetWord;

// The identify word the rows write the rotation rate into: 1 (non-rotating, as ATA defines it) or
// 7200.
const int kWordRotation = 217;

// Classifies each recorded fixture with default limits. An SSD is found by its name or rotation
// rate first, and a family by model or attribute signature after that.
TEST(DriveFamily, RecordedDrives) {
    const struct {
        const char* set;
        uint8_t isSsd;
        uint16_t family;
        uint8_t knownOnly;
    } cases[] = {
        {"hdd", 0, FAMILY_NONE, 0},
        {"ssd", 1, FAMILY_NONE, 0},                  // by its name and its rotation rate
        {"ssd_samsung", 1, FAMILY_SAMSUNG, 0},       // "SSD" in the name, then "SAMSUNG"
        {"hdd_samsung", 0, FAMILY_NONE, 0},          // a Samsung hard disk stays a hard disk
        {"ssd_intel", 1, FAMILY_INTEL, 0},
        {"ssd_sandforce", 1, FAMILY_SANDFORCE, 0},
        {"ssd_crucial", 1, FAMILY_CRUCIAL, 0},
        {"ssd_known_only", 1, FAMILY_SIGNATURE_4, 1},  // rotating media not reported: by its signature
        {"ssd_code3", 1, FAMILY_SIGNATURE_3, 1},
        {"ssd_187", 1, FAMILY_ATTRIBUTE_187, 0},
        {"hdd_187_194", 0, FAMILY_NONE, 0},
        {"hdd_wdc", 0, FAMILY_WDC_DISK, 0},
        {"ssd_wdc", 1, FAMILY_NONE, 0},              // "WDC " on an SSD: on to the signatures, none matches
        {"ssd_toshiba", 1, FAMILY_TOSHIBA_SSD, 0},
        {"hdd_fujitsu", 0, FAMILY_NONE, 0},
        {"hdd_hitachi", 0, FAMILY_NONE, 0},
        {"ssd_plextor", 1, FAMILY_NONE, 0},
        {"ssd_adata", 1, FAMILY_SANDFORCE, 0},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned(c.set);
        // Neither 0 nor 1, so the row proves that classification writes isSsd in both directions.
        r.isSsd = 7;
        const SmartJudgeContext context = ClassifyScannedDrive(r, SmartLimits());
        EXPECT_EQ(c.isSsd, r.isSsd) << c.set;
        EXPECT_EQ(c.isSsd != 0, context.isSsd) << c.set;
        EXPECT_EQ(c.family, context.family) << c.set;
        EXPECT_EQ(c.knownOnly, context.knownOnly) << c.set;
    }
}

// Every signature rule on a drive that neither its name nor its rotation rate makes an SSD. A rule
// matches when its identifiers stand in exactly the leading entries, whatever follows them.
TEST(DriveFamily, AttributeSignatures) {
    // By the rows, the 187 rule needs 187 as the only entry ({187, 194} matches nothing). The two
    // rules for FAMILY_SIGNATURE_4 differ in knownOnly: 1 for the list that starts 12, 9 and 0 for
    // the long list.
    const struct {
        std::vector<uint8_t> ids;
        uint16_t family;
        uint8_t knownOnly;
    } cases[] = {
        {{}, FAMILY_NONE, 0},
        {{187}, FAMILY_ATTRIBUTE_187, 0},
        {{187, 194}, FAMILY_NONE, 0},
        {{194, 187}, FAMILY_NONE, 0},
        {{12, 9, 194, 229, 232, 233}, FAMILY_SIGNATURE_4, 1},
        {{12, 9, 194, 229, 232, 233, 1, 5}, FAMILY_SIGNATURE_4, 1},
        {{12, 9, 194, 229, 232}, FAMILY_NONE, 0},
        {{9, 12, 194, 229, 232, 233}, FAMILY_NONE, 0},
        {{1, 2, 3, 5, 7, 8, 9, 10, 12, 168, 175, 192, 194}, FAMILY_SIGNATURE_4, 0},
        {{1, 9, 12, 184, 195, 196}, FAMILY_SIGNATURE_3, 1},
        {{1, 9, 12, 184, 195, 196, 209}, FAMILY_SIGNATURE_3, 1},
        {{3, 4, 5, 9, 12, 192, 232, 233}, FAMILY_INTEL, 0},
        {{3, 4, 5, 9, 12, 192, 225}, FAMILY_INTEL, 0},
        {{3, 4, 5, 9, 12, 170, 171, 172}, FAMILY_INTEL, 0},
        {{3, 4, 5, 9, 12, 192}, FAMILY_NONE, 0},
        {{9, 12, 178, 179, 180}, FAMILY_SAMSUNG, 0},
        {{9, 12, 177, 178, 179, 180, 183}, FAMILY_SAMSUNG, 0},
        {{9, 12, 175, 176, 177, 178, 179, 180}, FAMILY_SAMSUNG, 0},
        {{5, 9, 12, 177, 179, 181, 182}, FAMILY_SAMSUNG, 0},
        {{1, 5, 9, 12, 13, 100, 170}, FAMILY_SANDFORCE, 0},
        {{1, 5, 9, 12, 171, 172}, FAMILY_SANDFORCE, 0},
        {{1, 2, 3, 5, 7, 8, 9, 10, 12, 167, 168, 169, 170, 173, 175, 177}, FAMILY_SANDFORCE, 0},
        {{1, 5, 9, 12, 170, 171, 172, 173, 174, 181, 183}, FAMILY_CRUCIAL, 0},
        {{1, 3, 4, 5, 9, 12, 232, 233}, FAMILY_SIGNATURE_9, 0},
        {{1, 5, 9, 12, 177, 178, 181, 182}, FAMILY_CFD, 0},
        {{5, 9, 12, 171, 172}, FAMILY_SANDISK, 0},
        {{5, 9, 12, 171, 174, 187, 195, 196}, FAMILY_SIGNATURE_14, 0},
        {{5, 9, 12, 171, 174, 195, 196}, FAMILY_SIGNATURE_14, 0},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        // Reuses the "hdd" fixture but replaces its attribute list with the row's identifiers.
        r.attributeCount = 0;
        // Only the identifier column of each attribute is written; classification looks at nothing
        // else here.
        for (uint8_t id : c.ids) r.attributes[r.attributeCount++][0] = id;
        // Preset to 9 so the row proves that ClassifyDrive writes knownOnly, both 0 and 1.
        uint8_t knownOnly = 9;
        std::string ids;
        for (uint8_t id : c.ids) ids += std::to_string(id) + " ";
        // This model is not an SSD name (see SsdModelNames), so only the attribute order can
        // decide.
        EXPECT_EQ(c.family, ClassifyDrive(r, "QZLAB HD2000A-7K", &knownOnly)) << ids;
        // A found family also marks the drive an SSD; FAMILY_NONE leaves isSsd other than 1.
        EXPECT_EQ(c.family != FAMILY_NONE, r.isSsd == 1) << ids;
        EXPECT_EQ(c.knownOnly, knownOnly) << ids;
    }
}

// Rules by the model, and the order in which the rules stop: the first that matches decides.
TEST(DriveFamily, ModelNamesAndTheOrderOfTheRules) {
    // Matches no signature rule, so these rows are decided by model and rotation alone.
    const std::vector<uint8_t> disk = {1, 3, 4, 5, 7, 9, 10, 12, 194, 197, 198, 199};
    // Matches the FAMILY_SANDISK signature.
    const std::vector<uint8_t> sandisk = {5, 9, 12, 171, 172};
    // Matches the FAMILY_SAMSUNG signature.
    const std::vector<uint8_t> samsung = {9, 12, 178, 179, 180};
    const struct {
        const char* model;
        bool nonRotating;  // the rotation rate already made it an SSD
        std::vector<uint8_t> ids;
        uint16_t family;
        bool isSsd;
    } cases[] = {
        {"ST3500418AS", false, disk, FAMILY_NONE, false},
        {"ST9STT16GB", false, sandisk, FAMILY_SEAGATE_STT, false},          // stops before the signatures
        {"STT_FTM28GX25H", false, disk, FAMILY_NONE, true},                // an SSD by name; "STT" only at 0
        {"WDC WD10EZEX-08WN4A0", false, sandisk, FAMILY_WDC_DISK, false},  // no signature rule after it
        {"WDC WD10EZEX-08WN4A0", true, sandisk, FAMILY_SANDISK, true},
        {"WDC WDS250G2B0A-00SM50", true, disk, FAMILY_NONE, true},
        {"WDC SSD 240G", false, disk, FAMILY_NONE, true},                  // an SSD by name: not family 11
        {"MTRON MSP-SATA7035", false, disk, FAMILY_ATTRIBUTE_187, true},
        {"INTEL SSDSA2M160G2GC", false, samsung, FAMILY_INTEL, true},       // Intel before Samsung
        {"INTEL SSDSA2M160G2GC", false, {187}, FAMILY_ATTRIBUTE_187, true},  // 187 alone before Intel
        {"SAMSUNG HD103SJ", false, disk, FAMILY_NONE, false},
        {"SAMSUNG HD103SJ", true, disk, FAMILY_SAMSUNG, true},
        {"SAMSUNG SSD 850 EVO 250GB", false, disk, FAMILY_SAMSUNG, true},
        {"Samsung SSD 850 EVO 250GB", false, disk, FAMILY_NONE, true},     // case counts
        {"MZ-7TE250BW", false, disk, FAMILY_NONE, false},
        {"MZ-7TE250BW", true, disk, FAMILY_SAMSUNG, true},
        {"QZLAB HD2000A-7K", false, samsung, FAMILY_SAMSUNG, true},
        {"SandForce 1st Ed.", false, disk, FAMILY_SANDFORCE, true},
        {"C300-CTFDDAC128MAG", false, disk, FAMILY_CRUCIAL, true},
        {"P500-MTFDDAK120MAV", false, disk, FAMILY_CRUCIAL, true},
        {"CT120M500SSD1", false, disk, FAMILY_NONE, true},                 // "M5-" is not at the start
        {"CSSD-S6T256NM3PQ", false, disk, FAMILY_CFD, true},
        {"SanDisk SSD U100 128GB", false, disk, FAMILY_SANDISK, true},
        {"TOSHIBA THNSNH128GBST", false, disk, FAMILY_NONE, false},
        {"TOSHIBA THNSNH128GBST", true, disk, FAMILY_TOSHIBA_SSD, true},
        {"TOSHIBA MQ01ABD100", false, sandisk, FAMILY_SANDISK, true},       // a signature rule comes first
        {"OCZ-VERTEX3", false, disk, FAMILY_NONE, true},
        {"SPCC Solid State Disk", false, disk, FAMILY_NONE, true},
        {"PATRIOT Pyro", false, disk, FAMILY_NONE, true},
        {"PHOTOFAST G-Monster", false, disk, FAMILY_NONE, true},
        {"Super Talent UltraDrive", false, disk, FAMILY_NONE, true},
        {"QZLAB SiliconHardDisk", false, disk, FAMILY_NONE, true},
        {"", false, disk, FAMILY_NONE, false},
    };
    // A rotating drive with a "WDC " or "ST...STT" model stops at its model rule and never reaches
    // the signatures. A non-rotating one, or one whose name makes it an SSD, goes on. A matching
    // signature makes even a rotating drive an SSD.
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        SetModel(r, c.model);
        // Rotation 1 makes the drive an SSD before any model or signature rule is applied.
        SetWord(r, kWordRotation, c.nonRotating ? 1 : 7200);
        r.attributeCount = 0;
        for (uint8_t id : c.ids) r.attributes[r.attributeCount++][0] = id;
        const SmartJudgeContext context = ClassifyScannedDrive(r, SmartLimits());
        EXPECT_EQ(c.family, context.family) << c.model << " " << c.nonRotating;
        // "Samsung SSD" is an SSD by name but gets no family, since the Samsung model rule
        // compares in capitals.
        EXPECT_EQ(c.isSsd, r.isSsd == 1) << c.model << " " << c.nonRotating;
    }
}

// By the rows, "OCZ" must come first (" OCZ" fails) and case counts ("ocz", "SSd", "solid", "Super
// talent" fail), while "SSD", "Solid" and "SiliconHardDisk" are found after other text.
TEST(DriveFamily, SsdModelNames) {
    for (const char* model : {"OCZ-AGILITY3", "SPCC", "PATRIOT", "PHOTOFAST", "STT_FTM", "Super Talent", "A Solid",
                              "xSSDx", "QZ SiliconHardDisk 8G"})
        EXPECT_TRUE(IsSsdModelName(model)) << model;
    for (const char* model : {"", "ocz", "SSd", "Super talent", " OCZ", "solid", "QZLAB HD2000A-7K"})
        EXPECT_FALSE(IsSsdModelName(model)) << model;
}

// Digits accumulate in unsigned 32-bit arithmetic. The scale is 10 to the number of digits after
// the first dot, so "1.0.5" gives 105 over 100. A leading "-" negates the result modulo 2^32.
// Other characters count as their code minus '0', so "1A" is 1 × 10 + 17 = 27.
TEST(PowerOnUnit, FirmwareNumber) {
    const struct {
        const char* firmware;
        uint32_t number, scale;
    } cases[] = {
        {"1.059", 1059, 1000}, {"1.05", 105, 100}, {"1.0.5", 105, 100}, {"", 0, 1}, {".", 0, 1},
        {"+12", 12, 1},        {"1A", 27, 1},       {"-105", 0u - 105u, 1},
        {"4294967296", 0, 1},  {"4294967297", 1, 1},  // wraps as unsigned 32-bit
        {"1.0000000001", 1410065409u, 1410065408u},  // 10000000001 and 10^10, both wrapped
    };
    for (const auto& c : cases) {
        const FirmwareNumber f = ParseFirmwareNumber(c.firmware);
        EXPECT_EQ(c.number, f.number) << c.firmware;
        EXPECT_EQ(c.scale, f.scale) << c.firmware;
    }
}

// The model is compared in capitals. Some units depend on the major bit (Fujitsu: 7 gives seconds,
// 8 gives hours) or on the interface code (Maxtor 6Y: 11 gives hours, 8 gives minutes). For
// Plextor and Corsair, number × 10000 / scale is compared with a limit: 1.058 is 10580 and gets
// tens of minutes, while 1.059 is 10590 and gets hours.
TEST(PowerOnUnit, ByModelFirmwareVersionAndInterface) {
    const struct {
        const char* model;
        const char* firmware;
        int majorBit, interfaceCode;
        uint8_t unit;
    } cases[] = {
        {"QZLAB HD2000A-7K", "HA21", 8, 11, POWER_ON_HOURS},
        {"FUJITSU MHW2120BH", "0081000D", 7, 10, POWER_ON_SECONDS},
        {"FUJITSU MHW2120BH", "0081000D", 8, 10, POWER_ON_HOURS},
        {"Fujitsu mhw2120bh", "", 6, 10, POWER_ON_SECONDS},  // the model is compared in capitals
        {"HITACHI_DK23FA-40", "", 5, 8, POWER_ON_MINUTES},
        {"MAXTOR 6Y080L0", "", 7, 11, POWER_ON_HOURS},
        {"MAXTOR 6Y080L0", "", 7, 8, POWER_ON_MINUTES},
        {"MAXTOR 6H500F0", "", 7, 8, POWER_ON_HOURS},
        {"MAXTOR 7H500F0", "", 7, 8, POWER_ON_HOURS},
        {"MAXTOR 6L080M0", "", 7, 8, POWER_ON_HOURS},
        {"MAXTOR 4K080H4", "", 7, 8, POWER_ON_HOURS},
        {"SAMSUNG SP2504C", "VT100-33", 7, 11, POWER_ON_HOURS},
        {"SAMSUNG SP2504C", "VT100-33", 7, 10, POWER_ON_HALF_MINUTES},
        {"SAMSUNG HD080HJ", "WT100-33", 7, 10, POWER_ON_HALF_MINUTES},  // by the firmware's last three
        {"SAMSUNG HD080HJ", "WT100-23", 7, 10, POWER_ON_HALF_MINUTES},
        {"SAMSUNG HD080HJ", "WT100-39", 7, 10, POWER_ON_HALF_MINUTES},
        {"SAMSUNG HD080HJ", "WT100-40", 7, 10, POWER_ON_HOURS},
        {"SAMSUNG HD080HJ", "WT100-22", 7, 10, POWER_ON_HOURS},
        {"SAMSUNG HD080HJ", "-3", 7, 10, POWER_ON_HOURS},               // shorter than three
        {"SAMSUNG SV0802N", "", 5, 8, POWER_ON_HALF_MINUTES},
        {"SAMSUNG HM160HI", "", 7, 10, POWER_ON_HALF_MINUTES},
        {"SAMSUNG MP0402H", "", 7, 10, POWER_ON_HALF_MINUTES},
        {"CFD_CSSD-S6TM128NMPQ", "VM21", 8, 12, POWER_ON_TEN_MINUTES},
        {"CFD_CSSD-S6TM256NMPQ", "VN21", 8, 12, POWER_ON_TEN_MINUTES},
        {"CFD_CSSD-S6TM128NMPQ", "VM22", 8, 12, POWER_ON_HOURS},
        {"PLEXTOR PX-128M2P", "1.05", 8, 12, POWER_ON_TEN_MINUTES},  // 105 x 10000 / 100 = 10500
        {"PLEXTOR PX-128M2P", "1.06", 8, 12, POWER_ON_HOURS},        // 10600
        {"PLEXTOR PX-256M2P", "1.058", 8, 12, POWER_ON_TEN_MINUTES},
        {"PLEXTOR PX-256M2P", "1.059", 8, 12, POWER_ON_HOURS},       // 10590 is not below
        {"PLEXTOR PX-256M2P", "-1.05", 8, 12, POWER_ON_HOURS},       // unsigned: a huge number
        {"Corsair Performance Pro", "1.05", 8, 12, POWER_ON_TEN_MINUTES},
        {"CORSAIR PERFORMANCE PRO", "1.1", 8, 12, POWER_ON_HOURS},
        {"INTEL SSDSC2CW120A3", "400i", 8, 12, POWER_ON_HOURS_FROM_OFFSET},
        {"INTEL SSDSC2BW180A3", "", 8, 12, POWER_ON_HOURS_FROM_OFFSET},
        {"INTEL SSDSC2CT060A3", "", 8, 12, POWER_ON_HOURS_FROM_OFFSET},
        {"INTEL SSDSC2CW120B3", "", 8, 12, POWER_ON_HOURS},
        {"INTEL SSDSA2M160G2GC", "", 8, 12, POWER_ON_HOURS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.unit, PowerOnHoursUnit(c.model, c.firmware, c.majorBit, c.interfaceCode))
            << c.model << " " << c.firmware << " " << c.majorBit << " " << c.interfaceCode;
}

// Each conversion divides with integer arithmetic and rounds down. Minutes: 7259 / 60 = 120. Half
// minutes: 7319 / 120 = 60. Seconds: 7200 / 3600 = 2. Tens of minutes: 7205 / 6 = 1200.
TEST(PowerOnUnit, ToHours) {
    EXPECT_EQ(0u, ToHours(7200, POWER_ON_NONE));
    EXPECT_EQ(7200u, ToHours(7200, POWER_ON_HOURS));
    EXPECT_EQ(120u, ToHours(7259, POWER_ON_MINUTES));
    EXPECT_EQ(60u, ToHours(7319, POWER_ON_HALF_MINUTES));
    EXPECT_EQ(2u, ToHours(7200, POWER_ON_SECONDS));
    EXPECT_EQ(1200u, ToHours(7205, POWER_ON_TEN_MINUTES));
    // Here the offset unit returns the count unchanged.
    EXPECT_EQ(7200u, ToHours(7200, POWER_ON_HOURS_FROM_OFFSET));
    // An unknown unit such as 9 returns the count unchanged, even at the largest 32-bit value.
    EXPECT_EQ(4294967295u, ToHours(4294967295u, 9));
}

}  // namespace
