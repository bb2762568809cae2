// The stand-in drive library that the disk tester's tests install in place of diskprobe64.dll: the
// real export table, real drives, and recorded sectors chosen by DISKPROBE_DRIVES.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "diskprobe/diskprobe.h"
#include "drive_test_util.h"
#include "testkit/linked_drive.h"
#include "testkit/tempdir.h"

namespace {

using drivetest::Bytes;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
public:
    // name_ keeps the pointer, not a copy, so the name must outlive the object; the literals
    // passed here do.
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[2048];
        // The call returns the value's length without its terminator when it fits, the needed size
        // when it does not, and 0 when the variable is unset; in the last two cases had_ is false,
        // and the destructor deletes the variable instead of restoring it.
        DWORD length = ::GetEnvironmentVariableW(name, old, 2048);
        had_ = length > 0 && length < 2048;
        if (had_) old_.assign(old, length);
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing null to SetEnvironmentVariableW removes the variable.
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// Unlike the Page helper of the fixture tests, this does not force 512 bytes, so a comparison with
// a library page also checks the recording's length.
Bytes Fixture(const wchar_t* set, const wchar_t* page) {
    Bytes bytes;
    EXPECT_TRUE(drivetest::ReadBytes(drivetest::FixtureSet(set) + L"\\" + page, &bytes)) << "missing fixture";
    return bytes;
}

class StandinDriveLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, dll.Get()) << "error " << ::GetLastError();
        driveInit = dll.Proc<diskprobe::DriveInitProc>("DriveInit");
        safeClose = dll.Proc<diskprobe::DriveSafeCloseProc>("DriveSafeClose");
        getIdentify = dll.Proc<diskprobe::GetIdentifyProc>("GetIdentify");
        getSmart = dll.Proc<diskprobe::GetSMARTProc>("GetSMART");
        ASSERT_TRUE(driveInit && safeClose && getIdentify && getSmart);
    }

    // The three pages of a drive: {identify, smart data, thresholds}, with each result.
    struct Pages {
        BOOL identifyOk, smartOk, thresholdsOk;
        Bytes identify, smart, thresholds;
    };
    // Each buffer starts as 0x55 so that the outcome shows: untouched stays 0x55, zeroed becomes
    // 0, and answered becomes the recording. The three calls always run in this order.
    Pages ReadPages(HANDLE drive, BYTE number) {
        Pages p;
        p.identify.assign(512, 0x55);
        p.smart.assign(512, 0x55);
        p.thresholds.assign(512, 0x55);
        p.identifyOk = getIdentify(drive, number, p.identify.data(), 1);
        p.smartOk = getSmart(drive, number, p.smart.data(), 1, diskprobe::kSmartReadData);
        p.thresholdsOk = getSmart(drive, number, p.thresholds.data(), 1, diskprobe::kSmartReadThresholds);
        return p;
    }

    // DISKPROBE_STANDIN comes from the build as the full path of the library DLL under test.
    drivetest::Module dll{DISKPROBE_STANDIN};
    diskprobe::DriveInitProc driveInit = nullptr;
    diskprobe::DriveSafeCloseProc safeClose = nullptr;
    diskprobe::GetIdentifyProc getIdentify = nullptr;
    diskprobe::GetSMARTProc getSmart = nullptr;
};

TEST_F(StandinDriveLibrary, HasTheRealExportTable) { drivetest::ExpectDriveLibraryExports(dll); }

