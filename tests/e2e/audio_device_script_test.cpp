// Scripts with the launcher's audio and device tests, run as a technician runs them: the audio
// test plays a file through Wine's real sound (AudioScript runs with an ALSA null device in its
// HOME, which the launcher inherits), the device test loads the shipped bus-device module from
// module\ in the program folder and runs it over Wine's own devices, and over recorded device
// states through the module's test seam.
#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 90000;

// A short WAVE file: mono, 8 bits, 8000 samples a second, a quarter of a second.
std::string SilentWave() {
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
        return s;
    };
    const std::string data(2000, '\x80');
    const std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    const std::string body =
        "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << bytes;
}

bool ResultScreenShown(HWND main) { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }

// A file that plays is heard (Yes); a file that is no sound fails by itself, before its time-out.
TEST(AudioScript, PlaysTheFileAndAsks) {
    ASSERT_EQ(1u, ::waveOutGetNumDevs()) << "HOME has no ALSA null device";
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    WriteBytes(folder.Path(L"scale.wav"), SilentWave());
    const char broken[] = "RIFF\x04\0\0\0WAVE and nothing a player could use";
    WriteBytes(folder.Path(L"broken.wav"), std::string(broken, sizeof(broken) - 1));
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=sound.log\r\n"
                    L"[ITEM00]\r\ncaption=Music\r\nselect=1\r\nmodule=tAUDIO\r\noption=scale.wav\r\ntype=tAUDIO\r\n"
                    L"ask_result=0\r\n"
                    L"[ITEM01]\r\ncaption=Broken\r\nselect=1\r\nmodule=tAUDIO\r\noption=broken.wav\r\ntype=tAUDIO\r\n"
                    L"ask_result=60\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND question = e2e::FindWindowWithControl(p, 1015, kWaitMs);
    ASSERT_NE(nullptr, question);
    ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(8000, STN_CLICKED), 0);  // Yes
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    // The broken file fails by itself, as its log line says: a file taken to play would have
    // passed at the end of its time-out.
    const std::string detail = folder.Read(L"sound.log.detail");
    EXPECT_NE(std::string::npos, detail.find("Start Audio test\r\n  Play media\r\n"
                                             "Start Audio test\r\n  Play media\r\n  Media file cannot be played\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nMusic,Pass, tAUDIO\r\nBroken,Fail, tAUDIO\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

class DeviceScript : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        folder.Copy(L"module\\busrake64.dll");
        folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    }
    // The launcher starts in another folder than its own: the module is found by its full path.
    bool Start(Program& p) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        return p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", temp);
    }
    // Runs a script of device items over a recorded device list to the first item's window once
    // its scan has ended; null when it does not get there.
    HWND RunRecorded(Program& p, HWND* main, const wchar_t* recorded, const std::wstring& script) {
        ::SetEnvironmentVariableW(L"BUSRAKE_DEVICE_FIXTURE", (e2e::FixturesDir() + L"busrake\\" + recorded).c_str());
        folder.WriteIni(L"scr640.ini", script);
        *main = Start(p) ? p.WaitWindow(L"QZコンソール", kWaitMs) : nullptr;
        return *main ? ScannedWindow(p) : nullptr;
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"BUSRAKE_DEVICE_FIXTURE", nullptr); }
    // The device test's window once its scan has ended (OK enabled).
    HWND ScannedWindow(const Program& p) {
        HWND window = e2e::FindWindowWithControl(p, 1036, kWaitMs);
        if (!window) return nullptr;
        return e2e::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != FALSE; }, kWaitMs)
                   ? window
                   : nullptr;
    }
    ShipFolder folder;
};

// Wine's devices all answer without a problem: nothing is listed and the test passes.
TEST_F(DeviceScript, RealModuleOverWinesDevices) {
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=devices.log\r\n"
                    L"[ITEM00]\r\ncaption=Devices\r\nselect=1\r\nmodule=tMB\r\ntype=tMB\r\nask_result=1\r\n");
    Program p;
    ASSERT_TRUE(Start(p));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    HWND window = ScannedWindow(p);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(0, e2e::ListRowCount(::GetDlgItem(window, 1036)));
    EXPECT_EQ(L"Disable:0  Non installed:0  Unknown:0", e2e::ItemText(window, 1020));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, 1011)));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"devices.log.detail");
    EXPECT_NE(std::string::npos, detail.find("Start MB test ()\r\n  Finish MB test\r\n")) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nDevices,Pass, tMB\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Recorded devices of each condition, shown with their conditions: without a mask the test fails;
