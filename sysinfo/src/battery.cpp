#include "sysinfo/battery.h"

#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

#include "common/language.h"
#include "core/battery_decode.h"
#include "core/smbios_decode.h"
#include "fw/handle.h"
#include "sysinfo/smbios.h"

namespace {

// The battery device interface class.
const GUID kBatteryInterface = {0x72631E54, 0x78A4, 0x11D0, {0xBC, 0xF7, 0x00, 0xAA, 0x00, 0xB7, 0xB3, 0x2A}};

// The battery class driver's requests.
const DWORD kQueryTag = 0x294040;          // IOCTL_BATTERY_QUERY_TAG
const DWORD kQueryInformation = 0x294044;  // IOCTL_BATTERY_QUERY_INFORMATION
const DWORD kQueryStatus = 0x29404C;       // IOCTL_BATTERY_QUERY_STATUS
// How long the tag request waits for a battery to be there.
const ULONG kTagWaitMs = 5000;
// Information levels: the battery information record and the device name.
const ULONG kBatteryInformationLevel = 0;
const ULONG kDeviceNameLevel = 4;
// A list that never reports its end is walked no further than this.
const DWORD kMaxInterfaceMembers = 1024;

struct QueryInformationRequest {
    ULONG tag;
    ULONG level;
    LONG atRate;
};
static_assert(sizeof(QueryInformationRequest) == 12, "BATTERY_QUERY_INFORMATION");

struct WaitStatusRequest {
    ULONG tag;
    ULONG timeout;
    ULONG powerState;
    ULONG lowCapacity;
    ULONG highCapacity;
};
static_assert(sizeof(WaitStatusRequest) == 20, "BATTERY_WAIT_STATUS");

// The present battery interfaces, destroyed when their owner goes, whichever way it leaves.
class BatteryInterfaceList {
public:
    BatteryInterfaceList()
        : set_(::SetupDiGetClassDevsW(&kBatteryInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {}
    ~BatteryInterfaceList() {
        if (ok()) ::SetupDiDestroyDeviceInfoList(set_);
    }
    BatteryInterfaceList(const BatteryInterfaceList&) = delete;
    BatteryInterfaceList& operator=(const BatteryInterfaceList&) = delete;
    bool ok() const { return set_ != INVALID_HANDLE_VALUE && set_ != nullptr; }
    HDEVINFO get() const { return set_; }

private:
    HDEVINFO set_;
};

// The device path of an interface: the detail asked for twice, once for its size.
bool InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, std::wstring* path) {
    DWORD needed = 0;
    ::SetupDiGetDeviceInterfaceDetailW(set, data, nullptr, 0, &needed, nullptr);
    const size_t header = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    if (needed <= header || needed > 65536) return false;
    std::vector<uint8_t> buffer(needed + sizeof(wchar_t), 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(set, data, detail, needed, nullptr, nullptr)) return false;
    // The path ends at its NUL, and at the latest at the buffer's end (kept zero).
    const wchar_t* text = detail->DevicePath;
    path->assign(text, wcsnlen(text, (buffer.size() - header) / sizeof(wchar_t)));
    return !path->empty();
}

// One request to the driver into a buffer of the given size; the bytes returned, or false.
bool Ask(HANDLE device, DWORD code, const void* in, DWORD inSize, std::vector<uint8_t>* out) {
    DWORD got = 0;
    if (!::DeviceIoControl(device, code, const_cast<void*>(in), inSize, out->data(), static_cast<DWORD>(out->size()),
                           &got, nullptr))
        return false;
    if (got < out->size()) out->resize(got);
    return true;
}

void AskDriver(HANDLE device, BatteryDriverAnswers* answers) {
    ULONG wait = kTagWaitMs;
    std::vector<uint8_t> tagBytes(sizeof(ULONG), 0);
    ULONG tag = 0;
    if (Ask(device, kQueryTag, &wait, sizeof(wait), &tagBytes) && tagBytes.size() == sizeof(ULONG))
        memcpy(&tag, tagBytes.data(), sizeof(tag));

    QueryInformationRequest query{tag, kBatteryInformationLevel, 0};
    std::vector<uint8_t> information(kBatteryInformationSize, 0);
    if (Ask(device, kQueryInformation, &query, sizeof(query), &information)) answers->information = information;

    WaitStatusRequest status{tag, 0, 0, 0, 0};
    std::vector<uint8_t> statusBytes(kBatteryStatusSize, 0);
    if (Ask(device, kQueryStatus, &status, sizeof(status), &statusBytes)) answers->status = statusBytes;

    // The name is whatever the zeroed buffer holds afterwards, however many bytes were reported.
    query.level = kDeviceNameLevel;
    std::vector<uint8_t> name(kBatteryNameBufferSize, 0);
    DWORD got = 0;
    if (::DeviceIoControl(device, kQueryInformation, &query, sizeof(query), name.data(), static_cast<DWORD>(name.size()),
                          &got, nullptr))
        answers->nameBuffer = name;
}

// Firmware strings are 8-bit text in the ANSI code page of the machine.
CString FirmwareText(const std::string& text) {
    return CString(fw::Widen(text.data(), static_cast<int>(text.size()), CP_THREAD_ACP));
}

}  // namespace

int (*g_BatteryDriverSource)(int number, BatteryDriverAnswers* answers) = QueryBatteryDriver;
BOOL (*g_PowerStatusSource)(SYSTEM_POWER_STATUS* status) = ReadPowerStatus;

BOOL ReadPowerStatus(SYSTEM_POWER_STATUS* status) { return ::GetSystemPowerStatus(status); }

int QueryBatteryDriver(int number, BatteryDriverAnswers* answers) {
    *answers = BatteryDriverAnswers();
    if (number < 0) return 0;
    BatteryInterfaceList list;
    if (!list.ok()) return 0;
    int counted = 0;
    for (DWORD member = 0; member < kMaxInterfaceMembers; ++member) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof(data);
        if (!::SetupDiEnumDeviceInterfaces(list.get(), nullptr, &kBatteryInterface, member, &data)) {
            if (::GetLastError() == ERROR_NO_MORE_ITEMS) return 0;
            continue;  // this member only
        }
        std::wstring path;
        if (!InterfacePath(list.get(), &data, &path)) continue;
        if (counted++ != number) continue;
        fw::Handle device(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!device) return 1;  // there, but cannot be read
        answers->opened = true;
        AskDriver(device.Get(), answers);
        return 1;
    }
    return 0;
}

