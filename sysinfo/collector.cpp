#include "sysinfo.h"

SYSINF_INFO g_SysInfo;

int GetSystemInformation(SYSINF_INFO& info) {
    // The readers of firmware, drives, adapters and Windows fill the record as they come; until
    // then every field keeps its "nothing found" value.
    info = SYSINF_INFO();
    return 1;
}

int DetectUsbCam(int writeFile, int logLines) {
    (void)writeFile;
    (void)logLines;
    return 0;
}

void DumpDevices(const CString& fileName) { (void)fileName; }
