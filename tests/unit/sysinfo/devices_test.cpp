// The device scanners under Wine (its eight devices, its serial port map, its firmware) and on
// recorded device lists, with the name tables and the camera scan modes in a folder of the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "sysinfo/devices.h"
#include "testkit/tempdir.h"

namespace {

// The scanners' files in a folder of the test, and (when given) a recorded device list.
class ScanFolder {
public:
    explicit ScanFolder(const std::vector<DeviceRecord>* devices = nullptr) {
        s_folder = dir.path;
        s_devices = devices;
        g_DeviceScanFolder = [] { return s_folder; };
        if (devices) g_PresentDevicesSource = Recorded;
    }
    ~ScanFolder() {
        g_DeviceScanFolder = saveFolder_;
        g_PresentDevicesSource = saveSource_;
    }
    testkit::TempDir dir{L"devices"};

private:
    static bool Recorded(std::vector<DeviceRecord>& devices) {
        devices = *s_devices;
        return true;
    }
    static CString s_folder;
    static const std::vector<DeviceRecord>* s_devices;
    CString (*saveFolder_)() = g_DeviceScanFolder;
    bool (*saveSource_)(std::vector<DeviceRecord>&) = g_PresentDevicesSource;
};
CString ScanFolder::s_folder;
const std::vector<DeviceRecord>* ScanFolder::s_devices = nullptr;

DeviceRecord Device(const wchar_t* cls, const wchar_t* friendly, const wchar_t* description, const wchar_t* service,
                    const wchar_t* hardwareId = nullptr) {
    DeviceRecord d;
    d.className = cls;
    if (friendly) d.friendlyName = friendly;
    if (description) d.description = description;
    if (service) d.service = service;
    if (hardwareId) d.hardwareId = hardwareId;
    return d;
}

TEST(DevicesUnderWine, WinesDisplayAdapterByItsDescription) {
    // Wine's adapter: class Display, PCI\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00, no friendly name.
    ScanFolder folder;
    CString names[3] = {L"old", L"old", L"old"};
    ASSERT_EQ(1, ScanGpu(names, 3));
    EXPECT_STREQ(L"Wine Adapter", names[0]);
    EXPECT_TRUE(names[1].IsEmpty());
    EXPECT_TRUE(names[2].IsEmpty());

    // The maker's table, looked up without regard to case: the board key before the chip key.
    folder.dir.Write(L"module\\gpu.ini", "[0000]\r\n0000=QZ Chip\r\n");
    ASSERT_EQ(1, ScanGpu(names, 3));
    EXPECT_STREQ(L"QZ Chip", names[0]);
    folder.dir.Write(L"module\\gpu.ini", "[0000]\r\n0000=QZ Chip\r\n0000:0000:0000=QZ Board\r\n");
    ASSERT_EQ(1, ScanGpu(names, 3));
    EXPECT_STREQ(L"QZ Board", names[0]);
}

TEST(DevicesUnderWine, SerialPortMapAndFirmware) {
    // Wine maps \Device\Serial0 to COM1.
    CString list = L"old";
    EXPECT_EQ(1, ScanComPorts(&list));
    EXPECT_STREQ(L"COM1 [Serial0]", list);
    EXPECT_EQ(1, ScanComPorts(nullptr));
    // Wine answers the firmware query as a legacy BIOS does.
    EXPECT_FALSE(IsUefiFirmware());
}

TEST(DevicesUnderWine, DeviceListReplacesTheOldFile) {
    testkit::TempDir dir(L"devlist");
    // A longer list from an earlier run: none of it may stay behind.
    dir.WriteBytes(L"devlist.txt", std::string(100000, 'x'));
    EXPECT_EQ(8, DumpDevices(dir.path + L"devlist.txt"));
    std::string text = dir.Read(L"devlist.txt");
    EXPECT_EQ(std::string::npos, text.find('x')) << "the old list's tail is still there";
    EXPECT_EQ(std::string::npos, text.find('\r'));
    EXPECT_EQ(0u, text.find("DD [1]Generic Non-PnP Monitor\n")) << text;
    EXPECT_NE(std::string::npos, text.find("   [System]winebus\nDD [5]Wine HID bus driver\n")) << text;
    EXPECT_NE(std::string::npos, text.find("DD [4]Wine Adapter\n")) << text;
    EXPECT_EQ('\n', text.back());
    // The file is held exclusively while it is written, and can be written again.
    EXPECT_EQ(8, DumpDevices(dir.path + L"devlist.txt"));
    EXPECT_EQ(text, dir.Read(L"devlist.txt"));
}

// Display adapters of a machine Wine does not have.
TEST(DisplayAdaptersRecorded, TableNamesAndTheLimit) {
    const std::vector<DeviceRecord> devices = {
        Device(L"Display", L"Friendly A", nullptr, nullptr, L"PCI\\VEN_10DE&DEV_1C82&SUBSYS_8C961462&REV_A1"),
        Device(L"Display", nullptr, L"Basic Render", nullptr, L"ROOT\\BasicRender"),
        Device(L"Display", nullptr, nullptr, nullptr, L"PCI\\VEN_8086&DEV_3E9B&SUBSYS_08361028&REV_02"),
        Device(L"Display", L"Friendly C", nullptr, nullptr, L"PCI\\VEN_1002&DEV_67DF&SUBSYS_E3531DA2&REV_E7"),
        Device(L"Display", L"Friendly D", nullptr, nullptr, L"PCI\\VEN_1002&DEV_67DF&SUBSYS_E3531DA2&REV_E7"),
    };
    ScanFolder folder(&devices);
    folder.dir.Write(L"module\\gpu.ini", "[10de]\r\n1c82:1462:8c96=Board From Table\r\n");
    CString names[4] = {L"", L"", L"", L"untouched"};
    ASSERT_EQ(3, ScanGpu(names, 3));
    EXPECT_STREQ(L"Board From Table", names[0]);
    EXPECT_STREQ(L"Unknown[8086:3E9B:1028:0836]", names[1]);
    EXPECT_STREQ(L"Friendly C", names[2]);
    EXPECT_STREQ(L"untouched", names[3]);
}

// The camera scan on recorded devices, in every scan mode, from the start-up call and from a fill
// of the machine record.
class CameraScanModes : public ::testing::Test {
protected:
    const std::vector<DeviceRecord> devices = {
        Device(L"Camera", L"USB Camera", nullptr, L"usbvideo"),
        Device(L"Image", nullptr, L"Integrated Webcam", nullptr),
        Device(L"System", nullptr, L"PCI Bus", L"pci"),
    };
    ScanFolder folder{&devices};

