// Rules of the audio test that need no operating system: the notes of the system-beep scale and
// the header of a media file that the sound player is asked to play. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One note of the beep melody: a note number and how long it sounds, in milliseconds.
struct BeepNote {
    int note;
    int ms;
};

// The scale that the audio test plays with "SYSTEMBEEP": C major from middle C, the last note
// held longer.
const std::vector<BeepNote>& BeepScore();

// The frequency in Hz of note number n: the table of the octave above (523 to 987 Hz) at index
// (n - 4) mod 12, divided by 7 - (n - 4) / 12, in integer arithmetic. Notes below 4 or from 88 on
// lie outside the table's octaves and give 0.
int BeepFrequency(int note);

// What the header of a RIFF WAVE file says, as far as a player needs it.
struct WaveHeader {
    // The 'fmt ' chunk's bytes as they stand (at least the 16 bytes of a PCM format).
    std::vector<uint8_t> format;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    // Bytes of sound in the 'data' chunk, as far as the file holds them.
    uint32_t dataBytes = 0;
};

// Reads the header of a WAVE file from its first bytes (size of them given) and the file's whole
// size: "RIFF", a size, "WAVE", then chunks of a four-character id, a 32-bit size and the size's
// bytes (padded to an even count). A file can be played when it holds a 'fmt ' chunk of at least
// 16 bytes within the bytes given, with channels, rate and block size not 0, and a 'data' chunk
// with at least one whole block of sound in the file. False when it cannot be played.
bool DecodeWaveHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, WaveHeader& out);
