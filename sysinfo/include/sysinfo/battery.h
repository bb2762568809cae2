// Batteries: one battery's figures from its driver, and whether the system has a battery at all.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "fw/strings.h"

struct BATTERY_DETAIL {
    DWORD designedCapacity = 0;
    DWORD remainingCapacity = 0;
    DWORD fullChargedCapacity = 0;
    DWORD cycleCount = 0;
    CString deviceName;
};

// Fills detail for battery number (0 for the first); 1 when it exists, else 0 with detail cleared.
// Capacities the driver does not know (0xFFFFFFFF) read as 0.
int GetBatteryInfo(BATTERY_DETAIL* detail, int number);
// 0 with "No Battery" when the system has no battery; else 1 with a description of battery index
// from the firmware's portable-battery structures.
int GetBatteryDescription(CString& text, int index);

// What one battery's driver answered, as the bytes came back. An empty record means that its
// request failed.
struct BatteryDriverAnswers {
    bool opened = false;                // the battery's device could be opened
    std::vector<uint8_t> information;   // battery information: the bytes returned
    std::vector<uint8_t> status;        // battery status: the bytes returned
    std::vector<uint8_t> nameBuffer;    // the whole zeroed 400-byte name buffer as the driver left it
};

// The battery device interfaces in the order Windows lists them: the answers of number n (from
// 0). 0 when there is no interface with that number; 1 otherwise, also when it cannot be opened.
int QueryBatteryDriver(int number, BatteryDriverAnswers* answers);
// GetSystemPowerStatus.
BOOL ReadPowerStatus(SYSTEM_POWER_STATUS* status);

// Where the battery readers get the driver's answers and the power status: the system's, or a
// test's recorded ones. Only the tests change them.
extern int (*g_BatteryDriverSource)(int number, BatteryDriverAnswers* answers);
extern BOOL (*g_PowerStatusSource)(SYSTEM_POWER_STATUS* status);