    void Mode(int mode) {
        std::string ini = "[detect]\r\nname0=webcam\r\n[scan]\r\nget=" + std::to_string(mode) + "\r\n";
        folder.dir.Write(L"module\\usbcam.ini", ini.c_str());
    }
    CString Scan(const CString& key) {
        CString value;
        ::GetPrivateProfileStringW(L"scan", key, L"", value.GetBuffer(300), 300, folder.dir.path + L"module\\usbcam.ini");
        value.ReleaseBuffer();
        return value;
    }
};

TEST_F(CameraScanModes, MatchesAndNames) {
    Mode(0);
    CString names[2] = {L"old", L"old"};
    EXPECT_EQ(2, DetectUsbCam(names, 1, 0));
    EXPECT_STREQ(L"USB Camera", names[0]);
    EXPECT_STREQ(L"old", names[1]);
    EXPECT_EQ(2, DetectUsbCam(names, 2, 1));
    EXPECT_STREQ(L"Integrated Webcam", names[1]);
}

TEST_F(CameraScanModes, Mode1WritesTheCandidatesWithoutLineFeeds) {
    Mode(1);
    CString name[1];
    EXPECT_EQ(2, DetectUsbCam(name, 1, 1));
    EXPECT_STREQ(L"usbvideo", Scan(L"name0"));
    EXPECT_STREQ(L"USB Camera", Scan(L"name1"));
    EXPECT_STREQ(L"SPDRP_DEVICEDESC\tIntegrated Webcam", Scan(L"name2"));
    EXPECT_TRUE(Scan(L"name3").IsEmpty());
    // Every line of the table is a section or a key: no value broke a line.
    std::string bytes = folder.dir.Read(L"module\\usbcam.ini");
    std::wstring text = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
                            ? std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2)
                            : std::wstring(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        EXPECT_TRUE(line.empty() || line[0] == L'[' || line.find(L'=') != std::wstring::npos)
            << "a broken line: " << fw::Narrow(line.c_str());
        EXPECT_EQ(std::wstring::npos, line.find(L'\n')) << fw::Narrow(line.c_str());
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
}

TEST_F(CameraScanModes, Mode3WritesTheDeviceReport) {
    Mode(3);
    CString name[1];
    // Every device goes through the keywords in this mode.
    EXPECT_EQ(2, DetectUsbCam(name, 1, 1));
    EXPECT_EQ("[Camera]\r\n  [S]usbvideo\r\n  [F]usb camera\r\n[Image]\r\n  [D]integrated webcam\r\n"
              "[System]\r\n  [S]pci\r\n  [D]pci bus\r\n",
              folder.dir.Read(L"camdetection.txt"));
}

// The box of scan mode 2, caught as it is activated on this thread: its title and text, and an
// OK pressed at once.
struct BoxWatch {
    static HHOOK hook;
    static std::wstring title, text;
    // Later activations (the window the box gives the focus back to) are not the box.
    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
        wchar_t buffer[512] = {};
        // Only a box of this thread: another program of the prefix may activate its own dialog.
        if (code == HCBT_ACTIVATE && ::GetWindowThreadProcessId(reinterpret_cast<HWND>(wParam), nullptr) == ::GetCurrentThreadId() &&
            ::GetClassNameW(reinterpret_cast<HWND>(wParam), buffer, 512) && std::wstring(buffer) == L"#32770") {
            HWND box = reinterpret_cast<HWND>(wParam);
            ::GetWindowTextW(box, buffer, 512);
            title = buffer;
            buffer[0] = 0;
            ::GetDlgItemTextW(box, 0xFFFF, buffer, 512);
            text = buffer;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        return ::CallNextHookEx(hook, code, wParam, lParam);
    }
    BoxWatch() { hook = ::SetWindowsHookExW(WH_CBT, Cbt, nullptr, ::GetCurrentThreadId()); }
    ~BoxWatch() { ::UnhookWindowsHookEx(hook); }
};
HHOOK BoxWatch::hook = nullptr;
std::wstring BoxWatch::title, BoxWatch::text;

TEST_F(CameraScanModes, Mode2ShowsTheCandidatesInABox) {
    Mode(2);
    BoxWatch watch;
    ASSERT_NE(nullptr, BoxWatch::hook);
    CString name[1];
    EXPECT_EQ(2, DetectUsbCam(name, 1, 1));
    EXPECT_EQ(L"USBCAM detection", BoxWatch::title);
    EXPECT_EQ(L"usbvideo\nUSB Camera\n\nSPDRP_DEVICEDESC\tIntegrated Webcam\n", BoxWatch::text);
}

TEST_F(CameraScanModes, AFillOfTheRecordRunsNoScanMode) {
    for (int mode : {1, 2, 3}) {
        Mode(mode);
        CString name[1];
        // Mode 2 would wait here for a box nobody closes; mode 3 would count the bus too.
        EXPECT_EQ(2, DetectUsbCam(name, 1, 0)) << mode;
        EXPECT_STREQ(L"USB Camera", name[0]);
        EXPECT_TRUE(Scan(L"name0").IsEmpty()) << mode;
        EXPECT_TRUE(folder.dir.Read(L"camdetection.txt").empty()) << mode;
    }
}

// The serial port map read from a key of the test's own.
class PortMap : public ::testing::Test {
protected:
    void SetUp() override {
        path.Format(L"Software\\QZReadersTest_%lu", ::GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                   &key, nullptr));
    }
    void TearDown() override {
        ::RegCloseKey(key);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, path);
    }
    void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes));
    }
    void SetText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    CString path;
    HKEY key = nullptr;
};

