// Item detection: every item type with and without its hardware, on a fixed machine record,
// recorded adapter lists and optical drives, and recorded answers of Windows; the sub-lights per
// drive, adapter and serial port, never more than 8.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8 and check the texts of
// whichever language is active.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "itemtile.h"
#include "recorded_adapters.h"
#include "sysinfo/drives.h"
#include "sysinfo/network.h"
#include "sysinfo/sysinfo.h"

namespace {

// Compares the user's default locale id with one fixed value; the tests pick the jp or en column
// of their tables by this answer, so under any other locale the en column is checked.
bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// What Windows answers to detection, recorded.
struct Answers {
    BYTE batteryFlag = 8;  // charging
    // The monitor count is printed in front of the text, so 0 in the without-hardware case gives
    // "0Displays".
    int monitors = 1;
    // The keyboard text is chosen from this layout name; with this default, tKEYBOARD reads "US
    // keyboard".
    CString layout = L"00000409";
    // Reset leaves this at 0, so tTOUCHSCREEN reads Not found unless a test sets NID_ bits first.
    int digitizer = 0;
};
// The probes that Reset installs read this at call time, so a test changes what detection sees by
// assigning a field before Detect; Reset restores the defaults above.
Answers g_answers;

// The adapters IP Helper lists (description and type are what detection reads), or an error of
// the list itself.
using recorded::g_adapters;
using recorded::g_adaptersError;

// One CD/DVD drive, D:, whose driver names its product "DVD-RW QZ8A1"; or none.
bool g_opticalDrive = true;

// Answers only the storage-property query, and returns false for any other control code; it copies
// the recorded descriptor, cut to the caller's buffer, and reports the number of bytes copied.
class RecordedDvd : public StorageDevice {
public:
    bool Control(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) override {
        if (code != IOCTL_STORAGE_QUERY_PROPERTY) return false;
        // The literal has embedded zero bytes, so only sizeof, not a string length, measures all
        // of it, including the zero the literal adds at its end.
        static const char kDescriptor[] =
            "\x28\x00\x00\x00\x3c\x00\x00\x00\x05\x00\x01\x00\x24\x00\x00\x00\x2a\x00\x00\x00\x37\x00\x00\x00"
            "\x00\x00\x00\x00\x0b\x00\x00\x00\x00\x00\x00\x00QZLAB\0DVD-RW QZ8A1\0" "1.02";
        // Copies the smaller of the descriptor and the output buffer; an outSize of 8, for
        // example, yields the first 8 bytes and a returned count of 8.
        const DWORD bytes = sizeof(kDescriptor) < outSize ? sizeof(kDescriptor) : outSize;
        std::memcpy(out, kDescriptor, bytes);
        *returned = bytes;
        return true;
    }
};

// Stands in for g_StorageSystem: it lists C: and D:, and only while g_opticalDrive holds does it
// report D: as a CD-ROM and open it, so clearing that flag hides the drive at both steps.
class RecordedOptical : public StorageSystem {
public:
    std::unique_ptr<StorageDevice> Open(const std::wstring& path, DWORD, DWORD, DWORD) override {
        // Any other path, or D: with the drive switched off, gets nullptr as a failed open.
        if (!g_opticalDrive || path != L"\\\\.\\D:") return nullptr;
        return std::unique_ptr<StorageDevice>(new RecordedDvd);
    }
    DWORD LogicalDriveStrings(DWORD size, wchar_t* buffer) override {
        // A double-null-terminated list in the GetLogicalDriveStrings layout: 8 characters, then
        // the final terminator.
        const wchar_t roots[] = L"C:\\\0D:\\\0";
        // As GetLogicalDriveStrings does, a buffer that is too small gets the size it needs, 9
        // with the last terminator, and nothing is written into it.
        if (size < 9) return 9;
        std::memcpy(buffer, roots, sizeof(roots));
        return 8;
    }
    UINT DriveType(const wchar_t* root) override {
        // Only the first letter is checked; C: and every other root read as fixed.
        if (root[0] == L'D' && g_opticalDrive) return DRIVE_CDROM;
        return DRIVE_FIXED;
    }
};

// SetUp saves the real machine record and probes, and TearDown puts them back along with the real
// adapter queries and storage system, so the recorded globals never reach other tests.
class Detection : public ::testing::Test {
protected:
    void SetUp() override {
        savedRecord_ = g_SysInfo;
        savedProbes_ = g_ItemDetectionProbes;
        // Reset must come after the saves, because it overwrites g_SysInfo and the probes.
        Reset();
    }
    // The machine with every piece of hardware detection looks for.
    void Reset() {
        g_answers = Answers();
        // One wired adapter and one wireless adapter, so tLAN and tWIFI each find exactly one and
        // show its description as their detail.
        g_adapters = {{"QZLAB Gigabit Ethernet", MIB_IF_TYPE_ETHERNET}, {"QZLAB Wireless AC", IF_TYPE_IEEE80211}};
        g_adaptersError = ERROR_SUCCESS;
        g_opticalDrive = true;
        // The initializer is positional, so these lambdas must stay in the order of
        // ItemDetectionProbes' members; each one reads g_answers when it is called.
        g_ItemDetectionProbes = {[] { return g_answers.batteryFlag; }, [] { return g_answers.monitors; },
                                 [] { return g_answers.layout; }, [] { return g_answers.digitizer; }};
        g_AdaptersInfoQuery = recorded::AdaptersInfo;
        g_PerAdapterInfoQuery = recorded::NoDnsServers;
        // This points at the fixture's own member, so it stays valid only until TearDown puts the
        // Windows storage system back.
        g_StorageSystem = &optical_;

        SYSINF_INFO& info = g_SysInfo;
        // Clears every field first, so anything not set below reads as zero or empty.
        info = SYSINF_INFO();
        info.cpuName = L"Example CPU 3.0GHz";
        info.pcModel = L"Model-X1";
        // With 2 drives, tHDD reads "Drive\t2".
        info.driveCount = 2;
        info.gpuNames[0] = L"QZLAB Graphics";
        info.gpuCount = 1;
        // 8192 MB is exactly 8 GB and gives the "8.0 GB" line.
        info.memoryMB = 8192;
        info.batteryText = L"QZ Battery 45Wh";
        info.usbCameraName = L"QZLAB HD Camera";
        info.usbCameraCount = 1;
        info.comPortCount = 2;
        info.opticalDriveCount = 1;
    }
    void TearDown() override {
        g_SysInfo = savedRecord_;
        g_ItemDetectionProbes = savedProbes_;
        g_AdaptersInfoQuery = ::GetAdaptersInfo;
        g_PerAdapterInfoQuery = ::GetPerAdapterInfo;
        g_StorageSystem = &WindowsStorageSystem();
    }

