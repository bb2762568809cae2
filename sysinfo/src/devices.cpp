#include "sysinfo/devices.h"

// Devices are not enumerated yet: every scan finds nothing.

int ScanGpu(CString* names, int limit) {
    for (int i = 0; i < limit; ++i) names[i].Empty();
    return 0;
}

int DetectUsbCam(CString* names, int limit, int unused) {
    (void)unused;
    for (int i = 0; i < limit; ++i) names[i].Empty();
    return 0;
}

int ScanComPorts(CString* list) {
    (void)list;
    return 0;
}

int DumpDevices(CString fileName) {
    (void)fileName;
    return 0;
}
