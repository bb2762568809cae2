// The library as the tests build it (DISKPROBE_SEAM defined, a static library of its own): the
// drive request and the pauses go through this table, which a test fills with its fake driver and
// a sleep that only counts. The shipped DLL is built without it and calls the system directly.
#pragma once

#include <windows.h>

namespace diskprobe_seam {

typedef BOOL (*IoctlCall)(HANDLE handle, DWORD code, void* in, DWORD inBytes, void* out, DWORD outBytes,
                          DWORD* returned, OVERLAPPED* overlapped);
typedef void (*SleepCall)(DWORD milliseconds);

struct Calls {
    IoctlCall ioctl;
    SleepCall sleep;
};

// Starts as DeviceIoControl and Sleep.
extern Calls calls;

}  // namespace diskprobe_seam