    // A tile of the type (and module) as the script window makes it before detection.
    struct Tile {
        CString detail;
        int state;
        int lightsOn;
        int lightCount;
        // The whole array is copied from the tile; the sub-light tests check all 8 slots,
        // including the hidden ones past lightCount.
        int lights[8];
    };
    // Builds a fresh tile whose state and select state both equal select, so the state it ends
    // with shows whether detection made it unavailable.
    static Tile Detect(const wchar_t* type, int select = ITEM_SELECTED, const wchar_t* module = L"tester.exe") {
        CStaticBtn tile;
        tile.m_type = type;
        tile.m_module = module;
        tile.m_state = select;
        tile.m_selectState = select;
        // A stale detail to start from; the empty lines expected for unknown types prove that
        // DetectItem clears it.
        tile.m_detail = L"left over";
        tile.DetectItem();
        // The {} zeroes lights, and the memcpy then overwrites all 8 entries.
        Tile t{tile.m_detail, tile.m_state, tile.m_lightsOn, tile.m_lightCount, {}};
        std::memcpy(t.lights, tile.m_lights, sizeof(t.lights));
        return t;
    }
    // Loads a resource string by id; the tests fill in the format strings 284, 285, 294 and 299
    // and compare 293 and 295 as they stand.
    static CString Text(UINT id) {
        CString s;
        s.LoadString(id);
        return s;
    }

