// The record of the machine under test and its collector.
#pragma once

#include <windows.h>

#include "fw/strings.h"

struct BATTERY_INFO {
    CString name;
    DWORD designedCapacity = 0;
    DWORD fullChargedCapacity = 0;
    DWORD cycleCount = 0;
    DWORD index = 0;
};

struct SYSINF_INFO {
    CString cpuName;
    DWORD coreCount = 0;
    DWORD threadCount = 0;
    DWORD packageCount = 0;
    DWORD l2CacheBytes = 0;
    DWORD l3CacheBytes = 0;
    CString pcSerial;
    CString pcModel;
    CString pcVendor;
    CString biosVersion;
    CString biosVendor;
    int driveCount = 0;
    CString gpuNames[3];
    int gpuCount = 0;
    CString computerName;
    CString userName;
    DWORD memoryMB = 0;
    DWORD memoryDeviceCount = 0;
    DWORD populatedSlotCount = 0;
    CString osName;
    CString productName;
    DWORD buildNumber = 0;
    BATTERY_INFO batteries[4];
    CString batteryText;
    DWORD battery0Designed = 0;
    DWORD battery0FullCharged = 0;
    DWORD battery0CycleCount = 0;
    int batteryPresent = 0;
    CString usbCameraName;
    int usbCameraCount = 0;
    int comPortCount = 0;
    CString comPortList;
    int winPE = 0;
    int opticalDriveCount = 0;
    int bluetoothHostCount = 0;
    CString digitizerText;
    CString boardVendor;
    CString boardProduct;
    CString boardSerial;
};

// The launcher's one record of the machine.
extern SYSINF_INFO g_SysInfo;

// Fills the whole record; always returns 1 (a reading that fails leaves its fallback).
int GetSystemInformation(SYSINF_INFO& info);

// The Windows part of the record, a step of GetSystemInformation: osName, buildNumber,
// productName and winPE; in WinPE those of the installed Windows, with its computer name and
// registered owner in computerName and userName. Outside WinPE a few registry values: cheap
// enough for a caller that needs the WinPE flag before the whole record is in.
void ReadWindowsIdentity(SYSINF_INFO& info);

// The pause between BIOS reads that find no vendor: Sleep, or a recorder in tests.
extern void (*g_SysInfoWait)(DWORD milliseconds);

// Touch and pen capability text from SM_DIGITIZER and SM_MAXIMUMTOUCHES, in English or Japanese.
CString MakeDigitizerText(int digitizer, int maxTouches, bool japanese);
