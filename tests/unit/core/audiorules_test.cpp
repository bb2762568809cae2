// The audio test's beep scale and its reading of a media file's header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/audiorules.h"
#include "testkit/smbios_fixture.h"

namespace {

// BeepScore gives eight notes whose frequencies rise from 261 Hz to 523 Hz, each held 200 ms
// except the last, which is held 500 ms.
TEST(BeepScale, PlaysCMajorFromMiddleC) {
    std::vector<int> hz, ms;
    for (const BeepNote& n : BeepScore()) {
        hz.push_back(BeepFrequency(n.note));
        ms.push_back(n.ms);
    }
    EXPECT_EQ((std::vector<int>{261, 293, 329, 349, 391, 439, 493, 523}), hz);
    EXPECT_EQ((std::vector<int>{200, 200, 200, 200, 200, 200, 200, 500}), ms);
}

TEST(BeepScale, FrequencyOfNotesAtTheTablesEdges) {
    // Note 64 is the lowest note of the score and note 76, twelve notes higher, is the highest.
    EXPECT_EQ(261, BeepFrequency(64));  // note 64 plays 261 Hz
    EXPECT_EQ(523, BeepFrequency(76));  // note 76 plays 523 Hz
    // The division truncates: 523 / 7 is 74.7, which gives 74.
    EXPECT_EQ(74, BeepFrequency(4));    // the table's first entry at its lowest octave: 523 / 7
    EXPECT_EQ(987, BeepFrequency(87));  // its last entry undivided
    // Notes below 4 and notes from 88 up give 0, and so does the most negative int.
    EXPECT_EQ(0, BeepFrequency(3));     // below the table
    EXPECT_EQ(0, BeepFrequency(88));    // the divisor would reach 0
    // The most negative int is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit in an int.
    EXPECT_EQ(0, BeepFrequency(-2147483647 - 1));
}

// A WAVE file built chunk by chunk.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    // The declared size can differ from body.size(), which lets a case write a header that claims
    // more than the file holds.
    uint32_t declared;  // the size written in the header
};

// Writes the low bytes of v least significant first, so Le(0x12345678, 2) gives 0x78, 0x56.
std::vector<uint8_t> Le(uint32_t v, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// Builds a 16-byte PCM format body: tag 1, channels, rate, bytes per second, block size and bits
// per sample.
std::vector<uint8_t> PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    // Mono 8-bit gives a block size of 1 and stereo 16-bit gives 4; mono 4-bit gives 4 / 8 = 0,
    // which the "no block size" case depends on.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    std::vector<uint8_t> f;
    // The bytes per second are rate times block size, so stereo 16-bit at 44100 gives 176400.
    for (auto part : {Le(1, 2), Le(channels, 2), Le(rate, 4), Le(rate * align, 4), Le(align, 2), Le(bits, 2)})
        f.insert(f.end(), part.begin(), part.end());
    return f;
}

Chunk Body(const std::string& id, const std::vector<uint8_t>& body) {
    return Chunk{id, body, static_cast<uint32_t>(body.size())};
}