    SYSINF_INFO savedRecord_;
    ItemDetectionProbes savedProbes_{};
    RecordedOptical optical_;
};

const bool kWith = true, kWithout = false;

TEST_F(Detection, LanguageOfEveryTypeWithAndWithoutItsHardware) {
    const bool jp = Japanese();
    const struct {
        const wchar_t* type;
        bool hardware;
        const wchar_t *en, *jp;
        bool unavailable;
    } cases[] = {
        {L"tBATTERY", kWith, L"QZ Battery 45Wh", L"QZ Battery 45Wh", false},
        {L"tBATTERY", kWithout, L"No battery", L"バッテリーはありません", true},
        {L"tCPU", kWith, L"Example CPU 3.0GHz", L"Example CPU 3.0GHz", false},
        {L"tCPU", kWithout, L"", L"", false},
        {L"tMB", kWith, L"Model-X1", L"Model-X1", false},
        {L"tRAM", kWith, L"Memory\t8.0 GB   ", L"メモリー\t8.0 GB   ", false},
        {L"tMEMORY", kWith, L"Memory\t8.0 GB   ", L"メモリー\t8.0 GB   ", false},
        {L"tRAM", kWithout, L"Memory\t0.0 GB   ", L"メモリー\t0.0 GB   ", false},
        {L"tHDD", kWith, L"Drive\t2\n\n", L"ドライブ\t2台\n\n", false},
        {L"tHDD", kWithout, L"Drive\t0\n\n", L"ドライブ\t0台\n\n", false},
        {L"tODD", kWith, L"DVD-RW QZ8A1", L"DVD-RW QZ8A1", false},
        {L"tODD", kWithout, L"", L"", true},
        {L"tMONITOR", kWith, L"1Displays", L"1台のディスプレイ", false},
        {L"tMONITOR", kWithout, L"0Displays", L"0台のディスプレイ", false},
        {L"tKEYBOARD", kWith, L"US keyboard", L"英語キーボード", false},
        {L"tWEBCAM", kWith, L"QZLAB HD Camera", L"QZLAB HD Camera", false},
        {L"tWEBCAM", kWithout, L"No Camera", L"カメラが見つかりません", true},
        {L"tLAN", kWith, L"QZLAB Gigabit Ethernet", L"QZLAB Gigabit Ethernet", false},
        {L"tLAN", kWithout, L"Not found", L"見つかりません", true},
        {L"tWIFI", kWith, L"QZLAB Wireless AC", L"QZLAB Wireless AC", false},
        {L"tWIFI", kWithout, L"Not found", L"見つかりません", true},
        {L"tVIDEO", kWith, L"QZLAB Graphics", L"QZLAB Graphics", false},
        {L"tTOUCHSCREEN", kWith, L"Touch panel", L"タッチパネル", false},
        {L"tTOUCHSCREEN", kWithout, L"Not found", L"見つかりません", true},
        {L"tCOM", kWith, L"2Ports", L"2ポート", false},
        {L"tCOM", kWithout, L"Not found", L"見つかりません", true},
        // A type detection does not know keeps its state and gets an empty line.
        {L"tAUDIO", kWith, L"", L"", false},
        {L"thdd", kWith, L"", L"", false},
    };
    // Reset for every case, so the removals of a without-case do not carry into the next
    // with-case.
    for (const auto& c : cases) {
        Reset();
        if (c.hardware) {
            // Touch needs a digitizer answer beyond Reset's 0; READY with INTEGRATED_TOUCH reads
            // as "Touch panel".
            g_answers.digitizer = NID_READY | NID_INTEGRATED_TOUCH;
        } else {
            g_answers.batteryFlag = 128;
            // An empty record removes the CPU, model, memory, drives, battery text, camera and
            // ports at once.
            g_SysInfo = SYSINF_INFO();
            g_answers.monitors = 0;
            // Only adapters that detection does not count (virtual, Bluetooth and loopback ones),
            // so tLAN and tWIFI both read Not found.
            g_adapters = {{"Virtual Ethernet Adapter", MIB_IF_TYPE_ETHERNET},
                          {"Bluetooth Device (Personal Area Network)", MIB_IF_TYPE_ETHERNET},
                          {"Bluetooth Wireless", IF_TYPE_IEEE80211}, {"Loopback", MIB_IF_TYPE_LOOPBACK}};
            g_opticalDrive = false;
            // READY on its own, with no input-kind bit, still reads as Not found.
            g_answers.digitizer = NID_READY;
        }
        // Each case runs under both select states: an available item keeps the state it was given,
        // and an unavailable one becomes ITEM_UNAVAILABLE either way.
        for (int select : {ITEM_SELECTED, ITEM_NOT_SELECTED}) {
            Tile t = Detect(c.type, select);
            const char* what = c.hardware ? "with" : "without";
            EXPECT_STREQ(jp ? c.jp : c.en, t.detail.GetString()) << CStringA(c.type).GetString() << " " << what;
            EXPECT_EQ(c.unavailable ? ITEM_UNAVAILABLE : select, t.state)
                << CStringA(c.type).GetString() << " " << what << " select " << select;
        }
    }
}

TEST_F(Detection, SubLightsPerDriveAndSerialPortAtMostEight) {
    const struct {
        int units;
        int lights;
    } cases[] = {{0, 0}, {1, 1}, {8, 8}, {9, 8}, {16, 8}};
    for (const auto& c : cases) {
        g_SysInfo.driveCount = c.units;
        g_SysInfo.comPortCount = c.units;
        for (const wchar_t* type : {L"tHDD", L"tCOM"}) {
            Tile t = Detect(type);
            const bool com = CString(type) == L"tCOM";
            // A machine without serial ports has no tCOM item to light.
            const bool on = !(com && c.units == 0);
            SCOPED_TRACE(CStringA(type).GetString() + std::string(" units ") + std::to_string(c.units));
            EXPECT_EQ(on ? 1 : 0, t.lightsOn);
            if (!on) continue;
            EXPECT_EQ(c.lights, t.lightCount);
            // Slots below lightCount start unlit and the rest are hidden; 1 unit, for example,
            // gives slot 0 LIGHT_NONE and slots 1 to 7 LIGHT_HIDDEN.
            for (int i = 0; i < 8; ++i) EXPECT_EQ(i < c.lights ? LIGHT_NONE : LIGHT_HIDDEN, t.lights[i]) << i;
            CString line;
            // Resource 299 is the serial-port line and 285 the drive line, and each takes the unit
            // count.
            line.Format(com ? Text(299) : Text(285), c.units);
            EXPECT_STREQ(line.GetString(), t.detail.GetString());
        }
    }
}

TEST_F(Detection, SubLightsPerWiredAdapterAtMostEight) {
    const struct {
        int wired;
        int lights;
        bool lightsOn;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {8, 8, true}, {9, 8, true}, {10, 8, true}};
    for (const auto& c : cases) {
        // Detection reads ten adapters: beside up to eight wired ones a wireless and a virtual one
        // (which never counts).
        const bool others = c.wired <= 8;
        g_adapters.clear();
        // With 9 or 10 wired adapters the wireless and virtual ones are left out, so the wireless
        // check below is skipped.
        if (others) {
            g_adapters.push_back({"QZLAB Wireless AC", IF_TYPE_IEEE80211});
            g_adapters.push_back({"Hyper-V Virtual Ethernet Adapter", MIB_IF_TYPE_ETHERNET});
        }
        for (int i = 0; i < c.wired; ++i)
            g_adapters.push_back({"QZLAB Ethernet #" + std::to_string(i + 1), MIB_IF_TYPE_ETHERNET});
        SCOPED_TRACE(c.wired);
        Tile t = Detect(L"tLAN");
        EXPECT_EQ(c.lightsOn ? 1 : 0, t.lightsOn);
        if (c.wired == 0) {
            EXPECT_EQ(ITEM_UNAVAILABLE, t.state);
            EXPECT_STREQ(Text(293).GetString(), t.detail.GetString());
            continue;
        }
        EXPECT_EQ(ITEM_SELECTED, t.state);
        EXPECT_EQ(c.lights, t.lightCount);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(c.lightsOn && i < c.lights ? LIGHT_NONE : LIGHT_HIDDEN, t.lights[i]) << i;
        CString line;
        // A single wired adapter is named by its description; two or more get the count line from
        // resource 294.
        if (c.wired == 1) line = L"QZLAB Ethernet #1";
        else line.Format(Text(294), c.wired);
        EXPECT_STREQ(line.GetString(), t.detail.GetString());

        if (!others) continue;
        // A wireless item names the wireless adapter and never shows sub-lights.
        Tile wifi = Detect(L"tWIFI");
        EXPECT_STREQ(L"QZLAB Wireless AC", wifi.detail.GetString());
        EXPECT_EQ(0, wifi.lightsOn);
    }
}

TEST_F(Detection, AdapterListThatCannotBeReadIsNoAdapter) {
    // An error from the list itself makes both the wired and the wireless item unavailable, with
    // the same resource 293 text as having no adapter.
    g_adaptersError = ERROR_NOT_SUPPORTED;
    for (const wchar_t* type : {L"tLAN", L"tWIFI"}) {
        Tile t = Detect(type);
        EXPECT_EQ(ITEM_UNAVAILABLE, t.state);
        EXPECT_STREQ(Text(293).GetString(), t.detail.GetString());
    }
}

TEST_F(Detection, LanguageOfKeyboardLayouts) {
    const bool jp = Japanese();
    const struct {
        const wchar_t* layout;
        const wchar_t *en, *jp;
    } cases[] = {
        {L"00000411", L"Japanese keyboards", L"日本語キーボード"},
        {L"00000409", L"US keyboard", L"英語キーボード"},
        {L"00000404", L"Chinese Keyboard(TW)", L"中国語(TW)キーボード"},
        {L"00000804", L"Chinese Keyboard(CN)", L"中国語(CN)キーボード"},
        {L"00000407", L"Keyboard(ID:0407)", L"キーボード(ID:0407)"},
        // The language is the layout name's last four digits, whatever comes before them.
        {L"00010411", L"Japanese keyboards", L"日本語キーボード"},
        {L"E0010411", L"Japanese keyboards", L"日本語キーボード"},
        {L"", L"Keyboard(ID:)", L"キーボード(ID:)"},
    };
    // Only the layout changes between cases; the empty name gives an empty ID in the fallback text
    // rather than an error.
    for (const auto& c : cases) {
        g_answers.layout = c.layout;
        EXPECT_STREQ(jp ? c.jp : c.en, Detect(L"tKEYBOARD").detail.GetString()) << CStringA(c.layout).GetString();
    }
}

TEST_F(Detection, LanguageOfDigitizers) {
    const bool jp = Japanese();
    // MULTI_INPUT on its own is Not found and only turns a touch bit into "MultiTouch"; when both
    // integrated bits are set, touch is chosen over pen.
    const struct {
        int flags;
        const wchar_t *en, *jp;
        bool unavailable;
    } cases[] = {
        {NID_MULTI_INPUT | NID_INTEGRATED_TOUCH, L"MultiTouch panel", L"マルチタッチパネル", false},
        {NID_MULTI_INPUT | NID_INTEGRATED_PEN, L"Pen", L"ペン入力", false},
        {NID_MULTI_INPUT, L"Not found", L"見つかりません", true},
        {NID_EXTERNAL_TOUCH, L"Touch panel", L"タッチパネル", false},
        {NID_EXTERNAL_PEN | NID_READY, L"Pen", L"ペン入力", false},
        {NID_INTEGRATED_TOUCH | NID_INTEGRATED_PEN, L"Touch panel", L"タッチパネル", false},
        {0, L"Not found", L"見つかりません", true},
    };
    for (const auto& c : cases) {
        g_answers.digitizer = c.flags;
        Tile t = Detect(L"tTOUCHSCREEN");
        EXPECT_STREQ(jp ? c.jp : c.en, t.detail.GetString()) << c.flags;
        EXPECT_EQ(c.unavailable ? ITEM_UNAVAILABLE : ITEM_SELECTED, t.state) << c.flags;
    }
}

TEST_F(Detection, BatteryStatusUnreadableIsNoBattery) {
    // These two flag values make the item unavailable; the values in the next loop, including the
    // combined 9, keep it selected.
    for (BYTE flag : {BYTE(128), BYTE(255)}) {
        g_answers.batteryFlag = flag;
        EXPECT_EQ(ITEM_UNAVAILABLE, Detect(L"tBATTERY").state) << int(flag);
    }
    for (BYTE flag : {BYTE(1), BYTE(2), BYTE(4), BYTE(8), BYTE(9)}) {
        g_answers.batteryFlag = flag;
        EXPECT_EQ(ITEM_SELECTED, Detect(L"tBATTERY").state) << int(flag);
    }
}

TEST_F(Detection, BluetoothModuleIsUnavailableWhateverItsType) {
    for (const wchar_t* type : {L"tEXT", L"tLAN", L"tCPU"}) {
        // The module name decides the outcome whatever the type, and the match is case-sensitive:
        // the lower-case tbluetooth in the last check stays selected.
        Tile t = Detect(type, ITEM_SELECTED, L"tBLUETOOTH");
        EXPECT_EQ(ITEM_UNAVAILABLE, t.state) << CStringA(type).GetString();
        EXPECT_STREQ(Text(295).GetString(), t.detail.GetString());
    }
    EXPECT_EQ(ITEM_SELECTED, Detect(L"tEXT", ITEM_SELECTED, L"tbluetooth").state);
}

TEST_F(Detection, MemoryInGigabytesAndTenths) {
    const struct {
        DWORD mb;
        int whole, tenths;
    } cases[] = {{8192, 8, 0}, {16000, 15, 6}, {2047, 1, 9}, {1023, 0, 9}, {12288, 12, 0}};
    for (const auto& c : cases) {
        g_SysInfo.memoryMB = c.mb;
        CString line;
        line.Format(Text(284), c.whole, c.tenths);
        EXPECT_STREQ(line.GetString(), Detect(L"tRAM").detail.GetString()) << c.mb;
    }
}

// Detection only ever makes an item unavailable: a state that is neither 7 nor the select state
// goes back to the select state.
TEST_F(Detection, StateGoesBackToTheSelectStateUnlessUnavailable) {
    CStaticBtn tile;
    tile.m_type = L"tCPU";
    tile.m_selectState = ITEM_NOT_SELECTED;
    tile.m_state = ITEM_PASS;
    tile.DetectItem();
    EXPECT_EQ(ITEM_NOT_SELECTED, tile.m_state);
    // The CPU is still named in the record, yet a second detection keeps the tile unavailable.
    tile.m_state = ITEM_UNAVAILABLE;
    tile.DetectItem();
    EXPECT_EQ(ITEM_UNAVAILABLE, tile.m_state);
}

}  // namespace
