// The recorded machine of the test build of the launcher, named by the environment variable
// QZ_RECORDED_BATTERY: "none" (what Wine gives), "healthy", "worn", "unknown" (capacities the
// driver does not know) or "nocapacity" (a driver that refuses the battery information request).
// Without it the system's answers stay.
#include <windows.h>

#include <memory>
#include <string>

#include "testkit/recorded_battery.h"

namespace {

using namespace recorded_battery;

struct Install {
    Install() {
        wchar_t name[32] = {};
        if (::GetEnvironmentVariableW(L"QZ_RECORDED_BATTERY", name, 32) == 0) return;
        const std::wstring n = name;
        if (n == L"none") recorded = std::make_unique<Recorded>(NoBattery());
        else if (n == L"healthy") recorded = std::make_unique<Recorded>(OneHealthy());
        else if (n == L"worn") recorded = std::make_unique<Recorded>(OneWorn());
        else if (n == L"unknown") recorded = std::make_unique<Recorded>(UnknownCapacities());
        else if (n == L"nocapacity") recorded = std::make_unique<Recorded>(NoCapacityData());
    }
    std::unique_ptr<Recorded> recorded;
} g_install;

}  // namespace
