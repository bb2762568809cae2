// The file write/read test on a real volume: tests/helpers/loopvolume/loop_volume.sh mounts a
// small ext4 loop volume, the test gives it a letter whose device is the loop device (so Wine
// places it on drive 1), and drive 1 itself is an image. The disk tester, started as the launcher starts it, tests the
// volume when FILE_WRITE_DRIVE / FILE_WRITE_CAP or /d and /w ask for it: the volume's own count
// of bytes written to its device shows that the file really went to the disk, the report and the
// result block show the outcome, and the volume is left as it was found. The same volume filled
// up fails with a real write error; folders of an earlier run are skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/disktester/run_util.h"
#include "e2e/e2e_util.h"
#include "fw/handle.h"
#include "testkit/linked_drive.h"
#include "testkit/tempdir.h"
#include "testkit/volume_letter.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using platterun_e2e::Environment;
using platterun_e2e::FromEnvironment;
using platterun_e2e::Hex;
using platterun_e2e::ResultBlock;
using platterun_e2e::Sjis;
using platterun_e2e::Utf8;
using testkit::LinkedDrive;
using testkit::VolumeLetter;

const wchar_t kTitle[] = L"QZ ディスクテスト";
const DWORD kWaitMs = 120000;
const ULONGLONG MiB = 1ull << 20;
const int kStatus = 1007, kInformation = 1008, kFullTest = 1009, kClose = 1011, kFirstTile = 8176;
const int kMessageText = 1012, kMessageTitle = 1013;

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

// Kilobytes the volume's file system has written to its device since it was mounted.
uint64_t WrittenKB() {
    fw::Handle file(::CreateFileW(FromEnvironment(L"QZ_LOOP_WRITTEN").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return 0;
    char text[64] = {};
    DWORD got = 0;
    if (!::ReadFile(file.Get(), text, sizeof(text) - 1, &got, nullptr)) return 0;
    return std::strtoull(text, nullptr, 10);
}

class PlatterunFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = Narrow(FromEnvironment(L"QZ_LOOP_DEVICE"));
        if (device.empty()) GTEST_SKIP() << "no loop volume: the test runs through tests/helpers/loopvolume/loop_volume.sh";
        VolumeLetter::RemoveLeftovers("/tmp/qzloop.");
        letter.reset(new VolumeLetter(Narrow(FromEnvironment(L"QZ_LOOP_FOLDER")), device));
        ASSERT_TRUE(letter->ok()) << "a letter for " << device;
        volume = letter->Drive();
        folder.Copy(L"platterun.exe");
        ASSERT_TRUE(::CopyFileW(DISKPROBE_STANDIN, folder.Path(L"diskprobe64.dll").c_str(), FALSE));
        ASSERT_TRUE(drive.ok());
        ASSERT_TRUE(Entries().empty() || Entries() == std::vector<std::wstring>{L"lost+found"})
            << "the volume is empty at the start";
    }
    void TearDown() override {
        if (volume.empty()) return;
        // Whatever a test put on the volume goes, so that the next one finds it empty.
        for (const std::wstring& name : Entries())
            if (name != L"lost+found") RemoveTree(volume + L"\\" + name);
    }

    // The names in the volume's root, sorted.
    std::vector<std::wstring> Entries() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE h = ::FindFirstFileW((volume + L"\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (::FindNextFileW(h, &found));
        ::FindClose(h);
        std::sort(names.begin(), names.end());
        return names;
    }
    static void RemoveTree(const std::wstring& path) {
        WIN32_FIND_DATAW found;
        HANDLE h = ::FindFirstFileW((path + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path + L"\\" + name);
                else ::DeleteFileW((path + L"\\" + name).c_str());
            } while (::FindNextFileW(h, &found));
            ::FindClose(h);
        }
        if (!::RemoveDirectoryW(path.c_str())) ::DeleteFileW(path.c_str());
    }

    // An automatic full run of every drive, as the launcher starts it; returns when the program
    // has closed by itself. The report is reports\run.txt.
    void AutomaticRun(const std::wstring& config, const std::wstring& switches, ResultBlock& block) {
        folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\n" + config);
        Program p;
        ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"/a1 /s1 /r" + block.name + L" /lrun.txt " + switches,
                            folder.Path()));
        HWND w = p.WaitWindow(kTitle, kWaitMs);
        ASSERT_NE(nullptr, w) << "no main window";
        ASSERT_TRUE(e2e::WaitUntil(
            [&] { return platterun_e2e::IsVerdict(e2e::ItemText(w, kStatus)); },
            kWaitMs))
            << "the run's verdict: " << Utf8(e2e::ItemText(w, kStatus));
        status = e2e::ItemText(w, kStatus);
        information = e2e::ItemText(w, kInformation);
        DWORD code = 1;
        ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "/s1 closes the window after the run";
        EXPECT_EQ(0u, code);
        report = folder.Read(L"reports\\run.txt");
    }

    // Fills the volume with one file until a write fails, then gives `room` bytes back.
    void Fill(uint64_t room) {
        const std::wstring path = volume + L"\\filler.bin";
        fw::Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        std::vector<char> chunk(64 * 1024, 'f');
        DWORD done = 0;
        while (::WriteFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &done, nullptr) && done > 0) {
        }
        // Smaller pieces into what is left.
        while (::WriteFile(file.Get(), chunk.data(), 4096, &done, nullptr) && done > 0) {
        }
        ::FlushFileBuffers(file.Get());
        LARGE_INTEGER size{};
        ASSERT_TRUE(::GetFileSizeEx(file.Get(), &size));
        ASSERT_GT(static_cast<uint64_t>(size.QuadPart), 8 * MiB) << "the volume took the filler";
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size.QuadPart) > static_cast<LONGLONG>(room)
                           ? size.QuadPart - static_cast<LONGLONG>(room)
                           : 0;
        ASSERT_TRUE(::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Get()));
        ::FlushFileBuffers(file.Get());
    }

    std::string DriveReport() const {
        const size_t at = report.find("[Drive #:1]\r\n");
        return at == std::string::npos ? std::string() : report.substr(at);
    }

    std::string device;  // the loop device
    std::unique_ptr<VolumeLetter> letter;
    std::wstring volume;  // "D:", the letter of the loop volume
    ShipFolder folder;
    testkit::TempDir logs{L"platterun_file"};
    Environment log{L"DISKPROBE_LOG", (logs.path + L"calls.log").GetString()};
    Environment identities{L"DISKPROBE_DRIVES", L"1=hdd;"};
    LinkedDrive drive{1, 2000000000ull};  // the smallest drive the tester lists
    std::wstring status, information;
    std::string report;
};

