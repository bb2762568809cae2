// QZDrive.cfg read through the profile functions, and the program's folder and arguments.
#include <gtest/gtest.h>
#include <windows.h>

#include "settings.h"
#include "testkit/tempdir.h"

namespace {

// With no file written in the temporary folder, each field comes back as the reader's default:
// zero for the eight limits, quick time and format, "0" for the write cap, an empty drive list,
// and one for the remaining switches.
TEST(DiskTestConfigFile, EveryKeyWithItsDefaultWhenMissing) {
    testkit::TempDir dir(L"qzdrive");
    DiskTestConfig c = ReadDiskTestConfig(dir.path + L"QZDrive.cfg");
    for (int v : c.smartLimits) EXPECT_EQ(0, v);
    EXPECT_EQ(0, c.quickTime);
    EXPECT_EQ(1, c.multitask);
    EXPECT_EQ(0, c.format);
    EXPECT_EQ(L"0", c.fileWriteCap);
    EXPECT_EQ(L"", c.fileWriteDrives);
    EXPECT_EQ(1, c.removable);
    EXPECT_EQ(1, c.testButton);
    EXPECT_EQ(1, c.testQuick);
    EXPECT_EQ(1, c.smartButton);
}

TEST(DiskTestConfigFile, ValuesOfBothSections) {
    testkit::TempDir dir(L"qzdrive");
    // Both sections are written with CRLF line ends, and every key the reader knows is given a
    // value other than its default, so each expectation below shows that one key was read.
    CString path = dir.Write(L"QZDrive.cfg",
                             "[S.M.A.R.T.]\r\nID_C7_WARNING=50\r\nID_C7_ERROR=500\r\nID_01_RAW_WARNING=7\r\n"
                             "ID_05_RAW_WARNING=1\r\nID_09_RAW_WARNING=20000\r\nID_0A_RAW_WARNING=2\r\n"
                             "ID_C5_RAW_WARNING=3\r\nID_C6_RAW_WARNING=4\r\n"
                             "[GENERAL]\r\nQUICK_TIME=60\r\nMULTITASK=0\r\nFORMAT=1\r\nFILE_WRITE_CAP=10%\r\n"
                             "FILE_WRITE_DRIVE=de\r\nREMOVABLE=0\r\nTEST_BUTTON=0\r\nTEST_QUICK=2\r\nSMART_BUTTON=0\r\n");
    DiskTestConfig c = ReadDiskTestConfig(path);
    const int limits[8] = {50, 500, 7, 1, 20000, 2, 3, 4};
    // The limits follow the order of kSmartLimitKeys, and a failure names the key whose value
    // differs.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(limits[i], c.smartLimits[i]) << kSmartLimitKeys[i];
    EXPECT_EQ(60, c.quickTime);
    EXPECT_EQ(0, c.multitask);
    EXPECT_EQ(1, c.format);
    EXPECT_EQ(L"10%", c.fileWriteCap);
    EXPECT_EQ(L"de", c.fileWriteDrives);
    EXPECT_EQ(0, c.removable);
    EXPECT_EQ(0, c.testButton);
    EXPECT_EQ(2, c.testQuick);
    EXPECT_EQ(0, c.smartButton);

    DISKTEST_SETTINGS s;
    // Switches override the file: /t45 replaces QUICK_TIME 60 with 45 seconds and /a2 gives
    // autoMode 2. The drive list comes out upper-cased ("de" becomes "DE"). With both button keys
    // at 0, features holds only FEATURE_TEST_QUICK.
    ApplyDiskTestSettings(ResolveDiskTestSettings(ParseDiskTestSwitches({L"/t45", L"/a2"}), c), s);
    EXPECT_EQ(45u, s.quickSeconds);
    EXPECT_EQ(2, s.autoMode);
    EXPECT_EQ(L"10%", s.fileWriteCap);
    EXPECT_EQ(L"DE", s.fileWriteDrives);
    EXPECT_EQ(FEATURE_TEST_QUICK, s.features);
    EXPECT_EQ(0, s.multitask);
}

// A value of 1000 characters is read back as its first 255 characters only.
TEST(DiskTestConfigFile, LongTextsKeepTwoHundredFiftyFiveCharacters) {
    testkit::TempDir dir(L"qzdrive");
    std::string longValue(1000, 'X');
    CString path = dir.Write(L"QZDrive.cfg", ("[GENERAL]\r\nFILE_WRITE_DRIVE=" + longValue + "\r\n").c_str());
    DiskTestConfig c = ReadDiskTestConfig(path);
    EXPECT_EQ(std::wstring(255, L'X'), c.fileWriteDrives);
}

TEST(DiskTestArguments, ProgramFolderIsDriveAndFolderOfTheProgram) {
    const struct {
        const wchar_t* program;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\QZ\\platterun.exe", L"C:\\QZ\\"},
        {L"D:\\platterun.exe", L"D:\\"},
        {L"platterun.exe", L""},
        {L"\\\\server\\share\\qz\\platterun.exe", L"\\\\server\\share\\qz\\"},
        {L"C:/QZ/tools/platterun.exe", L"C:/QZ/tools/"},
    };
    // The folder keeps everything up to and including the last backslash or forward slash, UNC
    // prefix included; a bare file name gives an empty folder.
    for (const auto& c : cases) EXPECT_EQ(CString(c.folder), ProgramFolderOf(c.program)) << CStringA(c.program).GetString();
    // A folder longer than 255 characters is no folder the report can be written below.
    EXPECT_EQ(CString(), ProgramFolderOf(L"C:\\" + std::wstring(300, L'f') + L"\\platterun.exe"));
}

// A quoted argument keeps its spaces and loses its quotes, so "/lPC 01.hdd" stays one argument,
// and the quoted program path with a space stays whole.
TEST(DiskTestArguments, CommandLineSplitsAsWindowsSplitsIt) {
    std::vector<std::wstring> args;
    ASSERT_TRUE(SplitCommandLine(L"\"C:\\Q Z\\platterun.exe\" /a1 \"/lPC 01.hdd\" /rQZ_TEST_SHARE", &args));
    ASSERT_EQ(4u, args.size());
    EXPECT_EQ(L"C:\\Q Z\\platterun.exe", args[0]);
    EXPECT_EQ(L"/a1", args[1]);
    EXPECT_EQ(L"/lPC 01.hdd", args[2]);
    EXPECT_EQ(L"/rQZ_TEST_SHARE", args[3]);
}

}  // namespace
