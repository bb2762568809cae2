// Scanners over the machine's devices: display adapters, USB cameras, serial ports, device list,
// and the firmware type.
#pragma once

#include <windows.h>

#include <vector>

#include "core/device_scan.h"
#include "fw/strings.h"

// Names of up to limit PCI display adapters, from module\gpu.ini before Windows' names; the other
// slots up to limit are emptied. Returns the number of names stored.
int ScanGpu(CString* names, int limit);
// Names of up to limit matching cameras (other slots emptied); returns the number of devices that
// matched, not capped by limit. The scan modes of module\usbcam.ini that show or write something
// (message box, [scan] keys, camdetection.txt) run only when startup is not 0: the start-up call
// of the main window, never a fill of the machine record.
int DetectUsbCam(CString* names, int limit, int startup);
// The same two scans over a list of the present devices already fetched (the collector lists the
// devices once for both).
int ScanGpu(const std::vector<DeviceRecord>& devices, CString* names, int limit);
int DetectUsbCam(const std::vector<DeviceRecord>& devices, CString* names, int limit, int startup);
// Serial ports of the port map, one "%s [%s]" line each, into list when it is not null; returns
// their number. Without a port map: 0, list unchanged.
int ScanComPorts(CString* list);
// The same over the values of an open registry key.
int ScanComPortsInKey(HKEY key, CString* list);
// Writes the list of present devices into fileName, replacing what was there; returns the number
// of devices named.
int DumpDevices(CString fileName);
// True when the machine booted through UEFI, false for a legacy BIOS.
bool IsUefiFirmware();

// The present devices of every class with the properties the scanners read; false when the
// device list cannot be had. Windows' device setup, or recorded devices in tests.
bool FetchPresentDevices(std::vector<DeviceRecord>& devices);
extern bool (*g_PresentDevicesSource)(std::vector<DeviceRecord>& devices);
// The folder of module\gpu.ini, module\usbcam.ini and camdetection.txt, ending in "\": the
// program folder, or a test's own folder.
extern CString (*g_DeviceScanFolder)();
