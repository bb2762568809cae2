// The device test's rules: which devices the bus-device module lists, how the test counts them,
// the option masks, and the recorded device lists of the module's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devicerules.h"

namespace {

// DeviceState holds the status result, the status bits, the problem number and the driver result.
// A failed status query always lists the device with that result and problem 0. Otherwise the
// device is listed when bit 0x400 is set or the problem number is nonzero. A listed device takes
// the driver result as its status only when that result is 13 or 37, so 3 gives 0. A started
// device stays unlisted even with driver result 37.
TEST(DeviceRules, WhichDevicesAreListedAndHow) {
    struct {
        const char* what;
        DeviceState state;
        bool listed;
        int status;
        int problem;
    } cases[] = {
        {"started device", {0, 0x0180200A, 0, 0}, false, 0, 0},
        {"started device whose driver key is missing", {0, 0x0180200A, 0, 37}, false, 0, 0},
        {"disabled", {0, 0x01802400, 22, 0}, true, 0, 22},
        {"cannot start", {0, 0x01802400, 10, 0}, true, 0, 10},
        {"no driver installed", {0, 0x01802400, 28, 37}, true, 37, 28},
        {"gone while asked", {0, 0x01802400, 24, 13}, true, 13, 24},
        {"driver query failed otherwise", {0, 0x01802400, 28, 3}, true, 0, 28},
        {"problem flag without a number", {0, 0x400, 0, 0}, true, 0, 0},
        {"problem number without the flag", {0, 0x0A, 31, 0}, true, 0, 31},
        {"status query failed", {13, 0, 0, 0}, true, 13, 0},
        {"status query failed otherwise", {5, 0x0A, 7, 37}, true, 5, 0},
    };
    for (const auto& c : cases) {
        ListedDevice d = ListDevice(c.state);
        EXPECT_EQ(c.listed, d.listed) << c.what;
        EXPECT_EQ(c.status, d.status) << c.what;
        EXPECT_EQ(c.problem, d.problem) << c.what;
    }
}

// A status of 13 or 37 means not installed whatever the problem; any other nonzero status means
// the query failed; with status 0, problem 22 means disabled and every other problem means failed.
// Failed and query failures both go to the third count.
TEST(DeviceRules, EveryListedDeviceCountsOnce) {
    struct {
        int status;
        int problem;
        DeviceCondition condition;
        DeviceCounts counts;
    } cases[] = {
        {0, 22, DeviceCondition::Disabled, {1, 0, 0}},
        {0, 10, DeviceCondition::Failed, {0, 0, 1}},
        {0, 0, DeviceCondition::Failed, {0, 0, 1}},  // listed without a problem: unknown
        {13, 0, DeviceCondition::NotInstalled, {0, 1, 0}},
        {37, 28, DeviceCondition::NotInstalled, {0, 1, 0}},
        {37, 22, DeviceCondition::NotInstalled, {0, 1, 0}},  // the status decides first
        {5, 22, DeviceCondition::QueryFailed, {0, 0, 1}},
        {-1, 0, DeviceCondition::QueryFailed, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.condition, ClassifyDevice(c.status, c.problem)) << c.status << "/" << c.problem;
        // A fresh DeviceCounts for each case, so the single increment shows alone.
        DeviceCounts counts;
        CountDevice(ClassifyDevice(c.status, c.problem), counts);
        EXPECT_EQ(c.counts, counts) << c.status << "/" << c.problem;
    }
}

TEST(DeviceRules, OptionMasks) {
    // Distinct numbers, so each case shows which slot a mask kept.
    const DeviceCounts all{2, 3, 4};
    struct {
        const wchar_t* option;
        DeviceCounts left;
    } cases[] = {
        {L"/m0", {0, 0, 0}},
        {L"/m1", {2, 3, 0}},
        {L"/m2", {0, 3, 0}},
        {L"/m3", {2, 0, 0}},
        {L"", {2, 3, 4}},
        {L"/m1 ", {2, 3, 4}},  // the whole option must match
        {L"/M1", {2, 3, 4}},   // case counts
        {L"/m4", {2, 3, 4}},
        {L" /m0", {2, 3, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.left, MaskDeviceCounts(all, c.option)) << c.option;
}

TEST(DeviceRules, PassesWhenTheCountsLeftAreZero) {
    // Passes only when every count left is zero.
    EXPECT_TRUE(DeviceCountsPass({0, 0, 0}));
    EXPECT_FALSE(DeviceCountsPass({1, 0, 0}));
    EXPECT_FALSE(DeviceCountsPass({0, 1, 0}));
    EXPECT_FALSE(DeviceCountsPass({0, 0, 1}));
    // One disabled device: "/m2" masks it, "/m1" does not.
    EXPECT_TRUE(DeviceCountsPass(MaskDeviceCounts({1, 0, 0}, L"/m2")));
    EXPECT_FALSE(DeviceCountsPass(MaskDeviceCounts({1, 0, 0}, L"/m1")));
}

// Comment and blank lines are skipped, and CRLF and LF line ends both work. The bits are hex with
// either 0x or 0X. A "-" class gives an empty GUID. The name is the rest of the line with trailing
// spaces trimmed and inner spaces kept, and a last line without a line end still counts.
TEST(RecordedDevices, LinesAndFields) {
    const std::string text =
        "# status bits problem driver class name\r\n"
        "0 0x01802400 22 0 {4d36e972-e325-11ce-bfc1-08002be10318} Ethernet  Adapter (2)  \r\n"
        "\r\n"
        "13 0 0 0 - Bluetooth Device\n"
        "0 0X0180200A 0 0 {4D36E968-E325-11CE-BFC1-08002BE10318} Display";
    auto d = ParseRecordedDevices(text);
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(0, d[0].state.statusResult);
    EXPECT_EQ(0x01802400u, d[0].state.statusBits);
    EXPECT_EQ(22, d[0].state.problem);
    EXPECT_EQ(0, d[0].state.driverResult);
    EXPECT_EQ("{4d36e972-e325-11ce-bfc1-08002be10318}", d[0].classGuid);
    EXPECT_EQ("Ethernet  Adapter (2)", d[0].name);
    EXPECT_EQ(13, d[1].state.statusResult);
    EXPECT_EQ("", d[1].classGuid);
    EXPECT_EQ("Bluetooth Device", d[1].name);
    EXPECT_EQ(0x0180200Au, d[2].state.statusBits);
    EXPECT_EQ("Display", d[2].name);
}

// Each malformed line is dropped on its own while the one good line survives.
TEST(RecordedDevices, LinesOfAnotherShapeAreSkipped) {
    const std::string text =
        "0 0 22 0 - \n"                                         // no name
        "0 0 22 - Name\n"                                       // a field short
        "0 0 22 0 {4d36e972} Name\n"                            // not a GUID
        "0 0 22 0 {4d36e972-e325-11ce-bfc1-08002be1031g} Name\n"
        "0 0x100000000 22 0 - Name\n"                           // more than 32 bits
        "0 0x 22 0 - Name\n"
        "0 12a 22 0 - Name\n"
        "-1 0 22 0 - Name\n"
        "0 0 22 0 - Tab\tinside\n"                              // control characters
        "0 0 4294967295 0 - Widest\n";
    auto d = ParseRecordedDevices(text);
    ASSERT_EQ(1u, d.size());
    EXPECT_EQ(-1, d[0].state.problem);  // 32 bits as they stand
    EXPECT_EQ("Widest", d[0].name);
}

// 300 lines are cut to kMaxRecordedDevices entries, and a 1000-byte name is cut to
// kMaxDeviceNameBytes. Empty text and text of only NUL bytes give no devices.
TEST(RecordedDevices, LimitsOfTheList) {
    std::string many;
    for (int i = 0; i < 300; ++i) many += "0 0 22 0 - Device " + std::to_string(i) + "\n";
    EXPECT_EQ(kMaxRecordedDevices, ParseRecordedDevices(many).size());
    auto d = ParseRecordedDevices("0 0 22 0 - " + std::string(1000, 'n'));
    ASSERT_EQ(1u, d.size());
    EXPECT_EQ(kMaxDeviceNameBytes, d[0].name.size());
    EXPECT_TRUE(ParseRecordedDevices("").empty());
    EXPECT_TRUE(ParseRecordedDevices(std::string("\0\0\0", 3)).empty());
}

// "fail classdevs <error>" records a failure to open the set, and "fail enum <index> <error>" a
// failure at a member. Fields may be split by runs of spaces or tabs, numbers may be decimal or
// hex, and device lines may stand between them. Lines with missing or extra fields, another kind,
// capitals, a "#", a negative index or a value wider than 32 bits are skipped.
TEST(RecordedDevices, ScanFailures) {
    struct {
        const char* what;
        std::string text;
        bool openFails;
        uint32_t openError;
        bool enumFails;
        uint32_t enumIndex, enumError;
    } cases[] = {
        {"none", "0 0x400 22 0 - Disabled\n", false, 0, false, 0, 0},
        {"the set cannot be opened", "fail classdevs 5\r\n", true, 5, false, 0, 0},
        {"the walk fails at a member", "# walk\nfail enum 3 0x3E6\n", false, 0, true, 3, 0x3E6},
        {"both, beside devices", "0 0x400 22 0 - A\nfail  enum\t0 13\nfail classdevs 87", true, 87, true, 0, 13},
        {"the first of each kind counts", "fail enum 1 13\nfail enum 2 87\nfail classdevs 6\nfail classdevs 8\n",
         true, 6, true, 1, 13},
        {"other shapes are skipped",
         "fail classdevs\nfail classdevs x\nfail classdevs 5 6\nfail enum 3\nfail open 5\nFAIL classdevs 5\n"
         "#fail classdevs 5\nfail enum -1 5\nfail classdevs 0x100000000\n",
         false, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const RecordedScanFailures f = ParseRecordedScanFailures(c.text);
        EXPECT_EQ(c.openFails, f.openFails) << c.what;
        EXPECT_EQ(c.openError, f.openError) << c.what;
        EXPECT_EQ(c.enumFails, f.enumFails) << c.what;
        EXPECT_EQ(c.enumIndex, f.enumIndex) << c.what;
        EXPECT_EQ(c.enumError, f.enumError) << c.what;
    }
    // A failure line is no device.
    EXPECT_TRUE(ParseRecordedDevices("fail classdevs 5\nfail enum 0 13\n").empty());
}

}  // namespace
