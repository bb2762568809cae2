/*
 * Decodes a small status block written by a test program into report lines, an item state and
 * per-light results, and formats the raw bytes as hex. The first byte carries the overall status.
 * For the tHDD and tCOM types, one byte per light follows it. For any other type the caller's
 * lights are returned unchanged. Reads go through ByteAt, so a short or null block decodes as if
 * padded with zeros.
 */
#include "core/sharedecode.h"

#include <cwchar>

namespace {

// Out-of-range reads and a null pointer both give 0.
uint8_t ByteAt(const uint8_t* bytes, size_t size, size_t i) { return (bytes && i < size) ? bytes[i] : 0; }

std::wstring Printf(const wchar_t* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    wchar_t buf[64];
    // Every format takes three unsigned arguments; formats that use fewer simply ignore the rest.
    swprintf(buf, 64, format, a, b, c);
    return buf;
}

}  // namespace

ShareDecodeResult DecodeShareBlock(const uint8_t* bytes, size_t size, const std::wstring& type, int lightCount,
                                   const int (&lightsIn)[kMaxLights]) {
    ShareDecodeResult out;
    for (int i = 0; i < kMaxLights; ++i) out.lights[i] = lightsIn[i];
    // Clamped to 0..kMaxLights so the loops below never step past the lights array.
    int count = lightCount < 0 ? 0 : (lightCount > kMaxLights ? kMaxLights : lightCount);

    const uint8_t b = ByteAt(bytes, size, 0);
    if (b == 'Q' && ByteAt(bytes, size, 1) == 'Z') {
        // The marker is still there: the program wrote nothing.
        out.lines.push_back(L"  status Break");
        out.state = ITEM_BREAK;
        for (int i = 0; i < count; ++i) out.lights[i] = LIGHT_NONE;
        return out;
    }

    // The status line shows bit 3, bits 4-5 and bits 6-7. Pass needs bit 3 set, bits 4-5 equal to
    // 01 and bits 6-7 clear: 0x18 passes, 0x58 fails, and 0x10 is Break.
    const unsigned present = (b & 0x08) ? 1u : 0u;
    out.lines.push_back(Printf(L"  status %x:%x:%x", present, (b >> 4) & 3u, static_cast<unsigned>(b >> 6)));
    if (!(b & 0x08)) out.state = ITEM_BREAK;
    else if ((b & 0x30) == 0x10 && b < 0x40) out.state = ITEM_PASS;
    else out.state = ITEM_FAIL;

    if (type == L"tHDD") {
        for (int i = 0; i < count; ++i) {
            const uint8_t d = ByteAt(bytes, size, 1 + static_cast<size_t>(i));
            if (!(d & 0x02)) {
                out.lights[i] = LIGHT_NONE;  // the drive's test did not run to its end
                continue;
            }
            out.lights[i] = LIGHT_PASS;
            const wchar_t* line = L"  Drv %x:PASS";
            // Bits 4-5 are the drive's S.M.A.R.T. state: bit 4 Caution, bit 5 Error. A drive with
            // both is an Error drive; Caution alone shows as Caution.
            if ((d & 0x30) == 0x10) {
                out.lights[i] = LIGHT_CAUTION;
                line = L"  Drv %x:Caution";
            }
            // The FAIL test runs after the Caution test and overrides it: a byte below 0x80, one
            // with neither bit 2 nor bit 3 set, or one with bit 5 set fails. For example, 0x86
            // passes, 0x96 is Caution and 0xB6 fails.
            if (d < 0x80 || (d & 0x0C) == 0 || (d & 0x20) != 0) {
                out.lights[i] = LIGHT_FAIL;
                line = L"  Drv %x:FAIL";
            }
            out.lines.push_back(Printf(line, static_cast<unsigned>(i)));
        }
    } else if (type == L"tCOM") {
        for (int i = 0; i < count; ++i) {
            const uint8_t d = ByteAt(bytes, size, 1 + static_cast<size_t>(i));
            // Bit 1 marks a finished test, and bit 5 or bit 6 then means failure; tCOM adds no
            // report lines.
            if (d & 0x02) out.lights[i] = (d & 0x60) ? LIGHT_FAIL : LIGHT_PASS;
            else out.lights[i] = LIGHT_NONE;
        }
    }
    return out;
}

std::wstring FormatShareBytes(const uint8_t* bytes, size_t size) {
    std::wstring line;
    for (size_t i = 0; i < size; ++i) line += Printf(L"%02x ", ByteAt(bytes, size, i));
    // The bracket shows the first two bytes as a little-endian word with no padding: bytes 18 02
    // give "[218]".
    unsigned word = ByteAt(bytes, size, 0) | (static_cast<unsigned>(ByteAt(bytes, size, 1)) << 8);
    line += Printf(L"[%x]", word);
    return line;
}
