// The call table of the test build (see seam.h); never part of the shipped DLL.
#include "seam.h"

namespace {

void SystemSleep(DWORD milliseconds) { ::Sleep(milliseconds); }

}  // namespace

namespace diskprobe_seam {

Calls calls = {&::DeviceIoControl, &SystemSleep};

}  // namespace diskprobe_seam
