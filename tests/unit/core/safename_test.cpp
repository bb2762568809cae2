// File names made from outside texts: replaced characters, device names, the length of a name.
#include <gtest/gtest.h>

#include <string>

#include "core/safename.h"

namespace {

std::wstring Repeat(wchar_t c, size_t n) { return std::wstring(n, c); }

// An emoji: one wchar_t on Linux, a surrogate pair on Windows; two UTF-16 units either way.
const std::wstring kEmoji = L"\U0001F600";
// A pair written as its two units, on both systems.
const std::wstring kPair = L"\xD83D\xDE00";

// One row of the table: what labels a failure, text is the outside text, ext the caller's
// extension (empty for none), name the expected result.
struct NameCase {
    const char* what;
    std::wstring text, ext, name;
};

// Table characters become full-width look-alikes and control characters become '_'. A name that is
// a device name gets a leading '_'. The name is then cut so that it, a dot and the caller's
// extension fit in 255 UTF-16 units: 255 'a' with "csv" keeps 255 - 1 - 3 = 251. A name's own
// extension survives the cut: 300 'a' + ".log" with "detail" leaves 255 - 7 = 248 units, so 244
// 'a' + ".log". An extension of 254 units leaves 0, so the name is empty.
TEST(SafeFileName, CharactersDevicesAndLength) {
    const NameCase cases[] = {
        {"table characters", L"a:b/c?", L"", L"a\xFF1A" L"b\xFF0F" L"c\xFF1F"},
        {"backslash", L"x\\y", L"csv", L"x\xFFE5y"},
        {"quotes and brackets", L"*\"<>|", L"", L"\xFF0A\x201D\xFF1C\xFF1E\xFF5C"},
        {"control characters", L"Model\tX\r\n", L"", L"Model_X__"},
        {"plain", L"plain name 01", L"csv", L"plain name 01"},
        {"empty", L"", L"csv", L""},
        {"AUX with the report extension", L"AUX", L"csv", L"_AUX"},
        {"lower case", L"aux", L"", L"_aux"},
        {"with an extension of its own", L"Con.txt", L"", L"_Con.txt"},
        {"two extensions", L"nul.tar.gz", L"", L"_nul.tar.gz"},
        {"blank before the extension", L"NUL .log", L"detail", L"_NUL .log"},
        {"trailing dot and blank", L"com1. ", L"", L"_com1. "},
        {"LPT9", L"LPT9", L"csv", L"_LPT9"},
        {"COM0", L"com0", L"csv", L"_com0"},
        {"superscript digit", L"COM\x00B9", L"txt", L"_COM\x00B9"},
        {"PRN", L"Prn", L"csv", L"_Prn"},
        {"longer word", L"CONSOLE", L"csv", L"CONSOLE"},
        {"two digits", L"COM10", L"csv", L"COM10"},
        {"digit after AUX", L"AUX1", L"csv", L"AUX1"},
        {"leading blank", L" AUX", L"csv", L" AUX"},
        {"device as extension", L"x.AUX", L"", L"x.AUX"},
        {"device only in the caller's extension", L"", L"AUX", L""},
        {"255 with csv", Repeat(L'a', 255), L"csv", Repeat(L'a', 251)},
        {"251 with csv fits", Repeat(L'a', 251), L"csv", Repeat(L'a', 251)},
        {"255 alone fits", Repeat(L'a', 255), L"", Repeat(L'a', 255)},
        {"256 alone", Repeat(L'a', 256), L"", Repeat(L'a', 255)},
        {"own extension kept", Repeat(L'a', 300) + L".log", L"detail", Repeat(L'a', 244) + L".log"},
        {"own extension too long to keep", L"a." + Repeat(L'b', 300), L"", L"a." + Repeat(L'b', 253)},
        {"dot first is no extension", L"." + Repeat(L'b', 300), L"csv", L"." + Repeat(L'b', 250)},
        {"pair not split", Repeat(L'a', 250) + kPair + L"b", L"csv", Repeat(L'a', 250)},
        {"pair kept whole", Repeat(L'a', 249) + kPair + L"b", L"csv", Repeat(L'a', 249) + kPair},
        {"emoji not split", Repeat(L'a', 250) + kEmoji + L"b", L"csv", Repeat(L'a', 250)},
        {"emoji kept whole", Repeat(L'a', 249) + kEmoji + L"b", L"csv", Repeat(L'a', 249) + kEmoji},
        {"pair before a kept extension", Repeat(L'a', 243) + kPair + L".log", L"detail", Repeat(L'a', 243) + L".log"},
        {"a cut that leaves a device", L"AUXILIARY", Repeat(L'e', 251), L"_AU"},
        {"extension leaves no room", L"name", Repeat(L'e', 254), L""},
        {"extension longer than a name", L"name", Repeat(L'e', 300), L""},
    };
    // Each row is run twice: feeding the result back must give it unchanged, so a name already
    // escaped, prefixed and fitted is never altered again.
    for (const NameCase& c : cases) {
        const std::wstring name = SafeFileName(c.text, c.ext);
        EXPECT_EQ(c.name, name) << c.what;
        EXPECT_EQ(name, SafeFileName(name, c.ext)) << c.what << ": not stable";
    }
}

// A name is a device when the part before the first dot or colon is CON, PRN, AUX, NUL, or COM/LPT
// with one digit 1 to 9 or superscript 1 to 3, in any case, and trailing blanks and dots are
// ignored. Anything before that part, such as a blank or '_', means it is no device.
TEST(SafeFileName, DeviceNames) {
    const struct {
        const wchar_t* name;
        bool device;
    } cases[] = {
        {L"CON", true},        {L"con.csv", true},   {L"PRN", true},         {L"AUX", true},
        {L"Nul", true},        {L"COM1", true},      {L"com9.log", true},    {L"LPT1", true},
        {L"lpt\x00B3", true},  {L"AUX  .csv", true}, {L"AUX...", true},      {L"AUX . .", true},
        {L"aux.a.b.c", true},  {L"CON:stream", true}, {L"", false},          {L"...", false},
        {L"CONX", false},      {L"COM", false},      {L"COM10", false},      {L"LPTA", false},
        {L"_AUX", false},      {L"A.CON", false},    {L" CON", false},       {L"C ON", false},
        {L"CO\x0131", false},  {L"COM\x2074", false},
    };
    for (const auto& c : cases) {
        std::string shown(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(c.device, IsDeviceFileName(c.name)) << shown;
    }
}

// Surrogate pairs count as two units whether wchar_t holds 16 or 32 bits, so lengths match the
// Windows limit on both systems.
TEST(SafeFileName, LengthInUtf16Units) {
    EXPECT_EQ(0u, Utf16Length(L""));
    EXPECT_EQ(3u, Utf16Length(L"a\x3042z"));
    EXPECT_EQ(2u, Utf16Length(kEmoji));
    EXPECT_EQ(2u, Utf16Length(kPair));
    // The fitted name and its extension never pass 255 units.
    for (size_t n = 240; n < 270; ++n) {
        // For n from 240 to 269 the emoji lands on both sides of the cut point, so each fit must
        // keep or drop the pair whole. The +4 below is the dot and "csv".
        std::wstring name = SafeFileName(Repeat(L'\x3042', n / 2) + kEmoji + Repeat(L'x', n / 2), L"csv");
        EXPECT_LE(Utf16Length(name) + 4, kMaxFileNameUnits) << n;
    }
}

}  // namespace