// FILE_WRITE_DRIVE and FILE_WRITE_CAP, or /d and /w (which win over them), turn the test on: the
// file goes to the disk (about half the free space, 50 %), is read back and deleted. The default
// cap of 0, or a letter on no tested drive, leaves the volume alone; the drive passes either way.
TEST_F(PlatterunFileTest, WritesReadsBackAndDeletesOnTheVolumeWhenAskedFor) {
    const std::wstring d = volume.substr(0, 1);
    const struct {
        const char* what;
        std::wstring config;
        std::wstring switches;
        bool tested;
    } cases[] = {
        {"the settings", L"FILE_WRITE_DRIVE=" + d + L"\r\nFILE_WRITE_CAP=50%\r\n", L"", true},
        {"the switches", L"", L"/d" + d + L" /w50%", true},
        {"the switches over the settings", L"FILE_WRITE_DRIVE=C\r\nFILE_WRITE_CAP=0\r\n", L"/dC" + d + L" /w6", true},
        {"no cap: the default 0", L"FILE_WRITE_DRIVE=" + d + L"\r\n", L"", false},
        {"no letter", L"FILE_WRITE_CAP=50%\r\n", L"", false},
        {"a letter of no tested drive", L"FILE_WRITE_DRIVE=" + d + L"\r\nFILE_WRITE_CAP=50%\r\n", L"/dC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = WrittenKB();
        ResultBlock block;
        AutomaticRun(c.config, c.switches, block);
        const uint64_t written = WrittenKB() - before;
        EXPECT_EQ(L"PASS", status) << Utf8(information);
        EXPECT_EQ(0u, DriveReport().find(Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                                L"ファイルアクセステスト:PASS\r\n")))
            << report;
        EXPECT_NE(std::string::npos, DriveReport().find(Sjis(L"ボリューム:( " + volume + L")\r\n")))
            << "the volume lies on drive 1: " << report;
        EXPECT_EQ(0xC7, static_cast<BYTE>(block.Bytes()[2])) << Hex(block.Bytes());
        if (c.tested) {
            // 50 % of about 14 MB, or 6 MB: several megabytes through to the device.
            EXPECT_GT(written, 5000u) << "kilobytes written to the volume's device";
        } else {
            EXPECT_LT(written, 200u) << "kilobytes written to the volume's device";
        }
        EXPECT_EQ((std::vector<std::wstring>{L"lost+found"}), Entries()) << "file and folder deleted";
    }
}

