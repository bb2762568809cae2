// The shipped diskprobe64.dll, loaded from the folder that ships: its export table, version,
// manifest and imports, and what it does under Wine with an image linked as a drive.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "diskprobe/diskprobe.h"
#include "drive_test_util.h"
#include "testkit/linked_drive.h"

namespace {

using drivetest::Bytes;

// DIST_DIR comes from the build, and the path is absolute, so LoadLibraryW loads this exact file
// rather than a copy found through the DLL search order.
std::wstring ShippedDll() { return std::wstring(DIST_DIR) + L"\\diskprobe64.dll"; }

// Takes its argument by value and lowercases the copy, so import names compare without regard to
// case: "KERNEL32.dll" becomes "kernel32.dll".
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ShippedDriveLibrary, ExportsTheFourFunctionsByNameAndOrdinalUnderItsModuleName) {
    drivetest::Module dll(ShippedDll());
    ASSERT_NE(nullptr, dll.Get()) << "error " << ::GetLastError();
    drivetest::ExpectDriveLibraryExports(dll);
}

TEST(ShippedDriveLibrary, ImportsOnlyWhatEveryWindowsHas) {
    drivetest::Module dll(ShippedDll());
    ASSERT_NE(nullptr, dll.Get());
    std::vector<std::string> imports = drivetest::Imports(dll.Get());
    // An empty list would let the loop below pass without checking anything, so at least one
    // import is required.
    EXPECT_FALSE(imports.empty());
    for (const std::string& name : imports)
        EXPECT_TRUE(Lower(name) == "kernel32.dll" || Lower(name) == "msvcrt.dll") << name << " is not a system DLL";
}

TEST(ShippedDriveLibrary, FileVersionIs1_0_0_1) {
    DWORD ignored = 0;
    // A size of zero means the file carries no version resource, and the assertion stops the test
    // before the buffer is sized from it.
    DWORD size = ::GetFileVersionInfoSizeW(ShippedDll().c_str(), &ignored);
    ASSERT_NE(0u, size);
    Bytes info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(ShippedDll().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" returns the fixed-size block; the pointer it sets points into info, so
    // info must outlive fixed.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word of each half holds the first number: 0x00010000 reads as 1.0 and 0x00000001 as
    // 0.1, together 1.0.0.1.
    EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
    EXPECT_EQ(0x00000001u, fixed->dwFileVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
}

TEST(ShippedDriveLibrary, ManifestAsksOnlyForTheCallersRights) {
    drivetest::Module dll(ShippedDll());
    ASSERT_NE(nullptr, dll.Get());
    // Resource ID 2 is the manifest slot a DLL uses for its own activation context; FindResourceW
    // gives null if the DLL carries none there.
    HRSRC found = ::FindResourceW(dll.Get(), MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(nullptr, found);
    // The resource data is not null-terminated, so the string is built from the pointer and
    // SizeofResource's length rather than read as a C string.
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(dll.Get(), found)));
    std::string manifest(text, ::SizeofResource(dll.Get(), found));
    EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\""));
    EXPECT_EQ(std::string::npos, manifest.find("requireAdministrator"));
    EXPECT_EQ(std::string::npos, manifest.find("highestAvailable"));
    EXPECT_EQ(std::string::npos, manifest.find("dependentAssembly")) << "no side-by-side dependency";
}

class ShippedDriveLibraryUnderWine : public ::testing::Test {
protected:
    // Each entry point is looked up by name; a missing one leaves its pointer null, and the
    // assertion below stops the test before any call through it.
    void SetUp() override {
        ASSERT_NE(nullptr, dll.Get());
        driveInit = dll.Proc<diskprobe::DriveInitProc>("DriveInit");
        safeClose = dll.Proc<diskprobe::DriveSafeCloseProc>("DriveSafeClose");
        getIdentify = dll.Proc<diskprobe::GetIdentifyProc>("GetIdentify");
        getSmart = dll.Proc<diskprobe::GetSMARTProc>("GetSMART");
        ASSERT_TRUE(driveInit && safeClose && getIdentify && getSmart);
    }

    // Initialised before SetUp runs, so the DLL is loaded once per test and freed when the fixture
    // object goes.
    drivetest::Module dll{ShippedDll()};
    diskprobe::DriveInitProc driveInit = nullptr;
    diskprobe::DriveSafeCloseProc safeClose = nullptr;
    diskprobe::GetIdentifyProc getIdentify = nullptr;
    diskprobe::GetSMARTProc getSmart = nullptr;
};

