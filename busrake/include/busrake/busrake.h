// busrake64.dll, the bus-device module: lists the devices of the machine that have a problem, for
// the launcher's device test, which loads it at run time from module\ in the program folder.
//
// The caller hands over its empty list (the framework's CList of node pointers); RakeBusDevs adds
// one node per device with a problem, in the module's own memory; the caller reads the nodes and
// then hands the same list to CleanupList, which frees the nodes (and their icons) and empties it.
// The caller reads the fields at the offsets below, which are the contract; the other bytes are
// the module's own.
#pragma once

#include <windows.h>

#include <cstddef>

#include "fw/strings.h"

struct _DEVICE_INFO_NODE {
    DWORD size;          // the node's own size
    DWORD devInst;       // the configuration manager's device instance; 0 for a recorded device
    HICON icon;          // small icon of the device's class (owned by the node)
    const char* name;    // zero-ended ANSI name: points to nameText
    DWORD statusBits;    // the device's DN_* bits
    int problem;         // problem number (22: CM_PROB_DISABLED)
    int status;          // configuration manager result: 0, or 13 / 37 when no driver is installed
    char nameText[256];
};
#ifdef _WIN64
static_assert(offsetof(_DEVICE_INFO_NODE, icon) == 8, "icon at 8");
static_assert(offsetof(_DEVICE_INFO_NODE, name) == 16, "name at 16");
static_assert(offsetof(_DEVICE_INFO_NODE, problem) == 28, "problem at 28");
static_assert(offsetof(_DEVICE_INFO_NODE, status) == 32, "status at 32");
#endif

typedef CList<_DEVICE_INFO_NODE*, _DEVICE_INFO_NODE*&> DEVICE_NODE_LIST;

// RakeBusDevs returns the number of nodes it added, or kRakeScanFailed when it could not walk all
// of the machine's devices (the set could not be opened, or the walk met another error than the
// end of the list): the list then holds only the devices found before, and GetLastError gives the
// Windows error that stopped the scan. A caller must not take such a list for the whole machine.
const int kRakeScanFailed = -1;

// The exports, bound by name.
typedef int(WINAPI* RakeBusDevsProc)(DEVICE_NODE_LIST* list);
typedef int(WINAPI* RescanDevicesProc)();
typedef int(WINAPI* CleanupListProc)(DEVICE_NODE_LIST* list);

// The module's test seam: when this environment variable names a readable file, the devices it
// records (see ParseRecordedDevices in core/devicerules.h) are listed after the machine's own, by
// the same rules, and the errors it records (ParseRecordedScanFailures) make the machine's scan
// fail there. It can only add entries to the list or make the scan fail: the module reads the file
// (at most 64 KB) and nothing else, and no entry of the machine's own is hidden or changed.
#define BUSRAKE_FIXTURE_VARIABLE L"BUSRAKE_DEVICE_FIXTURE"
