// Scanners over the machine's devices: display adapters, USB cameras, serial ports, device list.
#pragma once

#include <windows.h>

#include "fw/strings.h"

// Names of up to limit PCI display adapters; the other slots up to limit are emptied. Returns the
// number of names stored.
int ScanGpu(CString* names, int limit);
// Names of up to limit matching cameras (other slots emptied); returns the number of devices that
// matched, not capped by limit. The third argument is not used.
int DetectUsbCam(CString* names, int limit, int unused);
// Serial ports, one "%s [%s]" line each, into list when it is not null; returns their number.
int ScanComPorts(CString* list);
// Writes the list of present devices into fileName; returns the number of devices named.
int DumpDevices(CString fileName);