TEST_F(ShippedDriveLibraryUnderWine, LinkedImageOpensButAnswersNoAtaCommand) {
    // Links an 8 MiB image (8 << 20 = 8388608 bytes) as drive number 1.
    testkit::LinkedDrive image(1, 8u << 20);
    ASSERT_TRUE(image.ok());
    // DriveInit hands back an ordinary Win32 handle, which is why plain file calls such as
    // GetFileSizeEx and GetHandleInformation work on it.
    HANDLE drive = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    ASSERT_NE(INVALID_HANDLE_VALUE, drive);
    LARGE_INTEGER size;
    ASSERT_TRUE(::GetFileSizeEx(drive, &size));
    EXPECT_EQ(8 << 20, size.QuadPart) << "the handle is the image's";

    // Wine answers SMART_RCV_DRIVE_DATA with error 50 (not supported): 0 and a zeroed buffer.
    Bytes buffer(512, 0x55);
    EXPECT_EQ(0, getIdentify(drive, 1, buffer.data(), 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), ::GetLastError());
    EXPECT_EQ(Bytes(512, 0), buffer);
    // Refilled so the second check proves that GetSMART itself zeroes the buffer, rather than the
    // zeros GetIdentify left behind.
    buffer.assign(512, 0x55);
    EXPECT_EQ(0, getSmart(drive, 1, buffer.data(), 1, diskprobe::kSmartReadData));
    EXPECT_EQ(Bytes(512, 0), buffer);

    safeClose(drive);
    DWORD flags = 0;
    // GetHandleInformation fails on a handle that is no longer open, which is how the test sees
    // that DriveSafeClose closed it.
    EXPECT_FALSE(::GetHandleInformation(drive, &flags)) << "closed";
}

// The shipped library, given a drive it opened and no buffer: 0, and the process goes on.
TEST_F(ShippedDriveLibraryUnderWine, NullBufferWithAValidHandleGivesZero) {
    testkit::LinkedDrive image(1, 1u << 20);
    ASSERT_TRUE(image.ok());
    HANDLE drive = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    EXPECT_EQ(0, getIdentify(drive, 1, nullptr, 1));
    EXPECT_EQ(0, getSmart(drive, 1, nullptr, 1, diskprobe::kSmartReadData));
    // Both SMART features take the same null-buffer path, and each must return 0 without the
    // process faulting.
    EXPECT_EQ(0, getSmart(drive, 1, nullptr, 1, diskprobe::kSmartReadThresholds));
    safeClose(drive);
}

TEST_F(ShippedDriveLibraryUnderWine, OpensWithExactlyTheAccessAsked) {
    testkit::LinkedDrive image(1, 1u << 20);
    ASSERT_TRUE(image.ok());
    // 0xA7 differs from both the zero-filled image and the 0x55 read buffer, so the final
    // comparison can tell written bytes from untouched ones.
    Bytes sector(512, 0xA7);
    DWORD done = 0;

    HANDLE readOnly = driveInit(1, GENERIC_READ);
    ASSERT_NE(nullptr, readOnly);
    Bytes read(512, 0x55);
    EXPECT_TRUE(::ReadFile(readOnly, read.data(), 512, &done, nullptr));
    EXPECT_EQ(Bytes(512, 0), read);
    ::SetFilePointer(readOnly, 0, nullptr, FILE_BEGIN);
    // The read moved the file pointer to 512, so it is reset first; the write then fails on access
    // alone, not on position.
    EXPECT_FALSE(::WriteFile(readOnly, sector.data(), 512, &done, nullptr)) << "opened for reading only";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), ::GetLastError());
    // Wine checks the request's access before it finds it unsupported.
    Bytes buffer(512);
    EXPECT_EQ(0, getIdentify(readOnly, 1, buffer.data(), 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), ::GetLastError());
    safeClose(readOnly);

    // A fresh handle starts at offset 0, so this write lands on the image's first sector.
    HANDLE readWrite = driveInit(1, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, readWrite);
    EXPECT_TRUE(::WriteFile(readWrite, sector.data(), 512, &done, nullptr));
    safeClose(readWrite);
    // The handle is closed first, and the image is then read through its own path, showing the
    // write reached the file and left its 1 MiB size unchanged.
    Bytes image_bytes;
    ASSERT_TRUE(drivetest::ReadBytes(image.path(), &image_bytes));
    ASSERT_EQ(1u << 20, image_bytes.size());
    EXPECT_EQ(sector, Bytes(image_bytes.begin(), image_bytes.begin() + 512)) << "written through to the image";
}

TEST_F(ShippedDriveLibraryUnderWine, MissingDriveGivesTheNullHandleAfterTwoPauses) {
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    // Drive 253 has no image linked, so every open attempt fails.
    HANDLE drive = driveInit(253, GENERIC_READ | GENERIC_WRITE);
    ::QueryPerformanceCounter(&end);
    EXPECT_EQ(nullptr, drive) << "never INVALID_HANDLE_VALUE";
    // Elapsed milliseconds are the ticks times 1000 divided by the frequency: at 10,000,000 ticks
    // per second, 65,000 ticks give 6 ms, the least that passes.
    EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 6) << "two attempts, 3 ms after each";
    // Called with the null handle to show that DriveSafeClose accepts it and the test goes on.
    safeClose(drive);
}

TEST_F(ShippedDriveLibraryUnderWine, WinesOwnDriveZeroOpensButNeitherReadsNorIdentifies) {
    // Drive 0 is Wine's placeholder disk: it opens, but reads fail and it answers no ATA command.
    HANDLE drive = driveInit(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(nullptr, drive);
    Bytes buffer(512, 0x55);
    // Drive number 0 has no image linked here, so the answer comes from Wine alone.
    EXPECT_EQ(0, getIdentify(drive, 0, buffer.data(), 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), ::GetLastError());
    EXPECT_EQ(Bytes(512, 0), buffer);
    DWORD done = 0;
    // A read fails outright, unlike on the linked images, whose reads return their bytes.
    EXPECT_FALSE(::ReadFile(drive, buffer.data(), 512, &done, nullptr));
    safeClose(drive);
}

}  // namespace