TEST_F(StandinDriveLibrary, ReplaysEachDrivesRecordedSectorsOnTheRealDrive) {
    // The map mixes ';' and ',' and puts blanks around entries, and each entry must still parse.
    ScopedEnvironment drives(L"DISKPROBE_DRIVES", L"1=hdd; 2=ssd ,3=usbstick");
    // The distinct sizes of 3, 5 and 1 MiB let GetFileSizeEx prove that each number opened its own
    // image.
    testkit::LinkedDrive one(1, 3u << 20), two(2, 5u << 20), three(3, 1u << 20);
    ASSERT_TRUE(one.ok() && two.ok() && three.ok());

    struct Case {
        BYTE number;
        const wchar_t* set;  // null: a drive that answers nothing
        LONGLONG bytes;
    } cases[] = {{1, L"hdd", 3 << 20}, {2, L"ssd", 5 << 20}, {3, nullptr, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        HANDLE drive = driveInit(c.number, GENERIC_READ | GENERIC_WRITE);
        ASSERT_NE(nullptr, drive);
        LARGE_INTEGER size;
        ASSERT_TRUE(::GetFileSizeEx(drive, &size));
        EXPECT_EQ(c.bytes, size.QuadPart) << "the real drive's size";
        Pages p = ReadPages(drive, c.number);
        if (c.set) {
            EXPECT_TRUE(p.identifyOk && p.smartOk && p.thresholdsOk);
            EXPECT_EQ(Fixture(c.set, L"identify.bin"), p.identify);
            EXPECT_EQ(Fixture(c.set, L"smart.bin"), p.smart);
            EXPECT_EQ(Fixture(c.set, L"thresholds.bin"), p.thresholds);
        } else {
            // All three calls fail, and each buffer is zeroed rather than left at 0x55.
            EXPECT_FALSE(p.identifyOk || p.smartOk || p.thresholdsOk);
            EXPECT_EQ(Bytes(512, 0), p.identify);
            EXPECT_EQ(Bytes(512, 0), p.smart);
            EXPECT_EQ(Bytes(512, 0), p.thresholds);
        }
        safeClose(drive);
    }
}

TEST_F(StandinDriveLibrary, DriveWithoutAFixtureSetAnswersNothing) {
    testkit::LinkedDrive one(1, 1u << 20);
    ASSERT_TRUE(one.ok());
    HANDLE drive = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    // In order: unset, empty, a map for another drive, drive 11 rather than 1, a malformed map,
    // and a set name with no recordings; none of them gives drive 1 an answer.
    const wchar_t* maps[] = {nullptr, L"", L"2=hdd", L"11=hdd", L"x=hdd;1", L"1=nosuchset"};
    for (const wchar_t* map : maps) {
        SCOPED_TRACE(map ? map : L"(unset)");
        ::SetEnvironmentVariableW(L"DISKPROBE_DRIVES", map);
        Pages p = ReadPages(drive, 1);
        EXPECT_FALSE(p.identifyOk || p.smartOk || p.thresholdsOk);
        EXPECT_EQ(Bytes(512, 0), p.identify);
        EXPECT_EQ(Bytes(512, 0), p.thresholds);
    }
    ::SetEnvironmentVariableW(L"DISKPROBE_DRIVES", nullptr);
    safeClose(drive);
}

TEST_F(StandinDriveLibrary, SetsComeFromDiskprobeFixturesOrAFullPath) {
    testkit::TempDir dir;
    Bytes own(512);
    // Bytes 0 to 255 twice, because the cast to BYTE wraps at 256.
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<BYTE>(i);
    // dir.path is joined with no separator, so it ends in a backslash.
    std::wstring folder = std::wstring(dir.path) + L"mine";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW((std::wstring(dir.path) + L"short").c_str(), nullptr);
    {
        // The handles live only inside this block, so the files are written out before the library
        // opens them.
        fw::Handle f(::CreateFileW((folder + L"\\identify.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD done = 0;
        ASSERT_TRUE(::WriteFile(f.Get(), own.data(), 512, &done, nullptr));
        fw::Handle g(::CreateFileW((std::wstring(dir.path) + L"short\\identify.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr));
        // 511 bytes, one short of a sector.
        ASSERT_TRUE(::WriteFile(g.Get(), own.data(), 511, &done, nullptr));
    }
    testkit::LinkedDrive one(1, 1u << 20);
    ASSERT_TRUE(one.ok());
    HANDLE drive = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    Bytes buffer(512);
    {
        // DISKPROBE_FIXTURES names the folder in which a bare set name such as "mine" is looked
        // up.
        ScopedEnvironment base(L"DISKPROBE_FIXTURES", std::wstring(dir.path));
        ScopedEnvironment map(L"DISKPROBE_DRIVES", L"1=mine");
        EXPECT_TRUE(getIdentify(drive, 1, buffer.data(), 1));
        EXPECT_EQ(own, buffer);
        // The set folder holds identify.bin alone, so SMART data has nothing to replay.
        EXPECT_FALSE(getSmart(drive, 1, buffer.data(), 1, diskprobe::kSmartReadData)) << "no smart.bin in the set";
    }
    {
        ScopedEnvironment base(L"DISKPROBE_FIXTURES", std::wstring(dir.path));
        ScopedEnvironment map(L"DISKPROBE_DRIVES", L"1=short");
        buffer.assign(512, 0x55);
        EXPECT_FALSE(getIdentify(drive, 1, buffer.data(), 1)) << "a short recording is no answer";
        // The failed read zeroes the whole buffer rather than copying in the 511 recorded bytes.
        EXPECT_EQ(Bytes(512, 0), buffer);
    }
    {
        // No DISKPROBE_FIXTURES is set here: a full folder path after "1=" is used as the set
        // itself.
        ScopedEnvironment map(L"DISKPROBE_DRIVES", L"1=" + drivetest::FixtureSet(L"ssd"));
        EXPECT_TRUE(getIdentify(drive, 1, buffer.data(), 1));
        EXPECT_EQ(Fixture(L"ssd", L"identify.bin"), buffer);
    }
    safeClose(drive);
}

TEST_F(StandinDriveLibrary, AnswersLikeTheRealLibraryAtItsEdges) {
    ScopedEnvironment map(L"DISKPROBE_DRIVES", L"1=hdd");
    Bytes buffer(512, 0x55);
    // Null handles are refused before any write to the buffer, so the 0x55 fill survives, unlike
    // the zeroing below with an open drive.
    EXPECT_FALSE(getIdentify(nullptr, 1, buffer.data(), 1));
    EXPECT_FALSE(getSmart(nullptr, 1, buffer.data(), 1, diskprobe::kSmartReadData));
    EXPECT_EQ(Bytes(512, 0x55), buffer) << "null handle: buffer untouched";
    EXPECT_EQ(nullptr, driveInit(1, GENERIC_READ)) << "no drive linked as 1: the null handle";

    testkit::LinkedDrive one(1, 1u << 20);
    ASSERT_TRUE(one.ok());
    HANDLE drive = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    // 0xDA is neither of the two read features, so the call fails and zeroes the buffer even
    // though hdd is mapped.
    EXPECT_FALSE(getSmart(drive, 1, buffer.data(), 1, 0xDA)) << "only the two read features are recorded";
    EXPECT_EQ(Bytes(512, 0), buffer);
    EXPECT_FALSE(getIdentify(drive, 1, nullptr, 1)) << "a null buffer: 0, nothing written";
    EXPECT_FALSE(getSmart(drive, 1, nullptr, 1, diskprobe::kSmartReadData));
    safeClose(drive);
}

TEST_F(StandinDriveLibrary, LogsEveryCallWhenAsked) {
    testkit::TempDir dir;
    std::wstring log = std::wstring(dir.path) + L"calls.log";
    ScopedEnvironment logging(L"DISKPROBE_LOG", log);
    ScopedEnvironment map(L"DISKPROBE_DRIVES", L"2=ssd");
    testkit::LinkedDrive two(2, 1u << 20);
    ASSERT_TRUE(two.ok());

    HANDLE drive = driveInit(2, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    Bytes buffer(512);
    getIdentify(drive, 2, buffer.data(), 1);
    getSmart(drive, 2, buffer.data(), 1, diskprobe::kSmartReadData);
    // The fourth argument is 0 here, and the log records it as given; the call still returns 1.
    getSmart(drive, 2, buffer.data(), 0, diskprobe::kSmartReadThresholds);
    safeClose(drive);
    // Logged even though no drive 9 is linked and the result is null.
    driveInit(9, GENERIC_READ);

    char handle[32];
    // Formatted with %p to match how the log prints handles, so a 64-bit null prints as sixteen
    // zeros.
    std::snprintf(handle, sizeof(handle), "%p", drive);
    std::string h = handle;
    // Each line holds the name, the arguments, " -> " and the result, ended by CRLF; access masks
    // print as 8-digit hex (C0000000 is GENERIC_READ | GENERIC_WRITE) and features as 2-digit hex
    // (D0 and D1 are the two SMART read features), and DriveSafeClose logs no result.
    std::string expected = "DriveInit 2 C0000000 -> " + h + "\r\n" +
                           "GetIdentify " + h + " 2 1 -> 1\r\n" +
                           "GetSMART " + h + " 2 1 D0 -> 1\r\n" +
                           "GetSMART " + h + " 2 0 D1 -> 1\r\n" +
                           "DriveSafeClose " + h + "\r\n" +
                           "DriveInit 9 80000000 -> 0000000000000000\r\n";
    Bytes text;
    ASSERT_TRUE(drivetest::ReadBytes(log, &text));
    EXPECT_EQ(expected, std::string(text.begin(), text.end()));
}

}  // namespace
