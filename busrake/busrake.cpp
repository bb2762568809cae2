// busrake64.dll: the devices of the machine that have a problem, as SetupAPI and the configuration
// manager report them (see busrake/busrake.h).
#include "busrake/busrake.h"

#include <cfgmgr32.h>
#include <objbase.h>
#include <setupapi.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/devicerules.h"
#include "fw/handle.h"

extern "C" {
int WINAPI RakeBusDevs(DEVICE_NODE_LIST* list);
int WINAPI RescanDevices();
int WINAPI CleanupList(DEVICE_NODE_LIST* list);
}

namespace {

static_assert(CR_NO_SUCH_DEVNODE == kResultNoSuchDevnode && CR_NO_SUCH_VALUE == kResultNoSuchValue, "results");
static_assert(DN_HAS_PROBLEM == kStatusHasProblem, "problem bit");
static_assert(ERROR_NO_MORE_ITEMS == kErrorNoMoreItems, "end of the walk");

// The largest recorded list the module reads.
constexpr DWORD kMaxFixtureBytes = 64 * 1024;

struct NodeDeleter {
    void operator()(_DEVICE_INFO_NODE* node) const {
        if (node->icon) ::DestroyIcon(node->icon);
        std::default_delete<_DEVICE_INFO_NODE>()(node);
    }
};
using NodePtr = std::unique_ptr<_DEVICE_INFO_NODE, NodeDeleter>;

struct DeviceSetDeleter {
    void operator()(void* set) const { ::SetupDiDestroyDeviceInfoList(set); }
};
using DeviceSet = std::unique_ptr<void, DeviceSetDeleter>;

// A 16 x 16 copy of a device class's icon, or of the system's warning icon when the class has none.
HICON SmallClassIcon(const GUID* classGuid) {
    HICON large = nullptr;
    if (classGuid && ::SetupDiLoadClassIcon(classGuid, &large, nullptr) && large) {
        HICON small = static_cast<HICON>(::CopyImage(large, IMAGE_ICON, 16, 16, 0));
        ::DestroyIcon(large);
        if (small) return small;
    }
    return static_cast<HICON>(::CopyImage(::LoadIconW(nullptr, IDI_WARNING), IMAGE_ICON, 16, 16, 0));
}

NodePtr MakeNode(DWORD devInst, DWORD statusBits, const ListedDevice& listed, const std::string& name, HICON icon) {
    NodePtr node(new _DEVICE_INFO_NODE());
    node->size = sizeof(_DEVICE_INFO_NODE);
    node->devInst = devInst;
    node->icon = icon;
    node->statusBits = statusBits;
    node->problem = listed.problem;
    node->status = listed.status;
    const size_t n = name.size() < sizeof(node->nameText) - 1 ? name.size() : sizeof(node->nameText) - 1;
    std::memcpy(node->nameText, name.data(), n);
    node->nameText[n] = '\0';
    node->name = node->nameText;
    return node;
}

// The device's friendly name, else its description (ANSI).
std::string DeviceName(HDEVINFO set, SP_DEVINFO_DATA* device) {
    for (DWORD property : {SPDRP_FRIENDLYNAME, SPDRP_DEVICEDESC}) {
        char text[1024] = {};
        if (::SetupDiGetDeviceRegistryPropertyA(set, device, property, nullptr, reinterpret_cast<BYTE*>(text),
                                                sizeof(text) - 1, nullptr) &&
            text[0])
            return text;
    }
    return std::string();
}

// The set of the machine's present devices; a failure that the recorded list names stands in for
// the system's answer.
HDEVINFO OpenDeviceSet(const RecordedScanFailures& recorded) {
    if (recorded.openFails) {
        ::SetLastError(recorded.openError);
        return INVALID_HANDLE_VALUE;
    }
    return ::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
}

BOOL EnumDevice(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device, const RecordedScanFailures& recorded) {
    if (recorded.enumFails && index == recorded.enumIndex) {
        ::SetLastError(recorded.enumError);
        return FALSE;
    }
    return ::SetupDiEnumDeviceInfo(set, index, device);
}

// What the scan of the machine came to: the nodes it added, and whether it could walk every device
// (when not, the Windows error that stopped it).
struct MachineScan {
    int added = 0;
    bool failed = false;
    DWORD error = 0;
};

// The machine's own devices that have a problem.
MachineScan RakeMachine(DEVICE_NODE_LIST* list, const RecordedScanFailures& recorded) {
    MachineScan scan;
    DeviceSet set(OpenDeviceSet(recorded));
    if (set.get() == INVALID_HANDLE_VALUE) {
        scan.error = ::GetLastError();
        scan.failed = true;
        set.release();
        return scan;
    }
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof(device);
        if (!EnumDevice(set.get(), index, &device, recorded)) {
            // Only the end of the list ends the walk well; any other error leaves devices unseen.
            const DWORD error = ::GetLastError();
            if (error != kErrorNoMoreItems) {
                scan.failed = true;
                scan.error = error;
            }
            break;
        }
        DeviceState state;
        ULONG bits = 0, problem = 0;
        state.statusResult = static_cast<int>(::CM_Get_DevNode_Status(&bits, &problem, device.DevInst, 0));
        state.statusBits = bits;
        state.problem = static_cast<int>(problem);
        if (state.statusResult == CR_SUCCESS && ((bits & DN_HAS_PROBLEM) || problem)) {
            // An installed driver has its key; asked without a buffer, the value answers "too small".
            ULONG type = 0, length = 0;
            CONFIGRET r = ::CM_Get_DevNode_Registry_PropertyW(device.DevInst, CM_DRP_DRIVER, &type, nullptr, &length, 0);
            state.driverResult = r == CR_BUFFER_SMALL ? CR_SUCCESS : static_cast<int>(r);
        }
        const ListedDevice listed = ListDevice(state);
        if (!listed.listed) continue;
        _DEVICE_INFO_NODE* node =
            MakeNode(device.DevInst, bits, listed, DeviceName(set.get(), &device), SmallClassIcon(&device.ClassGuid))
                .release();
        list->AddTail(node);
        ++scan.added;
    }
    return scan;
}

