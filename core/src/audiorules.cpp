/*
 * Provides a fixed beep tune, maps its note numbers to frequencies, and checks a RIFF/WAVE file
 * header. The header check finds the first "fmt " and "data" chunks and limits the sound length to
 * what the file really holds.
 */
#include "core/audiorules.h"

#include <cstring>

const std::vector<BeepNote>& BeepScore() {
    static const std::vector<BeepNote> score = {{64, 200}, {66, 200}, {68, 200}, {69, 200},
                                                {71, 200}, {73, 200}, {75, 200}, {76, 500}};
    return score;
}

int BeepFrequency(int note) {
    static const int octave[12] = {523, 554, 587, 621, 658, 698, 739, 783, 830, 879, 931, 987};
    // Notes below 4 are silent (0).
    if (note < 4) return 0;
    const int n = note - 4;
    // Each octave above the table's one divides by one less. Note 64 gives n 60 and divisor 2, so
    // 523/2 = 261 Hz. Note 76 gives divisor 1, so 523 Hz. From note 88 on, the divisor reaches 0
    // and the note gives 0.
    const int divisor = 7 - n / 12;
    if (divisor <= 0) return 0;
    return octave[n % 12] / divisor;
}

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool DecodeWaveHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, WaveHeader& out) {
    out = WaveHeader();
    // The bytes given are the file's start, so a file shorter than them is rejected.
    if (!bytes || size < 12 || fileSize < size) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t dataStart = 0;
    uint64_t dataSize = 0;
    // Every chunk header must lie within the bytes given; a chunk's contents may run past them
    // (the sound itself), never past the file.
    uint64_t at = 12;
    // The walk stops once both chunks are found or when no further 8-byte chunk header fits in the
    // bytes given.
    while (at + 8 <= size && !(haveFormat && haveData)) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = Le32(chunk + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (length < 16 || body + length > size) return false;
            out.format.assign(chunk + 8, chunk + 8 + length);
            out.formatTag = Le16(chunk + 8);
            out.channels = Le16(chunk + 10);
            out.samplesPerSecond = Le32(chunk + 12);
            out.blockAlign = Le16(chunk + 20);
            out.bitsPerSample = Le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            dataStart = body;
            dataSize = length;
            haveData = true;
        }
        // Chunk bodies are padded to an even length. A 3-byte chunk at 12 puts the next header at
        // 12 + 8 + 4 = 24.
        at = body + length + (length & 1);
    }
    if (!haveFormat || !haveData) return false;
    if (out.channels == 0 || out.samplesPerSecond == 0 || out.blockAlign == 0) return false;
    // The sound the file really holds.
    const uint64_t held = dataStart >= fileSize ? 0 : fileSize - dataStart;
    if (dataSize > held) dataSize = held;
    // Fewer bytes than one sample block of all channels means there is no sound to play.
    if (dataSize < out.blockAlign) return false;
    out.dataBytes = static_cast<uint32_t>(dataSize);
    return true;
}
