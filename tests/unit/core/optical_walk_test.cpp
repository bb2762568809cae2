// The optical drive test's walk over recorded drives (testkit/recorded_optical.h): what each kind of
// drive and medium makes of the result, the run log, the texts, the tray and the reads; and the
// decoders of the drives' answers, each answer placed right before a page that may not be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/optical_walk.h"
#include "testkit/recorded_optical.h"
#include "testkit/smbios_fixture.h"

namespace {

using smbios_fixture::Bytes;
using smbios_fixture::GuardedBytes;
using testkit::RecordedDvdWriter;
using testkit::RecordedFixedDisk;
using testkit::RecordedOpticalDrive;
using testkit::RecordedOpticalDrives;

// The window's side: notes the log, the texts as last shown and the pauses; answers the medium
// requests in turn (Retry true, Cancel false; Cancel once they run out).
class RecordingHost : public OpticalHost {
public:
    std::vector<std::wstring> log;
    std::vector<std::wstring> debug;
    std::wstring mainText, driveText;
    uint64_t pausedMs = 0;
    std::vector<bool> answers;
    int asked = 0;
    // The window goes after this many pauses, or once this many texts were shown (-1: never).
    int stopAfterPauses = -1;
    int stopAfterShows = -1;

    void Log(const std::wstring& line) override { log.push_back(line); }
    void DebugLog(const std::wstring& line) override { debug.push_back(line); }
    void Show(const std::wstring& m, const std::wstring& d) override {
        mainText = m;
        driveText = d;
        ++shows_;
    }
    bool Pause(uint32_t ms) override {
        if (Stopping()) return false;
        pausedMs += ms;
        ++pauses_;
        return !Stopping();
    }
    bool Stopping() override {
        return (stopAfterPauses >= 0 && pauses_ >= stopAfterPauses) || (stopAfterShows >= 0 && shows_ >= stopAfterShows);
    }
    bool AskForMedium() override {
        const bool retry = asked < static_cast<int>(answers.size()) && answers[asked];
        ++asked;
        return retry;
    }

private:
    int pauses_ = 0;
    int shows_ = 0;
};

OpticalTexts Texts() {
    OpticalTexts t;
    t.title = L"ODD Test";
    t.notFound = L"ODD not found";
    t.cdDrive = L"CD Drive was detected\n";
    t.dvdDrive = L"DVD Drive was detected\n";
    t.openDoor = L"*Open door at the end of test\n";
    t.readMedia = L"Read media";
    t.passed = L"Passed\n";
    t.failed = L"Failed\n";
    return t;
}

const wchar_t kStart[] = L"Start ODD test";
const wchar_t kFinish[] = L"  Finish ODD test";
const wchar_t kFoundD[] = L"  D: DVDRAM GUD1N found";
const wchar_t kReadTest[] = L"  Media Read test";
const wchar_t kPassed[] = L"  Test Passed";

RecordedOpticalDrive CdDrive(const std::wstring& root, uint32_t blocks) {
    RecordedOpticalDrive d = RecordedDvdWriter(root, blocks);
    d.mediaTypes = testkit::OpticalMediaTypes(0x02);
    return d;
}

struct WalkCase {
    const char* name;
    std::vector<RecordedOpticalDrive> drives;
    bool listed;
    int readCount;
    bool eject;
    std::vector<bool> answers;
    // Expected:
    int code;
    int examined;
    std::vector<std::wstring> log;
    std::wstring mainText;
    std::wstring driveText;
    std::vector<std::string> requests;
    int asked;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

RecordedOpticalDrive WithBadBlocks(RecordedOpticalDrive d, std::set<uint32_t> bad) {
    d.badBlocks = bad;
    return d;
}
RecordedOpticalDrive Unopened(RecordedOpticalDrive d) {
    d.opens = false;
    return d;
}
RecordedOpticalDrive InsertedWhenOpened(RecordedOpticalDrive d, uint32_t blocks) {
    d.blocksInsertedWhenOpened = blocks;
    return d;
}
RecordedOpticalDrive TypesRefused(RecordedOpticalDrive d) {
    d.typesMedia = false;
    return d;
}
// The product-id offset points beyond the answer, the device type is none of CD or DVD.
RecordedOpticalDrive OddAnswers(RecordedOpticalDrive d) {
    d.descriptor[16] = 0x88;
    d.descriptor[17] = 0x13;
    d.mediaTypes = testkit::OpticalMediaTypes(0x07);
    return d;
}

const std::string kOpenD = "open \\\\.\\D:";
const std::string kOpenE = "open \\\\.\\E:";
const std::vector<std::string> kProbe = {"property", "media types", "load", "read x1"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const WalkCase kWalkCases[] = {
    {"no drive list", {}, false, 100, false, {},
     1, 0, {kStart, L"  Drive Not found"}, L"ODD not found", L"", {}, 0},
    // A machine where no optical drive was examined fails; the list was walked to its end.
    {"no optical drive", {RecordedFixedDisk(L"C:\\")}, true, 100, false, {},
     1, 0, {kStart, L"  Drive Not found", kFinish}, L"ODD not found", L"", {}, 0},
    {"an optical letter that cannot be opened", {RecordedFixedDisk(L"C:\\"), Unopened(RecordedDvdWriter(L"D:\\", 11))},
     true, 100, false, {},
     1, 0, {kStart, L"  Drive Not found", kFinish}, L"ODD not found", L"", {"open \\\\.\\D: failed"}, 0},
    // The probe's block, then count x 10 blocks.
    {"a DVD drive with a medium", {RecordedFixedDisk(L"C:\\"), RecordedDvdWriter(L"D:\\", 11)}, true, 1, false, {},
     0, 1, {kStart, kFoundD, kReadTest, kPassed, kFinish}, L"DVD Drive was detected\nRead mediaPassed\n",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"load", "online", "read x10", "close"}}), 0},
    {"a CD drive whose tray opens at the end", {CdDrive(L"D:\\", 21)}, true, 2, true, {},
     0, 1, {kStart, kFoundD, kReadTest, kPassed, L"  Door open", kFinish},
     L"CD Drive was detected\n*Open door at the end of test\nRead mediaPassed\n", L"D: DVDRAM GUD1N",
     Join({{kOpenD}, kProbe, {"load", "online", "read x20", "eject", "close"}}), 0},
    // The tray opens for the medium; Cancel ends the test there, without its last line.
    {"no medium, the user cancels", {RecordedDvdWriter(L"D:\\", 0), RecordedDvdWriter(L"E:\\", 11)}, true, 1, false,
     {false},
     2, 1, {kStart, kFoundD, kReadTest, L"  No Media found"}, L"DVD Drive was detected\nRead media",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"eject", "close"}}), 1},
    {"no medium, one put in, Retry", {InsertedWhenOpened(RecordedDvdWriter(L"D:\\", 0), 11)}, true, 1, false, {true},
     0, 1, {kStart, kFoundD, kReadTest, kPassed, kFinish}, L"DVD Drive was detected\nRead mediaPassed\n",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"eject", "load", "online", "read x10", "close"}}), 1},
    // Retry reads without asking again.
    {"no medium, Retry on an empty tray", {RecordedDvdWriter(L"D:\\", 0)}, true, 1, false, {true, true},
     1, 1, {kStart, kFoundD, kReadTest, L"  Media Read error", kFinish}, L"DVD Drive was detected\nRead mediaFailed\n",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"eject", "load", "online", "read x10", "close"}}), 1},
    // One log line for the drive, and the reads go on to the end of the count.
    {"a medium with two blocks that fail", {WithBadBlocks(RecordedDvdWriter(L"D:\\", 11), {3, 7})}, true, 1, false, {},
     1, 1, {kStart, kFoundD, kReadTest, L"  Media Read error", kFinish}, L"DVD Drive was detected\nRead mediaFailed\n",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"load", "online", "read x10", "close"}}), 0},
    // A refused media-types query fails the test; the read test still runs and its line says passed.
    {"media types refused", {TypesRefused(RecordedDvdWriter(L"D:\\", 11))}, true, 1, false, {},
     1, 1, {kStart, kFoundD, kReadTest, kPassed, kFinish}, L"ODD TestRead mediaPassed\n", L"D: DVDRAM GUD1N",
     Join({{kOpenD}, kProbe, {"load", "online", "read x10", "close"}}), 0},
    // Count 0: only the first optical drive, no read test, the result of its media-types query.
    {"count 0", {RecordedDvdWriter(L"D:\\", 11), RecordedDvdWriter(L"E:\\", 11)}, true, 0, false, {},
     0, 1, {kStart, kFoundD}, L"DVD Drive was detected\n", L"D: DVDRAM GUD1N",
     {kOpenD, "property", "media types", "close"}, 0},
    {"count 0, media types refused", {TypesRefused(RecordedDvdWriter(L"D:\\", 11))}, true, 0, false, {},
     1, 1, {kStart, kFoundD}, L"ODD Test", L"D: DVDRAM GUD1N", {kOpenD, "property", "media types", "close"}, 0},
    // A negative count: the probe and the request, then no block is read.
    {"a negative count", {RecordedDvdWriter(L"D:\\", 0)}, true, -3, false, {true},
     0, 1, {kStart, kFoundD, kReadTest, kPassed, kFinish}, L"DVD Drive was detected\nRead mediaPassed\n",
     L"D: DVDRAM GUD1N", Join({{kOpenD}, kProbe, {"eject", "load", "online", "close"}}), 1},
    // Both drives are tested; the first one's failure stands.
    {"two drives, the first fails", {WithBadBlocks(RecordedDvdWriter(L"D:\\", 11), {1}), CdDrive(L"E:\\", 11)}, true,
     1, false, {},
     1, 2,
     {kStart, kFoundD, kReadTest, L"  Media Read error", L"  E: DVDRAM GUD1N found", kReadTest, kPassed, kFinish},
     L"CD Drive was detected\nRead mediaPassed\n", L"E: DVDRAM GUD1N",
     Join({{kOpenD}, kProbe, {"load", "online", "read x10", "close", kOpenE}, kProbe,
           {"load", "online", "read x10", "close"}}),
     0},
    // A product-id offset beyond the answer gives no name; a kind of device that is neither CD nor
    // DVD leaves the text.
    {"a product offset beyond the answer, another device type", {OddAnswers(RecordedDvdWriter(L"D:\\", 11))}, true, 1,
     false, {},
     0, 1, {kStart, L"  D:  found", kReadTest, kPassed, kFinish}, L"ODD TestRead mediaPassed\n", L"D: ",
     Join({{kOpenD}, kProbe, {"load", "online", "read x10", "close"}}), 0},
};

class OpticalWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(OpticalWalk, DecisionTable) {
    const WalkCase& c = GetParam();
    RecordedOpticalDrives drives;
    drives.listed = c.listed;
    drives.drives = c.drives;
    RecordingHost host;
    host.answers = c.answers;
    OpticalSettings settings;
    settings.readCount = c.readCount;
    settings.eject = c.eject;
    const OpticalWalkResult r = WalkOpticalDrives(drives, host, Texts(), settings);
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.examined, r.examined);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(c.log, host.log);
    EXPECT_EQ(c.mainText, host.mainText);
    EXPECT_EQ(c.driveText, host.driveText);
    EXPECT_EQ(c.requests, drives.requests);
    EXPECT_EQ(c.asked, host.asked);
}

std::string CaseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Recorded, OpticalWalk, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return CaseName(info.param.name); });

// The debug log names each optical drive's device path; the pauses are those of the walk: 1 s after
// the title, 3 s after the media kind, 1 s after closing the tray, 1 s after bringing the volume
// online, 3 s after the medium request's Retry and 3 s at the end.
TEST(OpticalWalkPacing, DebugLinesAndPauses) {
    RecordedOpticalDrives drives;
    drives.drives = {RecordedFixedDisk(L"C:\\"), InsertedWhenOpened(RecordedDvdWriter(L"D:\\", 0), 11),
                     RecordedDvdWriter(L"E:\\", 11)};
    RecordingHost host;
    host.answers = {true};
    OpticalSettings settings;
    settings.readCount = 1;
    EXPECT_EQ(0, WalkOpticalDrives(drives, host, Texts(), settings).code);
    EXPECT_EQ((std::vector<std::wstring>{L"\\\\.\\D:", L"\\\\.\\E:"}), host.debug);
    EXPECT_EQ(1000u + (3000 + 1000 + 3000 + 1000) + (3000 + 1000 + 1000) + 3000, host.pausedMs);
}

