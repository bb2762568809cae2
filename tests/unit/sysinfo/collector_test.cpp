// The machine record: filled under Wine, and from recorded SMBIOS tables.
#include <gtest/gtest.h>

#include "testkit/smbios_fixture.h"
#include "sysinfo/smbios.h"
#include "core/smbios_decode.h"
#include "sysinfo/sysinfo.h"

namespace {

using namespace smbios_fixture;

// The table the SMBIOS readers get, and the pauses the collector asks for.
Bytes g_recordedTable;
// Each pause the collector asks for is recorded here instead of slept, so a test can check how
// many there were and how long.
std::vector<DWORD> g_waits;
std::vector<uint8_t> RecordedTable() { return g_recordedTable; }
void RecordWait(DWORD milliseconds) { g_waits.push_back(milliseconds); }

// Swaps in the recorded pause hook on construction, and the recorded table only when recordTable
// is true; the destructor puts both hooks back.
class Recorded {
public:
    explicit Recorded(bool recordTable, const Bytes& raw = Bytes()) {
        g_recordedTable = raw;
        g_waits.clear();
        if (recordTable) g_SmbiosTableSource = RecordedTable;
        g_SysInfoWait = RecordWait;
    }
    ~Recorded() {
        g_SmbiosTableSource = saveSource_;
        g_SysInfoWait = saveWait_;
    }

private:
    // Default member initialisers run before the constructor body, so these hold the hooks that
    // were in place before the body replaced them.
    std::vector<uint8_t> (*saveSource_)() = g_SmbiosTableSource;
    void (*saveWait_)(DWORD) = g_SysInfoWait;
};

// Recorded(false) keeps the real table source but records the pauses; the table is walked first to
// pin down what Wine gives.
TEST(GetSystemInformation, FillsWhatWineGives) {
    // Wine's table: SMBIOS 2.4, 131 bytes, types 0 1 3 2 32 127 in that order, every string number 0.
    std::vector<uint8_t> raw = FetchSmbiosTable();
    ASSERT_EQ(131u, raw.size());
    const uint8_t* table = nullptr;
    size_t size = 0;
    ASSERT_TRUE(SmbiosStructureTable(raw.data(), raw.size(), &table, &size));
    std::vector<uint8_t> types;
    for (const SmbiosStructure& s : WalkSmbiosTable(table, size)) types.push_back(s.type);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 3, 2, 32, 127}), types);

    Recorded recorded(false);
    SYSINF_INFO info;
    // Presets of 99 and "old" prove that the collector writes zeros and clears unused battery
    // slots rather than leaving what was there.
    info.memoryMB = 99;
    info.memoryDeviceCount = 99;
    info.populatedSlotCount = 99;
    info.batteries[2].name = L"old";
    info.batteries[2].index = 2;
    EXPECT_EQ(1, GetSystemInformation(info));

    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    EXPECT_EQ(si.dwNumberOfProcessors, info.threadCount);
    EXPECT_GE(info.coreCount, 1u);
    EXPECT_GE(info.packageCount, 1u);
    EXPECT_FALSE(info.cpuName.IsEmpty());
    // Trimming a copy must change nothing, so the name comes back already trimmed.
    EXPECT_STREQ(CString(info.cpuName).Trim().GetString(), info.cpuName.GetString());

    // Every string number in Wine's table is 0, so each of these reads as "Null String".
    for (const CString* text : {&info.pcSerial, &info.pcModel, &info.pcVendor, &info.boardSerial, &info.boardProduct,
                                &info.boardVendor, &info.biosVendor, &info.biosVersion})
        EXPECT_STREQ(L"Null String", text->GetString());
    // Wine's vendor is "Null String" rather than empty, so it counts as read and no retry pause is
    // asked for.
    EXPECT_TRUE(g_waits.empty());  // a vendor of "Null String" is not read again
    // No memory devices in the table.
    EXPECT_EQ(0u, info.memoryMB);
    EXPECT_EQ(0u, info.memoryDeviceCount);
    EXPECT_EQ(0u, info.populatedSlotCount);

    wchar_t name[256];
    DWORD n = 256;
    ASSERT_TRUE(::GetComputerNameW(name, &n));
    EXPECT_STREQ(name, info.computerName.GetString());
    n = 256;
    ASSERT_TRUE(::GetUserNameW(name, &n));
    EXPECT_STREQ(name, info.userName.GetString());

    EXPECT_EQ(0, info.winPE);
    EXPECT_EQ(0, info.bluetoothHostCount);
    EXPECT_EQ(0, info.batteryPresent);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(info.batteries[i].name.IsEmpty()) << i;
        EXPECT_EQ(0u, info.batteries[i].index) << i;
    }
    EXPECT_TRUE(info.digitizerText.IsEmpty());
}

