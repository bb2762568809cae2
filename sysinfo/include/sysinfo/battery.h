// Batteries: one battery's figures from its driver, and whether the system has a battery at all.
#pragma once

#include <windows.h>

#include "fw/strings.h"

struct BATTERY_DETAIL {
    DWORD designedCapacity = 0;
    DWORD remainingCapacity = 0;
    DWORD fullChargedCapacity = 0;
    DWORD cycleCount = 0;
    CString deviceName;
};

// Fills detail for battery number (0 for the first); 1 when it exists, else 0 with detail cleared.
int GetBatteryInfo(BATTERY_DETAIL* detail, int number);
// 0 with "No Battery" when the system has no battery; else 1 with a description of battery index.
int GetBatteryDescription(CString& text, int index);