TEST_F(PortMap, OneLinePerStringValue) {
    SetText(L"\\Device\\Serial0", L"COM1");
    SetText(L"\\Device\\VCP0", L"COM3", REG_EXPAND_SZ);
    DWORD number = 4;
    Set(L"\\Device\\Number", REG_DWORD, &number, sizeof(number));  // not a port
    CString list = L"old";
    EXPECT_EQ(2, ScanComPortsInKey(key, &list));
    EXPECT_STREQ(L"COM1 [Serial0]\nCOM3 [VCP0]", list);
}

TEST_F(PortMap, EveryValueIsReadWithTheWholeBuffers) {
    // Values in the order of their names (Wine lists them so; Windows in the order written). A
    // short value first: a reader that kept its sizes would find the longer ones too big.
    SetText(L"\\Device\\A", L"C1");
    SetText(L"\\Device\\BSerialWithAMuchLongerName0", L"COM123456789");
    // Data beyond the 260-byte buffer is skipped.
    SetText(L"\\Device\\CTooLong", std::wstring(200, L'Q'));
    // A name beyond 260 characters is skipped.
    SetText((L"\\Device\\D" + std::wstring(300, L'N')).c_str(), L"COM9");
    // 129 characters without a NUL: Wine hands them out with one added. (Data of 260 bytes
    // without a NUL, which Windows hands out as it stands, is 262 bytes to Wine and so too long;
    // the core's test of RegistryStringData covers it.)
    std::wstring unended(129, L'P');
    Set(L"\\Device\\EUnended", REG_SZ, unended.data(), 258);
    SetText(L"\\Device\\FLast", L"COM4");
    CString list;
    EXPECT_EQ(4, ScanComPortsInKey(key, &list));
    EXPECT_EQ(L"C1 [A]\nCOM123456789 [BSerialWithAMuchLongerName0]\n" + unended + L" [EUnended]\nCOM4 [FLast]",
              list.str());
}

TEST_F(PortMap, AnEmptyMap) {
    CString list = L"old";
    EXPECT_EQ(0, ScanComPortsInKey(key, &list));
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