int GetBatteryInfo(BATTERY_DETAIL* detail, int number) {
    if (detail == nullptr) return 0;
    *detail = BATTERY_DETAIL();
    BatteryDriverAnswers answers;
    if (!g_BatteryDriverSource(number, &answers) || !answers.opened) return 0;

    BatteryInformationFields information;
    if (DecodeBatteryInformation(answers.information.data(), answers.information.size(), &information)) {
        detail->designedCapacity = information.designedCapacity;
        detail->fullChargedCapacity = information.fullChargedCapacity;
        detail->cycleCount = information.cycleCount;
    }
    uint32_t remaining = 0;
    if (DecodeBatteryStatusCapacity(answers.status.data(), answers.status.size(), &remaining))
        detail->remainingCapacity = remaining;
    detail->deviceName = DecodeBatteryName(answers.nameBuffer.data(), answers.nameBuffer.size());
    return 1;
}

int GetBatteryDescription(CString& text, int index) {
    const bool japanese = IsJapaneseUser();
    SYSTEM_POWER_STATUS power{};
    if (g_PowerStatusSource(&power) && power.BatteryFlag == BATTERY_FLAG_NO_BATTERY) {
        text = japanese ? L"バッテリー無し" : L"No Battery";
        return 0;
    }

    text = japanese ? L"バッテリー状態不明" : L"Unknown status";
    std::vector<uint8_t> raw = g_SmbiosTableSource();
    const uint8_t* table = nullptr;
    size_t size = 0;
    if (raw.empty() || !SmbiosStructureTable(raw.data(), raw.size(), &table, &size)) return 1;

    SmbiosBatteries batteries = DecodeSmbiosBatteries(table, size, index);
    CString name = FirmwareText(batteries.name);
    if (name.IsEmpty()) name = japanese ? L"不明のバッテリー" : L"No name";
    if (batteries.count > 0) name.AppendFormat(japanese ? L" (%d個)" : L" (%d units)", static_cast<int>(batteries.count));
    text = name;
    return 1;
}
