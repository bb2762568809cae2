// A bus-device module that lists one disabled device, "Standin device". Built with the blocking
// variant, RakeBusDevs first waits (at most a minute) for the event "busrake_standin_<process id>",
// which the test creates and sets when it wants the scan to go on.
#include <string>

#include "busrake/busrake.h"
#include "fw/handle.h"

extern "C" {
int WINAPI RakeBusDevs(DEVICE_NODE_LIST* list);
int WINAPI RescanDevices();
int WINAPI CleanupList(DEVICE_NODE_LIST* list);
}

extern "C" int WINAPI RakeBusDevs(DEVICE_NODE_LIST* list) {
#ifdef BUSRAKE_BLOCKING
    const std::wstring name = L"busrake_standin_" + std::to_wstring(::GetCurrentProcessId());
    fw::Handle release(::OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    if (release) ::WaitForSingleObject(release.Get(), 60000);
#endif
    static _DEVICE_INFO_NODE node{};
    node.size = sizeof(node);
    node.icon = nullptr;
    ::lstrcpynA(node.nameText, "Standin device", sizeof(node.nameText));
    node.name = node.nameText;
    node.problem = 22;
    node.status = 0;
    _DEVICE_INFO_NODE* p = &node;
    list->AddTail(p);
    return 1;
}

extern "C" int WINAPI RescanDevices() { return 0; }

extern "C" int WINAPI CleanupList(DEVICE_NODE_LIST* list) {
    const int n = static_cast<int>(list->GetCount());
    list->RemoveAll();
    return n;
}
