// Reading the result block of a started program, and the rules of its start and end.
#include <gtest/gtest.h>

#include <vector>

#include "core/launchrules.h"
#include "core/sharedecode.h"

namespace {

const int kHidden[kMaxLights] = {5, 5, 5, 5, 5, 5, 5, 5};

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;  // the block's first bytes; the rest are 0
    const wchar_t* type;
    int lightCount;
    int state;
    std::vector<int> lights;  // the first lightCount lights after decoding
    std::vector<std::wstring> lines;
};

// Short names for the table below.
using D = DecodeCase;
const int kP = LIGHT_PASS, kF = LIGHT_FAIL, kN = LIGHT_NONE, kC = LIGHT_CAUTION;

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, StateLightsAndLines) {
    const DecodeCase& c = GetParam();
    uint8_t block[17] = {};
    for (size_t i = 0; i < c.bytes.size(); ++i) block[i] = c.bytes[i];
    ShareDecodeResult r = DecodeShareBlock(block, sizeof(block), c.type, c.lightCount, kHidden);
    EXPECT_EQ(c.state, r.state);
    EXPECT_EQ(c.lines, r.lines);
    for (int i = 0; i < kMaxLights; ++i) {
        int expected = i < static_cast<int>(c.lights.size()) ? c.lights[static_cast<size_t>(i)] : LIGHT_HIDDEN;
        EXPECT_EQ(expected, r.lights[i]) << "light " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ResultBlock, Decode,
    ::testing::Values(
        // Disk tester, one drive, everything passed.
        D{"DiskRunPassed", {0x19, 0xC7}, L"tHDD", 1, ITEM_PASS, {kP}, {L"  status 1:1:0", L"  Drv 0:PASS"}},
        // Memory tester that passed.
        D{"MemoryRunPassed", {0x18, 0x00}, L"tMEMORY", 8, ITEM_PASS, {5, 5, 5, 5, 5, 5, 5, 5}, {L"  status 1:1:0"}},
        // The marker left: nothing written. Every light below the count goes back to 0.
        D{"MarkerLeft", {'Q', 'Z'}, L"tHDD", 3, ITEM_BREAK, {0, 0, 0}, {L"  status Break"}},
        D{"MarkerLeftOtherType", {'Q', 'Z', 0x17}, L"tCPU", 2, ITEM_BREAK, {0, 0}, {L"  status Break"}},
        // Bit 3 clear: no result present.
        D{"NoResultBit", {0x10}, L"tCPU", 0, ITEM_BREAK, {}, {L"  status 0:1:0"}},
        D{"NoResultBitWithSmartError", {0x90}, L"tCPU", 0, ITEM_BREAK, {}, {L"  status 0:1:2"}},
        // Result present, but the read test failed or S.M.A.R.T. reported something.
        D{"ReadTestFailed", {0x09}, L"tCPU", 0, ITEM_FAIL, {}, {L"  status 1:0:0"}},
        D{"SmartCaution", {0x59}, L"tCPU", 0, ITEM_FAIL, {}, {L"  status 1:1:1"}},
        D{"SmartCautionNoCount", {0x58}, L"tCPU", 0, ITEM_FAIL, {}, {L"  status 1:1:1"}},
        D{"BitsFourAndFiveBoth", {0x29}, L"tCPU", 0, ITEM_FAIL, {}, {L"  status 1:2:0"}},
        D{"BothSmartStates", {0xF8}, L"tCPU", 0, ITEM_FAIL, {}, {L"  status 1:3:3"}},
        // Drives 0 and 2 passed, drive 1 not tested.
        D{"TwoOfThreeDrives", {0x18, 0xC7, 0x00, 0xC7}, L"tHDD", 3, ITEM_PASS, {kP, kN, kP},
          {L"  status 1:1:0", L"  Drv 0:PASS", L"  Drv 2:PASS"}},
        // Tested, read result 1, S.M.A.R.T. caution, file test not passed: the FAIL line wins.
        D{"CautionAndFileTestFailed", {0x19, 0x17}, L"tHDD", 1, ITEM_PASS, {kF}, {L"  status 1:1:0", L"  Drv 0:FAIL"}},
        // Caution alone (read and file tests passed).
        D{"CautionOnly", {0x59, 0xD7}, L"tHDD", 1, ITEM_FAIL, {kC}, {L"  status 1:1:1", L"  Drv 0:Caution"}},
        // S.M.A.R.T. error of the drive, and a read result of 0.
        D{"SmartErrorDrive", {0x99, 0xE7}, L"tHDD", 1, ITEM_FAIL, {kF}, {L"  status 1:1:2", L"  Drv 0:FAIL"}},
        D{"ReadResultZero", {0x09, 0xC3}, L"tHDD", 1, ITEM_FAIL, {kF}, {L"  status 1:0:0", L"  Drv 0:FAIL"}},
        // Caution and Error at once (bits 4-5 = 11): the Error bit fails the drive, in either
        // drive slot and whatever its read and file tests said.
        D{"SmartCautionAndErrorDrive", {0xD9, 0xF7}, L"tHDD", 1, ITEM_FAIL, {kF}, {L"  status 1:1:3", L"  Drv 0:FAIL"}},
        D{"SmartCautionAndErrorSecondDrive", {0xDA, 0xC7, 0xF7}, L"tHDD", 2, ITEM_FAIL, {kP, kF},
          {L"  status 1:1:3", L"  Drv 0:PASS", L"  Drv 1:FAIL"}},
        // The light count limits the drives read; more than 8 counts as 8.
        D{"LightCountLimits", {0x18, 0xC7, 0xC7}, L"tHDD", 1, ITEM_PASS, {kP}, {L"  status 1:1:0", L"  Drv 0:PASS"}},
        D{"LightCountAboveEight", {0x18, 0, 0, 0, 0, 0, 0, 0, 0xC7, 0xC7}, L"tHDD", 12, ITEM_PASS,
          {0, 0, 0, 0, 0, 0, 0, 1}, {L"  status 1:1:0", L"  Drv 7:PASS"}},
        // Only exactly "tHDD" reads drives.
        D{"TypeMustMatchExactly", {0x18, 0xC7}, L"tHDD2", 1, ITEM_PASS, {5}, {L"  status 1:1:0"}},
        // Ports: tested and failed (bits 5, 6), tested and passed, not tested. No log lines.
        D{"ComPorts", {0x18, 0x22, 0x42, 0x03, 0x01}, L"tCOM", 4, ITEM_PASS, {kF, kF, kP, kN}, {L"  status 1:1:0"}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeEdges, ShortOrMissingBytesCountAsZero) {
    uint8_t one[1] = {0x18};
    ShareDecodeResult r = DecodeShareBlock(one, 1, L"tHDD", 2, kHidden);
    EXPECT_EQ(ITEM_PASS, r.state);
    EXPECT_EQ(LIGHT_NONE, r.lights[0]);
    EXPECT_EQ(LIGHT_NONE, r.lights[1]);
    r = DecodeShareBlock(nullptr, 0, L"tCPU", 8, kHidden);
    EXPECT_EQ(ITEM_BREAK, r.state);
    EXPECT_EQ(std::vector<std::wstring>{L"  status 0:0:0"}, r.lines);
}

TEST(ShareBytes, HexLineOfTheWholeBlock) {
    uint8_t marker[17] = {'Q', 'Z'};
    EXPECT_EQ(L"51 5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [5a51]", FormatShareBytes(marker, 17));
    uint8_t run[17] = {0x19, 0xC7, 0, 0xC7};
    run[16] = 0xFF;
    EXPECT_EQ(L"19 c7 00 c7 00 00 00 00 00 00 00 00 00 00 00 00 ff [c719]", FormatShareBytes(run, 17));
    uint8_t zero[17] = {};
    EXPECT_EQ(L"00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [0]", FormatShareBytes(zero, 17));
}

TEST(LaunchFile, KindFromTheFirstExtensionAtTheEnd) {
    struct {
        const wchar_t* path;
        LaunchKind kind;
    } cases[] = {
        {L"C:\\tools\\fix.reg", LaunchKind::Registry},
        {L"fix.Reg", LaunchKind::Registry},
        {L"C:\\X.REG\\SETUP.REG", LaunchKind::Plain},  // the first ".REG" is not at the end
        {L"C:\\X.INF\\fix.reg", LaunchKind::Registry},
        {L"D:\\drv\\net.inf", LaunchKind::Driver},
        {L"D:\\a.inf.inf", LaunchKind::Plain},
        {L"setup.registry", LaunchKind::Plain},
        {L"tool.exe", LaunchKind::Plain},
        {L".REG", LaunchKind::Registry},
        {L"", LaunchKind::Plain},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kind, ClassifyLaunchFile(c.path)) << c.path;
}

TEST(Watch, ElapsedMinutesAndTimeout) {
    EXPECT_EQ(0, ElapsedMinutes(1000, 60999));
    EXPECT_EQ(1, ElapsedMinutes(1000, 61000));
    EXPECT_EQ(2, ElapsedMinutes(0xFFFFF000u, 0xFFFFF000u + 150000u));  // across the wrap of the tick count
    EXPECT_FALSE(TimeoutReached(0, 500));
    EXPECT_FALSE(TimeoutReached(-1, 0));  // a negative time-out from a script is none
    EXPECT_FALSE(TimeoutReached(1, 0));
    EXPECT_TRUE(TimeoutReached(1, 1));
    EXPECT_TRUE(TimeoutReached(3, 7));
}

TEST(Watch, StateOfAnEndedProgram) {
    struct {
        const char* what;
        int decoded;
        const wchar_t* type;
        uint32_t exitCode;
        int askResult;
        bool stopped;
        int answer;
        int state;
    } cases[] = {
        {"block decides", ITEM_FAIL, L"tCPU", 0, 0, false, 0, ITEM_FAIL},
        {"block Break stays", ITEM_BREAK, L"tCPU", 0, 3, false, 0, ITEM_BREAK},
        {"tEXT exit 0", ITEM_BREAK, L"tEXT", 0, 0, false, 0, ITEM_PASS},
        {"tEXT exit 1", ITEM_PASS, L"tEXT", 1, 0, false, 0, ITEM_FAIL},
        {"tEXT anywhere", ITEM_BREAK, L"xtEXTy", 0, 0, false, 0, ITEM_PASS},
        {"ask 2", ITEM_FAIL, L"tEXT", 7, 2, false, 0, ITEM_PASS},
        {"ask 1 no problem", ITEM_FAIL, L"tCPU", 0, 1, false, 1, ITEM_PASS},
        {"ask 1 problem", ITEM_PASS, L"tCPU", 0, 1, false, 0, ITEM_FAIL},
        {"ask 1 closed", ITEM_PASS, L"tCPU", 0, 1, false, 2, ITEM_FAIL},
        {"stopped tEXT", ITEM_BREAK, L"tEXT", 0, 0, true, 0, ITEM_BREAK},
        {"stopped ask 2", ITEM_BREAK, L"tEXT", 0, 2, true, 0, ITEM_BREAK},
        {"stopped ask 1", ITEM_PASS, L"tCPU", 0, 1, true, 1, ITEM_BREAK},
        {"stopped block fail", ITEM_FAIL, L"tHDD", 0, 0, true, 0, ITEM_BREAK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, ProgramEndState(c.decoded, c.type, c.exitCode, c.askResult, c.stopped, c.answer)) << c.what;
    EXPECT_TRUE(AsksPassFail(1, false));
    EXPECT_FALSE(AsksPassFail(1, true));
    EXPECT_FALSE(AsksPassFail(2, false));
}

}  // namespace
