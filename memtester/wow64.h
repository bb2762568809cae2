// Whether this process runs under WOW64 (a 32-bit program on 64-bit Windows).
#pragma once

// Looks IsWow64Process up in kernel32.dll once; true only when it exists, succeeds for this
// process and reports WOW64.
bool IsWow64();
