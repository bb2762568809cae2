// The decoding of a scanned drive from recorded sectors: the identity text, the judgement of each
// attribute with the limits of QZDrive.cfg, the verdict and the summary values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/smart_decode.h"
#include "drive_fixture.h"

namespace {

using drivefixture::Entry;
using drivefixture::Scanned;
using drivefixture::SetFirmware;
using drivefixture::SetModel;
using drivefixture::SetRaw;
using drivefixture::SetWord;

const char kNoLine[] = "(no line)";

std::string Hex(uint8_t id) {
    char text[4];
    std::snprintf(text, sizeof(text), "%02X\t", id);
    return text;
}

// The line of an attribute, with its marker; kNoLine when there is none.
std::string AttributeLine(const std::vector<std::string>& lines, uint8_t id) {
    bool inList = false;
    for (const std::string& line : lines) {
        if (line == "ID\tName\tCurrent\tWorst\tThreshold\tRaw Value") {
            inList = true;
            continue;
        }
        if (!inList) continue;
        const size_t at = !line.empty() && (line[0] == kCautionMarker || line[0] == kErrorMarker) ? 1 : 0;
        if (line.compare(at, 3, Hex(id)) == 0) return line;
    }
    return kNoLine;
}

// The judgement of an attribute as its line shows it.
const char* Shown(const std::vector<std::string>& lines, uint8_t id) {
    const std::string line = AttributeLine(lines, id);
    if (line == kNoLine) return kNoLine;
    if (line[0] == kCautionMarker) return "Caution";
    if (line[0] == kErrorMarker) return "Error";
    return "OK";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "|";
    return all;
}

SmartLimits Limits(int32_t c7Warning, int32_t c7Error, int32_t raw01, int32_t raw05, int32_t raw09, int32_t raw0A,
                   int32_t rawC5, int32_t rawC6) {
    const int32_t keys[8] = {c7Warning, c7Error, raw01, raw05, raw09, raw0A, rawC5, rawC6};
    return SmartLimitsFromKeys(keys);
}

TEST(SmartText, HardDiskIdentityAndAttributeLines) {
    DriveScanRecord r = Scanned("hdd");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
    const std::vector<std::string> expected = {
        "ModelName    :  QZLAB HD2000A-7K",
        "SerialNo        :  QZH4K7201931",
        "FirmwareVer   :  HA21",
        "Features        :  ATA8-ACS(ATA8-ACS version 4)",
        "Temperature   :  37",
        "Power Cycle   :  1398",
        "Power-On Hs :  11234",
        "\tS.M.A.R.T. INFORMATION:",
        "ID\tName\tCurrent\tWorst\tThreshold\tRaw Value",
        "01\tRaw Read Error Rate\t200\t200\t 51\t000000000000",
        "03\tSpin Up Time\t178\t175\t 21\t0000000017BB",
        "04\tStart/Stop Count\t 99\t 99\t  0\t00000000057A",
        "05\tReallocated Sectors Count\t200\t200\t140\t000000000000",
        "07\tSeek Error Rate\t200\t200\t  0\t000000000000",
        "09\tPower-On Hours\t 85\t 85\t  0\t000000002BE2",
        "0A\tSpin Retry Count\t100\t100\t  0\t000000000000",
        "0C\tDevice Power Cycle Count\t 99\t 99\t  0\t000000000576",
        "C2\tTemperature\t113\t 98\t  0\t000000000025",
        "C5\tCurrent Pending Sector Count\t200\t200\t  0\t000000000000",
        "C6\tOffLine Scan Uncorrectable Count\t100\t253\t  0\t000000000000",
        "C7\tUltraDMA CRC Error Count\t200\t200\t  0\t000000000000",
    };
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(0, r.isSsd);
    EXPECT_EQ(0, r.smartVerdict);
}

TEST(SmartText, SsdIdentityAndTheNamesThatDependOnIt) {
    DriveScanRecord r = Scanned("ssd");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
    ASSERT_GE(lines.size(), 9u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 7);
    const std::vector<std::string> expected = {
        "ModelName    :  QZLAB SATA SSD 256G", "SerialNo        :  QZS0256B7731", "FirmwareVer   :  S1.0.3",
        "Features        :  ACS-2(ACS-2 Revision 3)", "Temperature   :  33", "Power Cycle   :  321",
        "Power-On Hs :  4321",
    };
    EXPECT_EQ(expected, head);
    EXPECT_EQ("E7\tSSD Life Left\t 96\t 96\t 10\t000000000000", AttributeLine(lines, 231));
    EXPECT_EQ("AD\tUndefined\t 97\t 97\t  0\t00000000002D", AttributeLine(lines, 173));
    EXPECT_EQ(1, r.isSsd);
    EXPECT_EQ(0, r.smartVerdict);

    // The same identifiers on a hard disk.
    EXPECT_STREQ("Temperature", AttributeName(231, false));
    EXPECT_STREQ("Power-On Hours", AttributeName(233, false));
    EXPECT_STREQ("Media Wearout Indicator", AttributeName(233, true));
    EXPECT_STREQ("Average erase count ", AttributeName(234, true));
}

// The hard disk whose counts reach the limits: each limit turns its attribute to Caution from the
// count on (01 only above it), and only its own attribute.
TEST(SmartJudgement, HardDiskRawLimits) {
    const struct {
        SmartLimits limits;
        uint8_t id;
        const char* shown;
    } cases[] = {
        {Limits(0, 0, 0, 0, 0, 0, 0, 0), 1, "OK"},  // below its threshold: not judged by it
        {Limits(0, 0, 255, 0, 0, 0, 0, 0), 1, "Caution"},
        {Limits(0, 0, 256, 0, 0, 0, 0, 0), 1, "OK"},
        {Limits(0, 0, 0, 1, 0, 0, 0, 0), 5, "Caution"},
        {Limits(0, 0, 0, 3, 0, 0, 0, 0), 5, "Caution"},
        {Limits(0, 0, 0, 4, 0, 0, 0, 0), 5, "OK"},
        {Limits(0, 0, 0, 0x10003, 0, 0, 0, 0), 5, "Caution"},  // the low 16 bits: 3
        {Limits(0, 0, 0, 0x10000, 0, 0, 0, 0), 5, "OK"},       // the low 16 bits: 0, off
        {Limits(0, 0, 0, 0, 40000, 0, 0, 0), 9, "Caution"},
        {Limits(0, 0, 0, 0, 40001, 0, 0, 0), 9, "OK"},
        {Limits(0, 0, 0, 0, 0, 2, 0, 0), 10, "Caution"},
        {Limits(0, 0, 0, 0, 0, 3, 0, 0), 10, "OK"},
        {Limits(0, 0, 0, 0, 0, 0, 8, 0), 197, "Caution"},
        {Limits(0, 0, 0, 0, 0, 0, 9, 0), 197, "OK"},
        {Limits(0, 0, 0, 0, 0, 0, 0, 2), 198, "Caution"},
        {Limits(0, 0, 0, 0, 0, 0, 0, 3), 198, "OK"},
        {Limits(1, 10, 0, 0, 0, 0, 0, 0), 199, "Caution"},
        {Limits(1, 5, 0, 0, 0, 0, 0, 0), 199, "Error"},
        {Limits(6, 10, 0, 0, 0, 0, 0, 0), 199, "OK"},
        {Limits(1, 0, 0, 0, 0, 0, 0, 0), 199, "OK"},  // either limit off: no judgement
        {Limits(0, 3, 0, 0, 0, 0, 0, 0), 199, "OK"},
        {Limits(-1, 3, 0, 0, 0, 0, 0, 0), 199, "OK"},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd_worn");
        const std::vector<std::string> lines = BuildIdentifyText(r, true, c.limits);
        for (uint8_t id : {1, 5, 9, 10, 12, 14, 170, 184, 190, 194, 197, 198, 199}) {
            const std::string shown = Shown(lines, id);
            if (id == c.id) {
                EXPECT_EQ(c.shown, shown) << "ID " << int(id);
                continue;
            }
            EXPECT_EQ("OK", shown) << "ID " << int(id) << " with the limit of " << int(c.id);
        }
        const uint8_t verdict = std::string(c.shown) == "Caution" ? 1 : std::string(c.shown) == "Error" ? 2 : 0;
        EXPECT_EQ(verdict, r.smartVerdict) << "ID " << int(c.id);
        // The verdict without the details is the same.
        DriveScanRecord quiet = Scanned("hdd_worn");
        EXPECT_TRUE(BuildIdentifyText(quiet, false, c.limits).empty());
        EXPECT_EQ(verdict, quiet.smartVerdict);
    }
    // All limits at once: every raw count is a caution, the CRC count an error.
    DriveScanRecord r = Scanned("hdd_worn");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, Limits(1, 5, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(3, r.smartVerdict);
    EXPECT_EQ("\a05\tReallocated Sectors Count\t100\t100\t 36\t000000000003", AttributeLine(lines, 5));
    EXPECT_EQ("\rC7\tUltraDMA CRC Error Count\t200\t200\t  0\t000000000005", AttributeLine(lines, 199));
    EXPECT_EQ("OK", std::string(Shown(lines, 194))) << "the temperature is never judged";
    EXPECT_EQ("OK", std::string(Shown(lines, 184)));
    EXPECT_EQ("0E\tUndefined\t100\t100\t  0\t000000000000", AttributeLine(lines, 14));
    EXPECT_EQ("AA\tAvailable Reserved Space\t  5\t  5\t 10\t000000000000", AttributeLine(lines, 170))
        << "unknown on a hard disk: not judged";
}

// The threshold test comes before the raw limit; the thresholds are matched by identifier, also
// when the threshold page lists them in another order and lacks some.
TEST(SmartJudgement, ThresholdsOfAnotherOrder) {
    DriveScanRecord r = Scanned("hdd_failing");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, Limits(0, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ("\r05\tReallocated Sectors Count\t 30\t 30\t 36\t000000000003", AttributeLine(lines, 5));
    EXPECT_EQ("\rC8\tMulti-Zone Error Rate\t 40\t 40\t 51\t000000000000", AttributeLine(lines, 200));
    EXPECT_EQ("01\tRaw Read Error Rate\t100\t100\t  6\t000000000000", AttributeLine(lines, 1));
    EXPECT_EQ("09\tPower-On Hours\t 99\t 99\t  0\t000000000384", AttributeLine(lines, 9));
    EXPECT_EQ(kNoLine, AttributeLine(lines, 3)) << "a threshold of an attribute the drive does not report";
    EXPECT_EQ(2, r.smartVerdict);
    EXPECT_EQ(std::string::npos, Joined(lines).find("self-test")) << "status 0x80 is no self-test error";
}

// The same reallocated sectors on an SSD: no raw limit, only the threshold.
TEST(SmartJudgement, SsdIgnoresTheRawLimits) {
    DriveScanRecord r = Scanned("ssd_samsung");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, Limits(0, 0, 1, 1, 1, 1, 1, 1));
    EXPECT_STREQ("OK", Shown(lines, 5));
    uint8_t* reallocated = Entry(r, 5);
    ASSERT_NE(nullptr, reallocated);
    reallocated[3] = 9;  // below its threshold of 10
    EXPECT_STREQ("Error", Shown(BuildIdentifyText(r, true, SmartLimits()), 5));
}

// A Samsung SSD's wear attribute 179 over a threshold of 5; its CRC count judged with the limits as
// on a hard disk; the entry with identifier 255 neither judged nor listed.
TEST(SmartJudgement, WearAttributeOfASamsungSsd) {
    const struct {
        uint8_t current;
        const char* shown;
    } cases[] = {{8, "Caution"}, {5, "Caution"}, {10, "Caution"}, {11, "OK"}, {95, "OK"}, {4, "Error"}, {0, "Error"}};
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("ssd_samsung");
        uint8_t* wear = Entry(r, 179);
        ASSERT_NE(nullptr, wear);
        wear[3] = c.current;
        const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
        EXPECT_STREQ(c.shown, Shown(lines, 179)) << int(c.current);
        EXPECT_STREQ("OK", Shown(lines, 180));
        EXPECT_EQ(kNoLine, AttributeLine(lines, 255));
        EXPECT_EQ(std::string(c.shown) == "Caution" ? 1 : std::string(c.shown) == "Error" ? 2 : 0, r.smartVerdict)
            << int(c.current);
    }
    DriveScanRecord r = Scanned("ssd_samsung");
    const std::vector<std::string> lines = BuildIdentifyText(r, true, Limits(1, 10, 0, 0, 0, 0, 0, 0));
    EXPECT_STREQ("Caution", Shown(lines, 199));
    EXPECT_STREQ("Caution", Shown(lines, 179));
    EXPECT_EQ(1, r.smartVerdict);
}

// Identifier 0 (which the scan itself drops) and 255: no line and no judgement, where any other
// unknown attribute of an SSD below its threshold is an error.
TEST(SmartJudgement, IdentifiersZeroAnd255) {
    DriveScanRecord r = Scanned("ssd");
    for (uint8_t id : {0, 255, 140}) {
        DriveScanRecord drive = r;
        uint8_t* e = drive.attributes[drive.attributeCount++];
        e[0] = id;
        e[3] = 1;
        e[12] = 100;
        const std::vector<std::string> lines = BuildIdentifyText(drive, true, SmartLimits());
        if (id == 140) {
            EXPECT_EQ("\r8C\tUndefined\t  1\t  0\t100\t000000000000", AttributeLine(lines, id));
            EXPECT_EQ(2, drive.smartVerdict);
        } else {
            EXPECT_EQ(kNoLine, AttributeLine(lines, id)) << int(id);
            EXPECT_EQ(0, drive.smartVerdict) << int(id);
            EXPECT_EQ(r.attributeCount + 9u, lines.size()) << int(id);
        }
    }
}

// The wear attribute of each family, the attribute-1 rule of SandForce, and attributes judged only
// when they are known.
TEST(SmartJudgement, FamiliesAndTheirWearAttributes) {
    const struct {
        const char* set;
        uint8_t id;
        const char* shown;
        uint8_t verdict;
    } cases[] = {
        {"ssd_intel", 232, "Caution", 1},    // 10 over a threshold of 10
        {"ssd_crucial", 202, "Caution", 1},  // 5
        {"ssd_187", 187, "Caution", 1},      // 9
        {"hdd_187_194", 187, "OK", 0},       // not the family: 9 over no threshold
        {"ssd_sandforce", 231, "OK", 0},
        {"ssd_sandforce", 1, "OK", 0},
        {"ssd_code3", 209, "OK", 0},
        {"ssd_known_only", 233, "OK", 2},    // unknown, below its threshold: only known ones count
        {"ssd_known_only", 1, "Error", 2},   // known, below its threshold
        {"ssd_toshiba", 1, "OK", 0},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned(c.set);
        const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
        EXPECT_STREQ(c.shown, Shown(lines, c.id)) << c.set << " ID " << int(c.id);
        EXPECT_EQ(c.verdict, r.smartVerdict) << c.set;
    }
    // Intel's 232 one step up; the same 233 entry on an SSD without the known-only rule.
    DriveScanRecord intel = Scanned("ssd_intel");
    Entry(intel, 232)[3] = 11;
    EXPECT_STREQ("OK", Shown(BuildIdentifyText(intel, true, SmartLimits()), 232));
    DriveScanRecord plain = Scanned("ssd");
    drivefixture::SetSignature(plain, {9, 233});
    Entry(plain, 233)[3] = 3;
    Entry(plain, 233)[12] = 10;
    EXPECT_STREQ("Error", Shown(BuildIdentifyText(plain, true, SmartLimits()), 233));
}

TEST(SmartJudgement, SandForceAttributeOne) {
    const struct {
        uint8_t current;
        uint64_t raw;
        uint8_t threshold;
        const char* sandforce;
        const char* hardDisk;
    } cases[] = {
        {0, 0, 50, "OK", "OK"},            // nothing counted yet
        {0, 0x10000, 50, "OK", "OK"},      // raw bytes 0 and 1 are 0
        {0, 1, 50, "Error", "OK"},
        {40, 0x1234, 50, "Error", "OK"},   // a hard disk ignores the threshold of attribute 1
        {50, 0x1234, 50, "OK", "OK"},
        {40, 0x1234, 0, "OK", "OK"},
    };
    for (const auto& c : cases) {
        for (const char* set : {"ssd_sandforce", "hdd"}) {
            DriveScanRecord r = Scanned(set);
            uint8_t* e = Entry(r, 1);
            e[3] = c.current;
            e[12] = c.threshold;
            SetRaw(e, c.raw);
            const char* expected = std::string(set) == "hdd" ? c.hardDisk : c.sandforce;
            EXPECT_STREQ(expected, Shown(BuildIdentifyText(r, true, SmartLimits()), 1))
                << set << " " << int(c.current) << " " << c.raw << " " << int(c.threshold);
        }
    }
}

TEST(SmartText, FeaturesLineFromTheVersionWords) {
    const struct {
        uint16_t word80, word81;
        const char* line;  // null: no line
    } cases[] = {
        {0x01F0, 0x0029, "Features        :  ATA8-ACS(ATA8-ACS version 4)"},
        {0x01F0, 0x0000, "Features        :  ATA8-ACS"},
        {0x0070, 0x0000, "Features        :  ATA/ATAPI-6"},
        {0x00FE, 0x001D, "Features        :  ATA/ATAPI-7(ATA/ATAPI-7 published ANSI INCITS 397-2005.)"},
        {0x000E, 0x000A, "Features        :  ATA-3(ATA-3 published, ANSI X3.298-199x)"},
        {0x0FF0, 0x011B, "Features        :  ACS-4(ACS-3 Revision 4)"},
        {0x07F0, 0x0000, "Features        :  ACS-3"},
        {0x03F0, 0x0031, "Features        :  ACS-2(ACS-2 Revision 2)"},
        {0x0000, 0x0029, "Features        :  ATA8-ACS version 4"},
        {0xFFFF, 0x0107, "Features        :  ATA8-ACS version 2d"},
        {0x1000, 0x0000, nullptr},  // bit 12: no name
        {0x0001, 0x0000, nullptr},  // no bit from 1 to 14
        {0xFFFF, 0x0020, nullptr},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        SetWord(r, 80, c.word80);
        SetWord(r, 81, c.word81);
        const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(c.line ? c.line : "Temperature   :  37", lines[3]) << std::hex << c.word80;
    }
}

TEST(SmartText, InterfaceCodes) {
    const struct {
        uint16_t w63;
        uint8_t s76, u88;
        int code;
    } cases[] = {
        {0, 0x1E, 0x7F, 0}, {0, 0x0E, 0x7F, 12}, {0, 0x06, 0x7F, 11}, {0, 0x02, 0x7F, 10}, {0, 0x01, 0x7F, 9},
        {0, 0, 0x3F, 8},    {0, 0, 0x1F, 7},     {0, 0, 0x0F, 6},     {0, 0, 0x07, 5},     {0, 0, 0x03, 4},
        {0, 0, 0x01, 3},    {0x0407, 0, 0, 2},   {0x0007, 0, 0, 1},   {0, 0, 0x80, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, InterfaceSpeedCode(c.w63, c.s76, c.u88))
            << std::hex << c.w63 << " " << int(c.s76) << " " << int(c.u88);
}

TEST(SmartText, SelfTestWarning) {
    const struct {
        uint8_t status;
        const char* line;
    } cases[] = {{0x00, nullptr}, {0x2F, nullptr}, {0x30, "\rThere was an error in the previous self-test.0x3"},
                 {0x41, "\rThere was an error in the previous self-test.0x4"},
                 {0x7F, "\rThere was an error in the previous self-test.0x7"}, {0x80, nullptr}, {0xF0, nullptr}};
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        r.selfTestStatus = c.status;
        const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
        EXPECT_EQ(c.line ? c.line : "\tS.M.A.R.T. INFORMATION:", lines[7]) << std::hex << int(c.status);
        EXPECT_EQ(0, r.smartVerdict) << "the warning changes no verdict";
    }
    // The recorded drive whose last self-test failed.
    DriveScanRecord worn = Scanned("hdd_worn");
    const std::vector<std::string> lines = BuildIdentifyText(worn, true, SmartLimits());
    EXPECT_EQ("\rThere was an error in the previous self-test.0x4", lines[7]) << Joined(lines);
    EXPECT_EQ("\tS.M.A.R.T. INFORMATION:", lines[8]);
}

// A drive whose S.M.A.R.T. data could not be read: the identity, empty summary lines, the headings.
TEST(SmartText, NoAttributes) {
    DriveScanRecord r = Scanned("hdd");
    r.attributeCount = 0;
    r.smartVerdict = 3;
    const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
    const std::vector<std::string> expected = {
        "ModelName    :  QZLAB HD2000A-7K", "SerialNo        :  QZH4K7201931", "FirmwareVer   :  HA21",
        "Features        :  ATA8-ACS(ATA8-ACS version 4)", "", "", "", "\tS.M.A.R.T. INFORMATION:",
        "ID\tName\tCurrent\tWorst\tThreshold\tRaw Value",
    };
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(0, r.smartVerdict);
    // Empty identity fields print as an empty value.
    DriveScanRecord blank;
    const std::vector<std::string> empty = BuildIdentifyText(blank, true, SmartLimits());
    ASSERT_EQ(8u, empty.size());
    EXPECT_EQ("ModelName    :  ", empty[0]);
    EXPECT_EQ("SerialNo        :  ", empty[1]);
    EXPECT_EQ("FirmwareVer   :  ", empty[2]);
    EXPECT_EQ(0, blank.isSsd);
}

// Power-on hours in each unit the drives count in, from their recorded sectors.
TEST(SmartSummary, PowerOnHoursInEachUnit) {
    const struct {
        const char* set;
        const char* hours;
        const char* cycles;
    } cases[] = {
        {"hdd", "Power-On Hs :  11234", "Power Cycle   :  1398"},          // hours
        {"hdd_hitachi", "Power-On Hs :  3000", ""},                         // minutes
        {"hdd_samsung", "Power-On Hs :  20000", ""},                        // half-minutes
        {"hdd_fujitsu", "Power-On Hs :  2750", ""},                         // seconds
        {"ssd_plextor", "Power-On Hs :  800", ""},                          // ten-minute units
        {"ssd_intel", "Power-On Hs :  1500", ""},                           // hours from an offset
        {"ssd_code3", "Power-On Hs :  4660", "Power Cycle   :  300"},       // worst x 256 + current
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned(c.set);
        const std::vector<std::string> lines = BuildIdentifyText(r, true, SmartLimits());
        const std::string all = Joined(lines);
        EXPECT_NE(std::string::npos, all.find(std::string("|") + c.hours + "|")) << c.set << ": " << all;
        if (*c.cycles) {
            EXPECT_NE(std::string::npos, all.find(std::string("|") + c.cycles + "|")) << c.set;
        }
    }
}

// A count in hours from 0xDA000 on counts from an offset; below the offset it is no count (the
// difference is signed) and the line stays empty.
TEST(SmartSummary, PowerOnCountFromAnOffset) {
    const struct {
        uint64_t raw;
        const char* line;
    } cases[] = {
        {0xD9FFF, "Power-On Hs :  892927"},
        {0xDA000, ""},                          // 892928 - 894803 < 0
        {894803, ""},
        {894803 + 42, "Power-On Hs :  42"},
        {0x1000000 + 894803 + 7, "Power-On Hs :  7"},  // raw byte 3 is not counted
        {0, ""},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        SetRaw(Entry(r, 9), c.raw);
        EXPECT_EQ(c.line, BuildIdentifyText(r, true, SmartLimits())[6]) << c.raw;
    }
}

TEST(SmartSummary, Temperature) {
    // 190 reports 41 and 194 nothing: 41 stays.
    DriveScanRecord worn = Scanned("hdd_worn");
    EXPECT_EQ("Temperature   :  41", BuildIdentifyText(worn, true, SmartLimits())[4]);
    // ADATA with firmware 3.4.6 counts in halves.
    DriveScanRecord adata = Scanned("ssd_adata");
    EXPECT_EQ("Temperature   :  30", BuildIdentifyText(adata, true, SmartLimits())[4]);
    SetFirmware(adata, "3.4.7");
    EXPECT_EQ("Temperature   :  60", BuildIdentifyText(adata, true, SmartLimits())[4]);
    const struct {
        const char* model;
        uint64_t raw194;
        const char* line;
    } cases[] = {
        {"QZLAB HD2000A-7K", 37, "Temperature   :  37"},
        {"QZLAB HD2000A-7K", 0x2D00000025, "Temperature   :  37"},  // only raw byte 0
        {"QZLAB HD2000A-7K", 99, "Temperature   :  99"},
        {"QZLAB HD2000A-7K", 100, ""},
        {"QZLAB HD2000A-7K", 0, ""},
        {"SAMSUNG SV0802N", 0x015E, "Temperature   :  35"},        // tenths of a degree
        {"SAMSUNG SV0802N", 0x00FA, "Temperature   :  25"},
        {"SAMSUNG SV0802N", 0x0046, "Temperature   :  70"},        // 70 is degrees
        {"SAMSUNG SP2504C", 0x015E, "Temperature   :  94"},
    };
    for (const auto& c : cases) {
        DriveScanRecord r = Scanned("hdd");
        SetModel(r, c.model);
        SetRaw(Entry(r, 194), c.raw194);
        EXPECT_EQ(c.line, BuildIdentifyText(r, true, SmartLimits())[4]) << c.model << " " << c.raw194;
    }
}

TEST(SmartText, TrimmingAndDots) {
    const struct {
        const char* field;
        size_t length;
        const char* trimmed;
    } cases[] = {
        {"  QZLAB  HD  ", 13, "QZLAB  HD"}, {"ABCDEFGH", 8, "ABCDEFGH"}, {"ABCDEFGHIJ", 8, "ABCDEFGH"},
        {"        ", 8, ""},                 {"\0ABC", 4, ""},            {"AB\0CD", 5, "AB"},
        {"\x01\xA0X\xFF", 4, "X"},           {"\xB1\xB2", 2, ""},          {"A\xB1 B", 4, "A\xB1 B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trimmed, TrimIdentifyField(reinterpret_cast<const uint8_t*>(c.field), c.length)) << c.field;
    std::string firmware = "1.0.3.";
    EXPECT_EQ(3, RemoveDots(firmware));
    EXPECT_EQ("103", firmware);
    EXPECT_STREQ("ACS-3 Revision 4", MinorVersionName(283));
    EXPECT_EQ(nullptr, MinorVersionName(32));
    EXPECT_EQ(nullptr, MinorVersionName(0));
}

}  // namespace