// The volume full: the test's write fails for real, and that is a failure, never a pass. With no
// room at all even the folder cannot be made; with a little, the folder is made and the file's
// write fails. Both say "File Write Error" and leave nothing behind.
TEST_F(PlatterunFileTest, AFullVolumeFailsWithAWriteError) {
    const struct {
        const char* what;
        uint64_t room;
    } cases[] = {
        {"no room at all", 0},
        {"room for the folder, not for the file", 16 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.room);
        ResultBlock block;
        AutomaticRun(L"FILE_WRITE_DRIVE=" + volume.substr(0, 1) + L"\r\nFILE_WRITE_CAP=90%\r\n", L"", block);
        EXPECT_EQ(L"Fail", status);
        EXPECT_EQ(L"[Information]\r\n[#1] - ライトエラーが検出されました。\r\n", information) << Utf8(information);
        EXPECT_EQ(0u, DriveReport().find(Sjis(L"[Drive #:1]\r\nテスト結果:Fail\r\n物理リードテスト:PASS\r\n"
                                                L"ファイルアクセステスト:File Write Error\r\n")))
            << report;
        // Drive 1: selected, ended, read result 1; neither passed nor file test passed.
        EXPECT_EQ(0x07, static_cast<BYTE>(block.Bytes()[2])) << Hex(block.Bytes());
        EXPECT_EQ((std::vector<std::wstring>{L"filler.bin", L"lost+found"}), Entries()) << "nothing left behind";
        ASSERT_TRUE(::DeleteFileW((volume + L"\\filler.bin").c_str()));
    }
}

// Folders that an earlier run left behind (it crashed before it could remove them) take no name
// from this run and do not make the volume look unformatted: with every name that a run can
// start at taken, the test still passes, and the old folders stay as they were.
TEST_F(PlatterunFileTest, FoldersLeftByAnEarlierRunDoNotFailTheNext) {
    for (int n = 0; n < 1000; ++n) {
        const std::wstring digits = std::to_wstring(10000 + n).substr(1);
        ASSERT_TRUE(::CreateDirectoryW((volume + L"\\hvrntmp" + digits + L".tmp").c_str(), nullptr)) << n;
    }
    ResultBlock block;
    AutomaticRun(L"FORMAT=1\r\nFILE_WRITE_DRIVE=" + volume.substr(0, 1) + L"\r\nFILE_WRITE_CAP=1\r\n", L"", block);
    EXPECT_EQ(L"PASS", status) << Utf8(information);
    EXPECT_EQ(0u, DriveReport().find(Sjis(L"[Drive #:1]\r\nテスト結果:PASS\r\n物理リードテスト:PASS\r\n"
                                            L"ファイルアクセステスト:PASS\r\n")))
        << report;
    EXPECT_EQ(0xC7, static_cast<BYTE>(block.Bytes()[2])) << Hex(block.Bytes());
    const std::vector<std::wstring> left = Entries();
    EXPECT_EQ(1001u, left.size()) << "the old folders and lost+found, nothing of this run";
    EXPECT_EQ(L"hvrntmp0999.tmp", left.size() > 999 ? left[999] : L"");
}

