/*
 * Detects WOW64 through a function looked up at run time.
 */
#include "wow64.h"

#include <windows.h>

bool IsWow64() {
    typedef BOOL(WINAPI * IsWow64Call)(HANDLE, PBOOL);
    // The lookup runs once per process; when kernel32 lacks IsWow64Process, call stays null.
    static const IsWow64Call call = [] {
        HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<IsWow64Call>(reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "IsWow64Process")))
                      : nullptr;
    }();
    BOOL wow64 = FALSE;
    // A failed call counts as not WOW64.
    return call && call(::GetCurrentProcess(), &wow64) && wow64;
}
