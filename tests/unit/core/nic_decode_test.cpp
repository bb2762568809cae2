// Pieces of the adapter list: the hardware address text, the adapter buffer and its estimate.
#include <gtest/gtest.h>

#include <string>

#include "core/nic_decode.h"
#include "testkit/smbios_fixture.h"

namespace {

using smbios_fixture::Bytes;
using smbios_fixture::GuardedBytes;

TEST(MacText, LowerCaseBytesJoinedByColons) {
    struct Case {
        Bytes address;  // the record's whole address field (8 bytes)
        uint32_t length;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0xEE, 0xEE}, 6, L"00:1a:2b:3c:4d:5e"},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0}, 1, L"ff"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 0, L""},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 8, L"01:02:03:04:05:06:07:08"},
        // A length beyond the field: never more than its 8 bytes.
        {{1, 2, 3, 4, 5, 6, 7, 8}, 9, L"01:02:03:04:05:06:07:08"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 0xFFFFFFFFu, L"01:02:03:04:05:06:07:08"},
    };
    for (const Case& c : cases) {
        GuardedBytes field(c.address);
        EXPECT_EQ(c.text, MacText(field.data(), c.length)) << c.length;
    }
}

TEST(AdapterBuffer, WholeRecordsForTheSizeAsked) {
    struct Case {
        uint32_t asked;
        uint32_t bytes;
        int estimate;
    };
    const Case cases[] = {
        {704, 704, 1},    // the first call's record was enough
        {1408, 1408, 2},
        {752, 1408, 2},   // one adapter with a second address
        {2208, 2816, 4},  // three adapters as Wine sizes them
        {0, 704, 1},
        {0xFFFFFFFFu, 0, 0},  // no buffer holds that
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, AdapterBufferBytes(c.asked, 704)) << c.asked;
        EXPECT_EQ(c.estimate, AdapterEstimate(AdapterBufferBytes(c.asked, 704), 704)) << c.asked;
    }
    // The 32-bit layout's record.
    EXPECT_EQ(1280u, AdapterBufferBytes(700, 640));
}

TEST(AdapterTexts, FixedFieldsAndBlanks) {
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ("abcd", FieldText(full, sizeof(full)));
    const char ended[16] = "10.0.0.1";
    EXPECT_EQ("10.0.0.1", FieldText(ended, sizeof(ended)));
    EXPECT_EQ("", FieldText(nullptr, 16));
    EXPECT_EQ("192.0.2.53", TrimBlanks(" \t192.0.2.53\r\n"));
    EXPECT_EQ("", TrimBlanks("   "));
}

}  // namespace
