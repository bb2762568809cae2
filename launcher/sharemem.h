// The result hand-back block: 17 bytes of named shared memory that a started test program
// writes its verdict into.
#pragma once

#include <windows.h>

#include "fw/handle.h"

// Size of the block and the marker the launcher puts at its start ("QZ" and a NUL).
const DWORD kShareBlockSize = 17;
extern const BYTE kShareMarker[3];

// Layout of the block after a writer ran.
struct TEST_SHARE_BLOCK {
    BYTE status;      // bit 3 result present, bits 4-5 pass (01), bits 6-7 S.M.A.R.T. state
    BYTE units[8];    // one byte per drive (disk tester) or unit
    BYTE reserved[8];
};
static_assert(sizeof(TEST_SHARE_BLOCK) == kShareBlockSize, "the block is 17 bytes");

// Creates (or opens) the named mapping in the paging file, zero-filled with the initial bytes at
// its start. The mapping lives as long as the returned handle (or another one) is open; an empty
// handle on failure.
fw::Handle CreateSharedMemory(const wchar_t* name, DWORD size, const BYTE* initial, DWORD count);

// Copies size bytes between the named mapping and buffer: out of the mapping when direction is
// not 0, into it when 0. False when the mapping cannot be opened or mapped.
bool ShareMemCopy(const wchar_t* name, void* buffer, DWORD size, int direction);
