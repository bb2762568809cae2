#include "sysinfo/battery.h"

#include "common/language.h"

// Batteries are not read yet: none found.

int GetBatteryInfo(BATTERY_DETAIL* detail, int number) {
    (void)number;
    *detail = BATTERY_DETAIL();
    return 0;
}

int GetBatteryDescription(CString& text, int index) {
    (void)index;
    text = (IsJapaneseUser()) ? L"バッテリー無し" : L"No Battery";
    return 0;
}
