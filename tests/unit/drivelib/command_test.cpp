// The library's commands against a fake driver: the seamed build routes the drive request and the
// pauses through a table, so the tests see every byte sent and count the polling sleeps instead of
// waiting through them.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <vector>

#include "diskprobe/diskprobe.h"
#include "seam.h"

namespace {

typedef std::vector<BYTE> Bytes;

const HANDLE kDrive = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x1234));

// A driver that answers SMART_RCV_DRIVE_DATA as told, and remembers how it was asked.
struct FakeDriver {
    // How it answers.
    BOOL result = TRUE;
    DWORD returned = 528;
    Bytes data = Bytes(512, 0);
    // Writes data into the answer during the call; otherwise only during the n-th pause (a driver
    // that answers late), or never when answerAtPause is 0.
    bool answerAtOnce = true;
    size_t answerAtPause = 0;

    // What it saw.
    int calls = 0;
    HANDLE handle = nullptr;
    DWORD code = 0;
    Bytes request;
    DWORD outBytes = 0;
    Bytes answerOnEntry;
    OVERLAPPED* overlapped = reinterpret_cast<OVERLAPPED*>(1);
    BYTE* answer = nullptr;
    std::vector<DWORD> pauses;

    void WriteAnswer() { std::copy(data.begin(), data.end(), answer + 16); }
};

FakeDriver* g_driver = nullptr;

BOOL FakeIoctl(HANDLE handle, DWORD code, void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* returned,
               OVERLAPPED* overlapped) {
    FakeDriver& d = *g_driver;
    ++d.calls;
    d.handle = handle;
    d.code = code;
    d.request.assign(static_cast<BYTE*>(in), static_cast<BYTE*>(in) + inBytes);
    d.outBytes = outBytes;
    d.answer = static_cast<BYTE*>(out);
    d.answerOnEntry.assign(d.answer, d.answer + outBytes);
    d.overlapped = overlapped;
    EXPECT_EQ(0u, *returned) << "the returned count starts at 0";
    if (d.answerAtOnce) d.WriteAnswer();
    *returned = d.returned;
    return d.result;
}

void FakePause(DWORD milliseconds) {
    FakeDriver& d = *g_driver;
    d.pauses.push_back(milliseconds);
    if (d.answerAtPause != 0 && d.pauses.size() == d.answerAtPause) d.WriteAnswer();
}

class DriveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = diskprobe_seam::calls;
        g_driver = &driver;
        diskprobe_seam::calls = {&FakeIoctl, &FakePause};
        for (size_t i = 0; i < driver.data.size(); ++i) driver.data[i] = static_cast<BYTE>(i * 7 + 1);
    }
    void TearDown() override {
        diskprobe_seam::calls = saved_;
        g_driver = nullptr;
    }

    FakeDriver driver;
    Bytes buffer = Bytes(512, 0x55);

private:
    diskprobe_seam::Calls saved_ = {};
};

Bytes Registers(const Bytes& request) { return Bytes(request.begin() + 4, request.begin() + 12); }