// "/m0" masks every count and the dialog finishes by itself (ask_result 0).
TEST_F(DeviceScript, RecordedDevicesThroughTheShippedModule) {
    Program p;
    HWND main = nullptr;
    HWND window = RunRecorded(p, &main, L"one_of_each.txt",
                              L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=recorded.log\r\n"
                              L"[ITEM00]\r\ncaption=Checked\r\nselect=1\r\nmodule=tMB\r\ntype=tMB\r\nask_result=1\r\n"
                              L"[ITEM01]\r\ncaption=Masked\r\nselect=1\r\nmodule=tMB\r\noption=/m0\r\ntype=tMB\r\n"
                              L"ask_result=0\r\n");
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, window);
    HWND list = ::GetDlgItem(window, 1036);
    ASSERT_EQ(5, e2e::ListRowCount(list));
    const bool english = ::GetUserDefaultLCID() != 1041;
    const std::wstring rows[5][2] = {
        {L"Intel(R) Ethernet Connection (4) I219-LM", english ? L"Disable(22)" : L"無効(22)"},
        {L"USB Composite Device", english ? L"Unknown(10)" : L"不明(10)"},
        {L"PCI Simple Communications Controller", english ? L"Not installed(28)" : L"未インストール(28)"},
        {L"Generic Bluetooth Adapter", english ? L"Not installed(0)" : L"未インストール(0)"},
        {L"Unknown device", english ? L"Unknown(5-0)" : L"不明(5-0)"},
    };
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(rows[r][0], e2e::ListCellText(list, r, 0)) << r;
        EXPECT_EQ(rows[r][1], e2e::ListCellText(list, r, 1)) << r;
    }
    EXPECT_EQ(english ? L"Disable:1  Non installed:2  Unknown:2" : L"無効デバイス:1  未インストール:2  不明デバイス:2",
              e2e::ItemText(window, 1020));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"recorded.log.detail");
    const std::string scanned =
        "  Disabled [Intel(R) Ethernet Connection (4) I219-LM]\r\n"
        "  Devinst failed:10 [USB Composite Device]\r\n"
        "  Non installed [PCI Simple Communications Controller]\r\n"
        "  Non installed [Generic Bluetooth Adapter]\r\n"
        "  DevInfo failed:5 [Unknown device]\r\n"
        "  Finish MB test\r\n";
    EXPECT_NE(std::string::npos, detail.find("Start MB test ()\r\n" + scanned + "Start MB test (/m0)\r\n" + scanned))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nChecked,Fail, tMB\r\nMasked,Pass, tMB\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// A scan that could not walk every device (recorded: the walk meets an error after three of Wine's
// devices) fails its item even with every count masked, and says why on the screen (in the user's
// language: this test runs in English and, through its own test entry, in Japanese) and in the
// run log.
TEST_F(DeviceScript, AFailedScanFailsTheItemLanguage) {
    Program p;
    HWND main = nullptr;
    HWND window = RunRecorded(p, &main, L"walk_fails.txt",
                              L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=failed.log\r\n"
                              L"[ITEM00]\r\ncaption=Masked\r\nselect=1\r\nmodule=tMB\r\noption=/m0\r\ntype=tMB\r\n"
                              L"ask_result=1\r\n");
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, window);
    const bool english = ::GetUserDefaultLCID() != 1041;
    EXPECT_EQ(english ? L"Device scan failed(87)" : L"デバイスのスキャンに失敗しました(87)", e2e::ItemText(window, 1020));
    HWND list = ::GetDlgItem(window, 1036);
    ASSERT_EQ(1, e2e::ListRowCount(list));
    EXPECT_EQ(L"Intel(R) Ethernet Connection (4) I219-LM", e2e::ListCellText(list, 0, 0));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultScreenShown(main); }, kWaitMs));
    const std::string detail = folder.Read(L"failed.log.detail");
    EXPECT_NE(std::string::npos, detail.find("Start MB test (/m0)\r\n"
                                             "  Disabled [Intel(R) Ethernet Connection (4) I219-LM]\r\n"
                                             "  Device scan failed(87)\r\n  Finish MB test\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nMasked,Fail, tMB\r\n")) << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
