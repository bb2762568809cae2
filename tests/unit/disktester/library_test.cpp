// The drive library bound by its full path: never by a bare name that the system would look for in
// the current folder or on PATH, and refused when one of its four functions is missing.
#include <gtest/gtest.h>
#include <windows.h>

#include "disktester_test_util.h"
#include "library.h"
#include "testkit/tempdir.h"

namespace {

TEST(DriveLibraryBinding, TheStandinBindsAllFour) {
    DriveLibrary library;
    EXPECT_EQ(1, BindDriveLibrary(DISKPROBE_STANDIN, library));
    EXPECT_NE(nullptr, library.module);
    EXPECT_TRUE(library.Bound());
    EXPECT_EQ(reinterpret_cast<void (*)()>(library.GetSMART),
              reinterpret_cast<void (*)()>(::GetProcAddress(library.module, "GetSMART")));
}

TEST(DriveLibraryBinding, AMissingExportFailsAfterTheOnesBefore) {
    DriveLibrary library;
    EXPECT_EQ(0, BindDriveLibrary(DISKPROBE_PARTIAL, library));
    EXPECT_NE(nullptr, library.module) << "the library stays loaded";
    EXPECT_NE(nullptr, library.DriveInit);
    EXPECT_NE(nullptr, library.DriveSafeClose);
    EXPECT_NE(nullptr, library.GetIdentify);
    EXPECT_EQ(nullptr, library.GetSMART);
    EXPECT_FALSE(library.Bound());
}

TEST(DriveLibraryBinding, AMissingFileFails) {
    testkit::TempDir dir(L"nolibrary");
    DriveLibrary library;
    EXPECT_EQ(0, BindDriveLibrary(dir.path + L"diskprobe64.dll", library));
    EXPECT_EQ(nullptr, library.module);
    EXPECT_FALSE(library.Bound());
}

// A copy planted in the current folder is never loaded: a bare or relative name is refused before
// the system could look for it.
TEST(DriveLibraryBinding, BareAndRelativeNamesAreRefused) {
    testkit::TempDir dir(L"planted");
    ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, dir.path + L"diskprobe64.dll", FALSE));
    wchar_t before[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.path));
    for (const wchar_t* name : {L"diskprobe64.dll", L".\\diskprobe64.dll", L"", L"sub\\..\\diskprobe64.dll"}) {
        DriveLibrary library;
        EXPECT_EQ(0, BindDriveLibrary(name, library)) << CStringA(name).GetString();
        EXPECT_EQ(nullptr, library.module);
    }
    ::SetCurrentDirectoryW(before);
    EXPECT_EQ(nullptr, ::GetModuleHandleW(dir.path + L"diskprobe64.dll"));
}

TEST(DriveLibraryBinding, TheProgramsLibraryLivesInItsOwnFolder) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString folder(self);
    folder = folder.Left(folder.ReverseFind(L'\\') + 1);
    EXPECT_EQ(folder + L"diskprobe64.dll", DriveLibraryPath());
}

class DriveHandles : public disktest::StandinTest {};

TEST_F(DriveHandles, OpenedAndClosedThroughTheLibrary) {
    {
        DriveHandle drive(g_driveLibrary, 0, GENERIC_READ);
        EXPECT_TRUE(static_cast<bool>(drive)) << "Wine's own drive 0 opens";
        DriveHandle missing(g_driveLibrary, 201, GENERIC_READ);
        EXPECT_FALSE(static_cast<bool>(missing));
    }
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(0u, calls[0].find("DriveInit 0 80000000 -> "));
    EXPECT_EQ(0u, calls[1].find("DriveInit 201 80000000 -> 0"));
    EXPECT_EQ(0u, calls[2].find("DriveSafeClose ")) << "only the handle that opened is closed";
}

}  // namespace