// In Structure, each number picks a string of its structure, and 0 picks none: the type 1 serial
// is string 3, "PC-123", while the board serial is 0 and reads "Null String".
TEST(GetSystemInformation, RecordedSmbiosTable) {
    Bytes table = Join({Structure(0, {1, 2}, {"Firmware Co.", "R1.10"}),
                        Structure(1, {1, 2, 0, 3}, {"Maker", "Model 7", "PC-123"}),
                        Structure(2, {1, 2, 0, 0}, {"Board Co.", "MB-1"}),
                        MemoryDevice(8192), MemoryDevice(8192), MemoryDevice(0), MemoryDevice(0),
                        MemoryDevice(0xFFFF), Structure(127, {})});
    Recorded recorded(true, Raw(table));
    SYSINF_INFO info;
    GetSystemInformation(info);
    EXPECT_STREQ(L"Firmware Co.", info.biosVendor.GetString());
    EXPECT_STREQ(L"R1.10", info.biosVersion.GetString());
    EXPECT_STREQ(L"Maker", info.pcVendor.GetString());
    EXPECT_STREQ(L"Model 7", info.pcModel.GetString());
    EXPECT_STREQ(L"PC-123", info.pcSerial.GetString());
    EXPECT_STREQ(L"Board Co.", info.boardVendor.GetString());
    EXPECT_STREQ(L"MB-1", info.boardProduct.GetString());
    EXPECT_STREQ(L"Null String", info.boardSerial.GetString());
    // 8192 + 8192 = 16384 MB from the two sized devices; four devices are counted and two are
    // populated, so the entry of 0xFFFF counts in neither.
    EXPECT_EQ(16384u, info.memoryMB);
    EXPECT_EQ(4u, info.memoryDeviceCount);
    EXPECT_EQ(2u, info.populatedSlotCount);
    EXPECT_TRUE(g_waits.empty());
}

// With no BIOS structure the vendor stays empty, and the collector pauses 1000 ms three times, as
// the recorded waits show.
TEST(GetSystemInformation, BiosVendorMissingIsReadThreeTimes) {
    struct Case {
        const char* what;
        Bytes raw;
        const wchar_t* vendor;
    };
    const Case cases[] = {
        {"no BIOS structure", Raw(Structure(1, {1}, {"PC"})), L""},
        {"header without structures", Raw(Bytes()), L""},
    };
    for (const Case& c : cases) {
        Recorded recorded(true, c.raw);
        SYSINF_INFO info;
        GetSystemInformation(info);
        EXPECT_STREQ(c.vendor, info.biosVendor.GetString()) << c.what;
        EXPECT_TRUE(info.biosVersion.IsEmpty()) << c.what;
        EXPECT_EQ((std::vector<DWORD>{1000, 1000, 1000}), g_waits) << c.what;
    }
}

// An empty raw table cannot be read: the strings and memory size set before stay, and no pause is
// asked for.
TEST(GetSystemInformation, SmbiosUnreadableKeepsEarlierValues) {
    Recorded recorded(true, Bytes());
    SYSINF_INFO info;
    info.pcModel = L"Model 7";
    info.boardVendor = L"Board Co.";
    info.biosVendor = L"Firmware Co.";
    info.memoryMB = 16384;
    info.memoryDeviceCount = 4;
    info.populatedSlotCount = 2;
    GetSystemInformation(info);
    EXPECT_STREQ(L"Model 7", info.pcModel.GetString());
    EXPECT_STREQ(L"Board Co.", info.boardVendor.GetString());
    EXPECT_STREQ(L"Firmware Co.", info.biosVendor.GetString());
    EXPECT_TRUE(g_waits.empty());
    EXPECT_EQ(16384u, info.memoryMB);
    EXPECT_EQ(2u, info.populatedSlotCount);
    // No slot count is made up when the table cannot be read.
    EXPECT_EQ(0u, info.memoryDeviceCount);
}

// From the cases, 0x01 or 0x02 gives the touch word, 0x04 or 0x08 one pen word (0x0C gives it
// once), 0x40 the multi-device word, joined by " + ". Touch points follow any nonzero digitizer
// with a count above 0, so 0x80 with 5 gives " (5 points)".
TEST(MakeDigitizerText, WordsFromTheDigitizerBits) {
    struct Case {
        int digitizer, touches;
        bool japanese;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0x00, 0, false, L""},
        {0x00, 10, false, L""},  // no digitizer: the touch points are not shown
        {0x01 | 0x04 | 0x80, 10, false, L"Touch Screen + Pen Device (10 points)"},
        {0x02 | 0x08 | 0x80, 10, true, L"タッチパネル + ペンデバイス (10点タッチ)"},
        {0x80, 5, false, L" (5 points)"},
        {0x08, 0, false, L"Pen Device"},
        {0x40, 0, true, L"マルチデバイス"},
        {0x01 | 0x40, 2, false, L"Touch Screen + Multi Device (2 points)"},
        {0x0C | 0x40, 0, false, L"Pen Device + Multi Device"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, MakeDigitizerText(c.digitizer, c.touches, c.japanese).GetString()) << c.digitizer;
}

}  // namespace
