// The result summary: label and value rows of a finished run (who and when, the verdict, the PC,
// its processor, memory, drives, adapters, battery, firmware and Windows).
#pragma once

#include <windows.h>
#include <functional>
#include <vector>

#include "fw/strings.h"
#include "sysinfo/sysinfo.h"

// Whole gigabytes of a memory size, followed by "." and the tenths of a gigabyte when more than
// 100 MB remain and they make at least one tenth: 8192 "8", 8704 "8.5", 2047 "1.9", 4196 "4".
CString MemoryGbText(DWORD memoryMB);
// The memory value (string 222): "8 GB  (Dimm :2/4)".
CString MemoryText(DWORD memoryMB, DWORD populatedSlots, DWORD deviceCount);
// The battery capacity detail (strings 313 and 314); empty when the designed capacity is unknown.
CString BatteryDetailText(DWORD designed, DWORD fullCharged);

// What the summary scans anew at every run: the fixed physical drives (up to 8, in the order
// read; a drive without a capacity text gets no rows but keeps its number), the product ids of
// the optical drives and the network adapters (up to 10).
struct SUMMARY_DRIVE {
    CString model;
    CString capacityText;
    CString serial;
};
struct SUMMARY_ADAPTER {
    CString description;
    CString macText;
    DWORD adapterType = 0;
};
struct SUMMARY_DEVICES {
    std::vector<SUMMARY_DRIVE> drives;
    std::vector<CString> opticalIds;
    std::vector<SUMMARY_ADAPTER> adapters;
};
// Reads the drives, opticalCount optical drives and the adapters with the scanners.
void CollectSummaryDevices(int opticalCount, SUMMARY_DEVICES& out);

// The run that the summary describes.
struct SUMMARY_RUN {
    CString input1;
    CString input2;
    int verdict = 0;       // 1 pass, 2 fail, anything else break
    CString scriptName;
    int batteryInfo = 0;   // [common] battery_info: adds the capacity detail to the battery row
    __time64_t time = 0;   // summary time, shown as local date and time
    SUMMARY_DEVICES devices;
};

// The label of a report key: the settings value, or defaultLabel when the key is absent.
using LabelReader = std::function<CString(const wchar_t* key, const wchar_t* defaultLabel)>;
// Labels from the settings file: section "log" for a Japanese user, "log_eng" otherwise (no
// fallback from one to the other), at most 255 characters.
LabelReader SettingsLabelReader(const CString& configPath, bool japanese);

// Empties both lists and fills them with the summary rows in the order of ReportColumns.
void BuildSummaryRows(const SYSINF_INFO& info, const SUMMARY_RUN& run, const LabelReader& label, CStringArray& labels,
                      CStringArray& values);