// Builds the RIFF id, a size counting everything after the size field, the form type, and then
// each chunk as id, declared size and body.
std::vector<uint8_t> Wave(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    std::vector<uint8_t> inner(form, form + 4);
    for (const Chunk& c : chunks) {
        inner.insert(inner.end(), c.id.begin(), c.id.end());
        auto size = Le(c.declared, 4);
        inner.insert(inner.end(), size.begin(), size.end());
        inner.insert(inner.end(), c.body.begin(), c.body.end());
        // The pad byte after an odd body is not counted in the declared size, so a reader has to
        // skip it on its own; the 5-byte LIST case checks this.
        if (c.body.size() & 1) inner.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // For mono8 with 1000 bytes of sound this is 4 + (8 + 16) + (8 + 1000) = 1036, so the file is
    // 1044 bytes and its header before the sound is 44, the prefix the "only the header read" case
    // uses.
    auto size = Le(static_cast<uint32_t>(inner.size()), 4);
    file.insert(file.end(), size.begin(), size.end());
    file.insert(file.end(), inner.begin(), inner.end());
    return file;
}

struct WaveCase {
    const char* name;
    std::vector<uint8_t> file;
    // A prefix of 30 stops inside the fmt body (12 + 8 + 10 bytes), while 44 stops right where the
    // sound begins.
    size_t prefix;  // bytes handed to the decoder; 0: all of them
    bool playable;
    uint32_t dataBytes;
};

TEST(WaveHeader, PlayableFilesAndTheOnesThatAreNot) {
    const auto mono8 = PcmFormat(1, 8000, 8);
    const auto stereo16 = PcmFormat(2, 44100, 16);
    const std::vector<uint8_t> sound(1000, 0x80);
    Chunk oversized = Body("data", sound);
    // Only 1000 bytes follow the data header, and the expected dataBytes is 1000, so the claimed
    // size is cut down to what the file size leaves.
    oversized.declared = 0x7FFFFFFF;  // more than the file holds
    Chunk hugeList = Body("LIST", {1, 2, 3, 4});
    // Stepping past this LIST chunk goes beyond the file, so the data chunk after it is never
    // reached and the file is not playable.
    hugeList.declared = 0xFFFFFFF0;  // runs past the end: nothing after it can be reached
    const WaveCase cases[] = {
        {"mono 8-bit PCM", Wave({Body("fmt ", mono8), Body("data", sound)}), 0, true, 1000},
        {"a LIST chunk between", Wave({Body("fmt ", stereo16), Body("LIST", {'I', 'N', 'F', 'O', 'x'}), Body("data", sound)}),
         0, true, 1000},
        {"data before fmt", Wave({Body("data", sound), Body("fmt ", mono8)}), 0, true, 1000},
        {"data larger than the file", Wave({Body("fmt ", mono8), oversized}), 0, true, 1000},
        {"only the header read", Wave({Body("fmt ", mono8), Body("data", sound)}), 44, true, 1000},
        {"not RIFF", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, false, 0},
        {"RIFF but AVI", Wave({Body("fmt ", mono8), Body("data", sound)}, "AVI "), 0, false, 0},
        {"no data chunk", Wave({Body("fmt ", mono8)}), 0, false, 0},
        {"no fmt chunk", Wave({Body("data", sound)}), 0, false, 0},
        {"fmt too short", Wave({Body("fmt ", std::vector<uint8_t>(mono8.begin(), mono8.begin() + 14)), Body("data", sound)}),
         0, false, 0},
        {"no channels", Wave({Body("fmt ", PcmFormat(0, 8000, 8)), Body("data", sound)}), 0, false, 0},
        {"no block size", Wave({Body("fmt ", PcmFormat(1, 8000, 4)), Body("data", sound)}), 0, false, 0},
        {"empty data", Wave({Body("fmt ", mono8), Body("data", {})}), 0, false, 0},
        {"less than a block of sound", Wave({Body("fmt ", stereo16), Body("data", {1, 2, 3})}), 0, false, 0},
        {"fmt cut by the bytes read", Wave({Body("fmt ", mono8), Body("data", sound)}), 30, false, 0},
        {"chunk that runs past the end", Wave({Body("fmt ", mono8), hugeList, Body("data", sound)}), 0, false, 0},
        {"nothing after RIFF", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0, false, 0},
        {"shorter than a header", {'R', 'I', 'F', 'F'}, 0, false, 0},
    };
    for (const WaveCase& c : cases) {
        // A prefix of 0 hands over the whole file.
        const size_t n = c.prefix ? c.prefix : c.file.size();
        // The decoder must not read past the bytes it was given.
        smbios_fixture::GuardedBytes bytes(std::vector<uint8_t>(c.file.begin(), c.file.begin() + n));
        WaveHeader h;
        // The third argument is always the whole file's size, even when only a prefix is handed
        // over; this is how a header read alone still reports 1000 bytes of sound.
        EXPECT_EQ(c.playable, DecodeWaveHeader(bytes.data(), bytes.size(), c.file.size(), h)) << c.name;
        // h is fresh on every pass, so the cases that fail expect dataBytes to come out 0.
        EXPECT_EQ(c.dataBytes, h.dataBytes) << c.name;
    }
}

TEST(WaveHeader, FormatFieldsAndBytes) {
    const auto stereo16 = PcmFormat(2, 44100, 16);
    const auto file = Wave({Body("fmt ", stereo16), Body("data", std::vector<uint8_t>(400, 0))});
    WaveHeader h;
    ASSERT_TRUE(DecodeWaveHeader(file.data(), file.size(), file.size(), h));
    EXPECT_EQ(1, h.formatTag);
    EXPECT_EQ(2, h.channels);
    EXPECT_EQ(44100u, h.samplesPerSecond);
    EXPECT_EQ(4, h.blockAlign);
    EXPECT_EQ(16, h.bitsPerSample);
    // format holds the raw 16 bytes of the fmt body as they were written.
    EXPECT_EQ(stereo16, h.format);
    // A file size smaller than the bytes handed over is a contradiction.
    EXPECT_FALSE(DecodeWaveHeader(file.data(), file.size(), file.size() - 1, h));
    // A null pointer with zero bytes is refused rather than read.
    EXPECT_FALSE(DecodeWaveHeader(nullptr, 0, 0, h));
}

}  // namespace