// A window that goes ends the walk at once: after a pause, or between two reads.
TEST(OpticalWalkPacing, LeavesWhenTheWindowGoes) {
    {
        RecordedOpticalDrives drives;
        drives.drives = {RecordedDvdWriter(L"D:\\", 11)};
        RecordingHost host;
        host.stopAfterPauses = 1;
        const OpticalWalkResult r = WalkOpticalDrives(drives, host, Texts(), OpticalSettings());
        EXPECT_TRUE(r.stopped);
        EXPECT_TRUE(drives.requests.empty());
        EXPECT_EQ(std::vector<std::wstring>{kStart}, host.log);
    }
    {
        // The shows: title, drive, media kind, before and after "Read media"; then the window goes.
        RecordedOpticalDrives drives;
        drives.drives = {RecordedDvdWriter(L"D:\\", 100000)};
        RecordingHost host;
        host.stopAfterShows = 5;
        const OpticalWalkResult r = WalkOpticalDrives(drives, host, Texts(), OpticalSettings());
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(1, r.examined);
        // The tray was closed, nothing was read; the drive is closed all the same.
        EXPECT_EQ(Join({{kOpenD}, {"property", "media types", "load", "close"}}), drives.requests);
    }
}

TEST(OpticalBlockCount, CountTimesTenClampedTo31Bits) {
    const struct {
        int64_t count;
        uint32_t blocks;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {std::numeric_limits<int64_t>::min(), 0},
        {1, 10},
        {100, 1000},
        {214748364, 2147483640u},
        {214748365, 2147483647u},
        {std::numeric_limits<int32_t>::max(), 2147483647u},
        {std::numeric_limits<int64_t>::max(), 2147483647u},
    };
    for (const auto& c : cases) EXPECT_EQ(c.blocks, OpticalBlockCount(c.count)) << c.count;
}

