// What the launcher reads from the result block that a started test program leaves behind:
// bytes in, the item's state, its sub-lights and the run-log lines out. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/itemstate.h"

struct ShareDecodeResult {
    int state = ITEM_BREAK;
    int lights[kMaxLights] = {};
    std::vector<std::wstring> lines;
};

// Decodes the block (normally 17 bytes; missing bytes count as 0) for an item of the given type
// with lightCount sub-lights (0 to 8; other values are limited to that range). The lights start
// as the item's current ones (lightsIn) and change only where the type's rule sets them.
ShareDecodeResult DecodeShareBlock(const uint8_t* bytes, size_t size, const std::wstring& type, int lightCount,
                                   const int (&lightsIn)[kMaxLights]);

// The run-log line of the raw block: every byte as "%02x " and then "[%x]" of bytes 0 and 1 read
// as a little-endian 16-bit number.
std::wstring FormatShareBytes(const uint8_t* bytes, size_t size);
