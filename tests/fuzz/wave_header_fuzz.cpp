// The header of a media file that the audio test plays. The first byte picks how much larger than
// the bytes read the whole file claims to be; the rest are the file's first bytes.
#include <cstddef>
#include <cstdint>

#include "core/audiorules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint64_t fileSize = (size - 1) + (static_cast<uint64_t>(data[0]) << 24);
    WaveHeader h;
    if (DecodeWaveHeader(data + 1, size - 1, fileSize, h)) {
        if (h.format.size() < 16 || h.format.size() > size) __builtin_trap();
        if (h.blockAlign == 0 || h.dataBytes < h.blockAlign || h.dataBytes > fileSize) __builtin_trap();
    }
    return 0;
}