// The text of the recorded list that the test seam names; empty when it names none.
std::string ReadRecordedList() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetEnvironmentVariableW(BUSRAKE_FIXTURE_VARIABLE, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    fw::Handle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::string();
    std::string text(kMaxFixtureBytes, '\0');
    DWORD read = 0;
    if (!::ReadFile(file.Get(), &text[0], kMaxFixtureBytes, &read, nullptr)) return std::string();
    text.resize(read);
    return text;
}

// The recorded devices of the list.
int RakeRecorded(DEVICE_NODE_LIST* list, const std::string& text) {
    int added = 0;
    for (const RecordedDevice& recorded : ParseRecordedDevices(text)) {
        const ListedDevice listed = ListDevice(recorded.state);
        if (!listed.listed) continue;
        GUID classGuid{};
        const GUID* known = nullptr;
        if (!recorded.classGuid.empty()) {
            std::wstring guidText(recorded.classGuid.begin(), recorded.classGuid.end());
            if (SUCCEEDED(::CLSIDFromString(guidText.c_str(), &classGuid))) known = &classGuid;
        }
        _DEVICE_INFO_NODE* node = MakeNode(0, recorded.state.statusBits, listed, recorded.name, SmallClassIcon(known)).release();
        list->AddTail(node);
        ++added;
    }
    return added;
}

}  // namespace

extern "C" int WINAPI RakeBusDevs(DEVICE_NODE_LIST* list) {
    if (!list) return 0;
    const std::string recorded = ReadRecordedList();
    const MachineScan machine = RakeMachine(list, ParseRecordedScanFailures(recorded));
    const int added = machine.added + RakeRecorded(list, recorded);
    if (machine.failed) {
        ::SetLastError(machine.error);
        return kRakeScanFailed;
    }
    return added;
}

extern "C" int WINAPI RescanDevices() {
    DEVINST root = 0;
    CONFIGRET r = ::CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL);
    if (r != CR_SUCCESS) return static_cast<int>(r);
    return static_cast<int>(::CM_Reenumerate_DevNode(root, 0));
}

extern "C" int WINAPI CleanupList(DEVICE_NODE_LIST* list) {
    if (!list) return 0;
    int freed = 0;
    while (!list->IsEmpty()) {
        NodePtr node(list->RemoveHead());
        if (node) ++freed;
    }
    return freed;
}