struct RegisterCase {
    const char* name;
    bool smart;
    BYTE drive;
    BYTE lba;
    BYTE feature;
    Bytes registers;  // features, count, number, cyl low, cyl high, device/head, command, reserved
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class RegisterBlock : public DriveCommand, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterBlock, RequestCarriesTheRegistersDriveNumberAndSizes) {
    const RegisterCase& c = GetParam();
    BOOL ok = c.smart ? GetSMART(kDrive, c.drive, buffer.data(), c.lba, c.feature)
                      : GetIdentify(kDrive, c.drive, buffer.data(), c.lba);
    EXPECT_TRUE(ok);
    ASSERT_EQ(1, driver.calls);
    EXPECT_EQ(kDrive, driver.handle);
    EXPECT_EQ(0x7C088u, driver.code);
    EXPECT_EQ(nullptr, driver.overlapped);
    EXPECT_EQ(528u, driver.outBytes);
    ASSERT_EQ(33u, driver.request.size());
    EXPECT_EQ((Bytes{0x00, 0x02, 0x00, 0x00}), Bytes(driver.request.begin(), driver.request.begin() + 4))
        << "cBufferSize 512";
    EXPECT_EQ(c.registers, Registers(driver.request));
    EXPECT_EQ(c.drive, driver.request[12]) << "bDriveNumber";
    EXPECT_EQ(Bytes(20, 0), Bytes(driver.request.begin() + 13, driver.request.end()))
        << "bReserved, dwReserved and the buffer byte";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterBlock,
    ::testing::Values(
        RegisterCase{"IdentifyDrive0Lba0", false, 0, 0, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xA0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive0Lba1", false, 0, 1, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xE0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive1Lba1", false, 1, 1, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xF0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive2Lba1", false, 2, 1, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xE0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive2Lba2LikeLba0", false, 2, 2, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xA0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive1Lba2LikeLba0", false, 1, 2, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xB0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive3LbaFEOnlyLowBitCounts", false, 3, 0xFE, 0,
                     {0x00, 0x01, 0x00, 0x00, 0x00, 0xB0, 0xEC, 0x00}},
        RegisterCase{"IdentifyDrive255LbaFF", false, 255, 0xFF, 0, {0x00, 0x01, 0x00, 0x00, 0x00, 0xF0, 0xEC, 0x00}},
        RegisterCase{"SmartThresholdsDrive1Lba1", true, 1, 1, 0xD1, {0xD1, 0x00, 0x00, 0x4F, 0xC2, 0xF0, 0xB0, 0x00}},
        RegisterCase{"SmartDataDrive2Lba1", true, 2, 1, 0xD0, {0xD0, 0x00, 0x00, 0x4F, 0xC2, 0xE0, 0xB0, 0x00}},
        RegisterCase{"SmartDataDrive0Lba2", true, 0, 2, 0xD0, {0xD0, 0x00, 0x00, 0x4F, 0xC2, 0xA0, 0xB0, 0x00}},
        RegisterCase{"SmartAnyFeaturePassedOn", true, 7, 1, 0xDA, {0xDA, 0x00, 0x00, 0x4F, 0xC2, 0xF0, 0xB0, 0x00}}),
    [](const ::testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

TEST_F(DriveCommand, AnswerStartsZeroedWithTheSentinelInItsFirstDataWord) {
    GetIdentify(kDrive, 1, buffer.data(), 1);
    ASSERT_EQ(528u, driver.answerOnEntry.size());
    Bytes expected(528, 0);
    expected[16] = 0xCD;
    expected[17] = 0xAB;
    EXPECT_EQ(expected, driver.answerOnEntry);
}

TEST_F(DriveCommand, AnswerIsCopiedAfterOnePause) {
    driver.result = 7;
    EXPECT_EQ(7, GetSMART(kDrive, 1, buffer.data(), 1, 0xD0)) << "the request's own success value";
    EXPECT_EQ(driver.data, buffer);
    EXPECT_EQ(std::vector<DWORD>{10}, driver.pauses);
}

TEST_F(DriveCommand, ShortOrFailedAnswerGivesZeroAndAZeroedBuffer) {
    struct Case {
        const char* name;
        BOOL result;
        DWORD returned;
    } cases[] = {
        {"short by one byte", TRUE, 527}, {"nothing returned", TRUE, 0},     {"longer than asked", TRUE, 544},
        {"request failed", FALSE, 528},   {"failed and short", FALSE, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.result = c.result;
        driver.returned = c.returned;
        driver.pauses.clear();
        buffer.assign(512, 0x55);
        EXPECT_EQ(0, GetIdentify(kDrive, 1, buffer.data(), 1));
        EXPECT_EQ(Bytes(512, 0), buffer) << "nothing copied";
        EXPECT_TRUE(driver.pauses.empty()) << "no polling";
        buffer.assign(512, 0x55);
        EXPECT_EQ(0, GetSMART(kDrive, 1, buffer.data(), 1, 0xD1));
        EXPECT_EQ(Bytes(512, 0), buffer);
    }
}

TEST_F(DriveCommand, SentinelNeverReplacedGivesZeroAfterItsBudgetWithTheAnswerCopied) {
    // The driver fills the answer but its first data word still reads as the sentinel.
    driver.data[0] = 0xCD;
    driver.data[1] = 0xAB;
    EXPECT_EQ(0, GetIdentify(kDrive, 1, buffer.data(), 1));
    EXPECT_EQ(std::vector<DWORD>(300, 10), driver.pauses) << "3000 ms in steps of 10 ms";
    EXPECT_EQ(driver.data, buffer);
}

TEST_F(DriveCommand, LateAnswerIsTakenAtTheNextPoll) {
    driver.answerAtOnce = false;
    driver.answerAtPause = 5;
    EXPECT_NE(0, GetSMART(kDrive, 2, buffer.data(), 1, 0xD0));
    EXPECT_EQ(std::vector<DWORD>(5, 10), driver.pauses);
    EXPECT_EQ(driver.data, buffer);
}

TEST_F(DriveCommand, AnswerSeenAtTheLastLookStillCounts) {
    // Each pause is followed by a look; the budget is taken off only after a look that still finds
    // the sentinel, so the 300th look is the last one that can succeed.
    driver.answerAtOnce = false;
    driver.answerAtPause = 300;
    EXPECT_NE(0, GetIdentify(kDrive, 1, buffer.data(), 1));
    EXPECT_EQ(300u, driver.pauses.size());
    EXPECT_EQ(driver.data, buffer);
}

TEST_F(DriveCommand, NullHandleGivesZeroWithoutTouchingTheBuffer) {
    EXPECT_EQ(0, GetIdentify(nullptr, 1, buffer.data(), 1));
    EXPECT_EQ(0, GetSMART(nullptr, 1, buffer.data(), 1, 0xD0));
    EXPECT_EQ(0, GetSMART(nullptr, 1, buffer.data(), 1, 0xD1));
    EXPECT_EQ(Bytes(512, 0x55), buffer);
    EXPECT_EQ(0, driver.calls);
    EXPECT_TRUE(driver.pauses.empty());
}

// A caller that hands no buffer with a valid handle: nothing is asked of the drive and nothing is
// written anywhere (least of all at address 0).
TEST_F(DriveCommand, NullBufferGivesZeroWithoutARequest) {
    EXPECT_EQ(0, GetIdentify(kDrive, 1, nullptr, 1));
    EXPECT_EQ(0, GetSMART(kDrive, 1, nullptr, 1, 0xD0));
    EXPECT_EQ(0, GetSMART(kDrive, 1, nullptr, 1, 0xD1));
    EXPECT_EQ(0, driver.calls);
    EXPECT_TRUE(driver.pauses.empty());
}

TEST_F(DriveCommand, MissingDriveGivesTheNullHandleAfterTwoAttempts) {
    // No drive 254 in the test prefix: two attempts, a 3 ms pause after each.
    EXPECT_EQ(nullptr, DriveInit(254, GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ((std::vector<DWORD>{3, 3}), driver.pauses);
    driver.pauses.clear();
    EXPECT_EQ(nullptr, DriveInit(254, GENERIC_READ));
    EXPECT_EQ((std::vector<DWORD>{3, 3}), driver.pauses);
}

TEST_F(DriveCommand, SafeCloseOfTheNullHandleDoesNothing) {
    ::SetLastError(0);
    DriveSafeClose(nullptr);
    EXPECT_EQ(0u, ::GetLastError()) << "no CloseHandle(NULL)";
}

}  // namespace