// A drive whose serial number or model is empty (zero bytes in its IDENTIFY sector): the file test
// of its volume runs all the same, and the report names the drive's own fields, the empty one
// empty. The volume here is the loop volume seen read-only, so its test fails: a fail, never a
// silent pass.
TEST_F(PlatterunFileTest, ADriveWithAnEmptySerialOrModelHasItsVolumeTested) {
    VolumeLetter readOnly(Narrow(FromEnvironment(L"QZ_LOOP_READONLY")), device, static_cast<wchar_t>(volume[0] + 1));
    ASSERT_TRUE(readOnly.ok());
    const std::wstring ro = readOnly.Drive();
    const struct {
        const wchar_t* set;
        const wchar_t* model;
        const wchar_t* serial;
    } cases[] = {
        {L"1=hdd_noserial", L"QZLAB HD2000A-7K", L""},
        {L"1=hdd_nomodel", L"", L"QZH4K7201931"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.set));
        Environment identity(L"DISKPROBE_DRIVES", c.set);
        ResultBlock block;
        AutomaticRun(L"FILE_WRITE_DRIVE=" + ro.substr(0, 1) + L"\r\nFILE_WRITE_CAP=1\r\n", L"", block);
        EXPECT_EQ(L"Fail", status);
        EXPECT_EQ(L"[Information]\r\n[#1] - ライトエラーが検出されました。\r\n", information) << Utf8(information);
        // One drive started, ended normally, a file test failed; drive 1 read but its file test failed.
        EXPECT_EQ(0x09, static_cast<BYTE>(block.Bytes()[0])) << Hex(block.Bytes());
        EXPECT_EQ(0x07, static_cast<BYTE>(block.Bytes()[2])) << Hex(block.Bytes());
        EXPECT_EQ(0u, DriveReport().find(Sjis(L"[Drive #:1]\r\nテスト結果:Fail\r\n物理リードテスト:PASS\r\n"
                                                L"ファイルアクセステスト:Partition Format error\r\n")))
            << report;
        EXPECT_NE(std::string::npos, DriveReport().find(Sjis(std::wstring(L"モデル名:") + c.model + L"\r\nシリアル番号:" +
                                                             c.serial + L"\r\nボリューム:( " + volume + ro + L")\r\n\r\n")))
            << report;
        EXPECT_EQ((std::vector<std::wstring>{L"lost+found"}), Entries()) << "nothing left behind";
    }
}

// A volume on drive 1 on which no folder can be made (here the same volume seen read-only) may
// not be formatted: in a run started by hand with FORMAT=1 the warning box names it and the run
// waits for OK; the drive then fails with "Partition Format error".
TEST_F(PlatterunFileTest, AVolumeWhereNoFolderCanBeMadeIsNamedInTheWarningBox) {
    VolumeLetter readOnly(Narrow(FromEnvironment(L"QZ_LOOP_READONLY")), device, static_cast<wchar_t>(volume[0] + 1));
    ASSERT_TRUE(readOnly.ok());
    const std::wstring ro = readOnly.Drive();
    folder.WriteIni(L"QZDrive.cfg", L"[GENERAL]\r\nLOG_PATH=\\reports\\\r\nFORMAT=1\r\nFILE_WRITE_DRIVE=" +
                                        ro.substr(0, 1) + L"\r\nFILE_WRITE_CAP=1\r\n");
    ResultBlock block;
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"platterun.exe"), L"/lrun.txt /r" + block.name, folder.Path()));
    HWND w = p.WaitWindow(kTitle, kWaitMs);
    ASSERT_NE(nullptr, w) << "no main window";
    HWND tile = ::GetDlgItem(w, kFirstTile);
    ASSERT_NE(nullptr, tile);
    RECT r{};
    ::GetClientRect(tile, &r);
    const int side = r.bottom / 3;
    ::PostMessageW(tile, WM_LBUTTONUP, 0, MAKELPARAM(5 + side / 2, side + side / 2));
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kFullTest, BN_CLICKED), 0);

    HWND box = e2e::FindWindowWithControl(p, kMessageText, kWaitMs);
    ASSERT_NE(nullptr, box) << "the warning box";
    EXPECT_EQ(L"ファイルアクセスエラー", e2e::ItemText(box, kMessageTitle));
    EXPECT_EQ(L"ドライブ" + ro + L"はフォーマットされていない可能性があります。", e2e::ItemText(box, kMessageText));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, kFullTest))) << "the run waits for OK";
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);

    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(w, kStatus) == L"Fail"; }, kWaitMs))
        << Utf8(e2e::ItemText(w, kStatus));
    EXPECT_EQ(L"[Information]\r\n[#1] - ライトエラーが検出されました。\r\n", e2e::ItemText(w, kInformation))
        << Utf8(e2e::ItemText(w, kInformation));
    // The run has ended once the test buttons are back: the report is written and closed, the
    // block handed back.
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(w, kFullTest)) != FALSE; }, kWaitMs));
    report = folder.Read(L"reports\\run.txt");
    EXPECT_EQ(0u, DriveReport().find(Sjis(L"[Drive #:1]\r\nテスト結果:Fail\r\n物理リードテスト:PASS\r\n"
                                            L"ファイルアクセステスト:Partition Format error\r\n")))
        << report;
    EXPECT_NE(std::string::npos, DriveReport().find(Sjis(L"ボリューム:( " + volume + ro + L")\r\n"))) << report;
    EXPECT_EQ(0x07, static_cast<BYTE>(block.Bytes()[2])) << Hex(block.Bytes());
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