TEST(OpticalAnswers, DeviceTypeNeedsFourBytes) {
    uint32_t type = 99;
    {
        GuardedBytes answer(Bytes{0x33, 0, 0});
        EXPECT_FALSE(DecodeOpticalDeviceType(answer.data(), answer.size(), &type));
        EXPECT_EQ(99u, type);
    }
    {
        GuardedBytes answer(Bytes{0x33, 0, 0, 0});
        ASSERT_TRUE(DecodeOpticalDeviceType(answer.data(), answer.size(), &type));
        EXPECT_EQ(0x33u, type);
    }
    {
        // Wine's answer for a letter backed by an image: device type 2, no media entries.
        Bytes wine(40, 0);
        wine[0] = 2;
        GuardedBytes answer(wine);
        ASSERT_TRUE(DecodeOpticalDeviceType(answer.data(), answer.size(), &type));
        EXPECT_EQ(kFileDeviceCdRom, type);
    }
}

// The product-id offset is believed only inside the bytes returned, past the fixed part.
TEST(OpticalAnswers, ProductNameOffsetIsBounded) {
    const Bytes good = testkit::OpticalDescriptor("HL-DT-ST", "DVDRAM GUD1N", "LD02");
    auto withOffset = [&good](uint32_t offset) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(offset >> (8 * i));
        return b;
    };
    const size_t productAt = 36 + 9;
    const struct {
        const char* name;
        Bytes bytes;
        size_t returned;
        std::string product;
    } cases[] = {
        {"as recorded", good, good.size(), "DVDRAM GUD1N"},
        {"offset 0", withOffset(0), good.size(), ""},
        {"offset inside the fixed part", withOffset(12), good.size(), ""},
        {"offset at the end of the answer", withOffset(static_cast<uint32_t>(good.size())), good.size(), ""},
        {"offset far beyond", withOffset(0xFFFFFFF0u), good.size(), ""},
        // The answer ends inside the text: the text up to there.
        {"answer cut inside the text", good, productAt + 6, "DVDRAM"},
        {"answer shorter than the fixed part", good, 31, ""},
        // Wine's answer for a letter over a folder: 40 bytes, every offset 0.
        {"Wine's folder letter", Bytes(40, 0), 40, ""},
    };
    for (const auto& c : cases) {
        GuardedBytes answer(Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.returned)));
        EXPECT_EQ(c.product, OpticalProductName(answer.data(), answer.size())) << c.name;
    }
}

}  // namespace
