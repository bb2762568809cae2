// What the values of config.ini, the command line and a test script mean.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "core/itemstate.h"
#include "core/settings_rules.h"

namespace {

// Only 1 gives neither flag and only 2 gives both. Every other value, 0 and negatives included,
// shows without hiding.
TEST(SettingsRules, LogShowValue) {
    const struct {
        int value, show, hide;
    } cases[] = {{1, 0, 0}, {2, 1, 1}, {0, 1, 0}, {3, 1, 0}, {-1, 1, 0}};
    for (const auto& c : cases) {
        LogShowFlags f = LogShowFlagsFor(c.value);
        EXPECT_EQ(c.show, f.show) << "show=" << c.value;
        EXPECT_EQ(c.hide, f.hide) << "show=" << c.value;
    }
}

// The format is compared exactly and case-sensitively: a capital letter or a trailing blank falls
// back to csv.
TEST(SettingsRules, OnlyExactlyTxtGivesTheTxtExtension) {
    const struct {
        const wchar_t* format;
        const wchar_t* ext;
    } cases[] = {{L"txt", L"txt"}, {L"TXT", L"csv"}, {L"Txt", L"csv"}, {L"csv", L"csv"},
                 {L"text", L"csv"}, {L"txt ", L"csv"}, {L"", L"csv"}};
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.ext), ReportExtensionFor(c.format)) << c.format;
}

// An empty folder stays empty so it still means the current one. A path already ending in '\\' or
// '/' is left as it is; any other gets a '\\'.
TEST(SettingsRules, ScriptsFolderEndsInASeparator) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"", L""}, {L"scripts", L"scripts\\"}, {L"scripts\\", L"scripts\\"}, {L"scripts/", L"scripts/"},
                 {L"a\\b", L"a\\b\\"}, {L"\\", L"\\"}};
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.out), WithTrailingSeparator(c.in)) << c.in;
}

// The name is "scr", then "64" when the second argument is true, then the number and ".ini": 3
// with true gives scr643.ini.
TEST(SettingsRules, ScriptFileNameByArchitecture) {
    EXPECT_EQ(L"scr0.ini", ScriptFileNameFor(0, false));
    EXPECT_EQ(L"scr640.ini", ScriptFileNameFor(0, true));
    EXPECT_EQ(L"scr7.ini", ScriptFileNameFor(7, false));
    EXPECT_EQ(L"scr643.ini", ScriptFileNameFor(3, true));
}

// wineDiffers marks rows skipped by the run-time library comparison below.
const struct ColourCase {
    const wchar_t* text;
    uint32_t colour;
    bool wineDiffers = false;  // Wine's msvcrt gives 1 for a negative value past 32 bits
} kColours[] = {
    {L"A90325", 0x00A90325u},  // the script's default legend colour
    {L"FF", 0x000000FFu},
    {L"0", 0u},
    {L"ff00ff", 0x00FF00FFu},
    {L"12zz", 0x12u},  // up to the first character that is not a digit
    {L"zz", 0u},
    {L"", 0u},
    {L"0x1F", 0x1Fu},
    {L"0X1f", 0x1Fu},
    {L"0x", 0u},
    {L"  7b", 0x7Bu},
    {L"+10", 0x10u},
    {L"-1", 0xFFFFFFFFu},
    {L"-10", 0xFFFFFFF0u},
    {L"FFFFFFFF", 0xFFFFFFFFu},
    {L"100000000", 0xFFFFFFFFu},  // past 32 bits: the largest value, not the low bits
    {L"1FFFFFFFF", 0xFFFFFFFFu},
    {L"-100000000", 0xFFFFFFFFu, true},
    {L"00000000000000000000000000000000000012", 0x12u},  // leading zeros never overflow
};

// The text is read like wcstoul base 16: leading blanks, a sign and a 0x prefix are taken, and
// reading stops at the first non-hex character. Past 32 bits gives 0xFFFFFFFF. A minus negates
// modulo 2^32, so "-10" gives 0xFFFFFFF0.
TEST(SettingsRules, ColourFromHexText) {
    for (const auto& c : kColours) EXPECT_EQ(c.colour, ColourFromHexText(c.text)) << c.text;
}

#ifdef _WIN32
// The launcher read the colour with the run-time library's wcstoul: the rule gives what it gives.
TEST(SettingsRules, ColourIsWhatTheRunTimeLibraryReads) {
    for (const auto& c : kColours) {
        // Wine's library disagrees on these rows, so comparing them there would fail for reasons
        // outside this rule.
        if (c.wineDiffers) continue;
        EXPECT_EQ(static_cast<uint32_t>(std::wcstoul(c.text, nullptr, 16)), ColourFromHexText(c.text)) << c.text;
    }
}
#endif

// Only 1 and 0 select or deselect; every other value makes the item unavailable.
TEST(SettingsRules, ItemStateForSelect) {
    const struct {
        int select, state;
    } cases[] = {{1, ITEM_SELECTED}, {0, ITEM_NOT_SELECTED}, {2, ITEM_UNAVAILABLE}, {3, ITEM_UNAVAILABLE},
                 {-1, ITEM_UNAVAILABLE}, {7, ITEM_UNAVAILABLE}};
    for (const auto& c : cases) EXPECT_EQ(c.state, ItemStateForSelect(c.select)) << "select=" << c.select;
}

// The prefixes /r:, /m: and /scr: are taken in all lower or all upper case; any other mix is a
// path. /r: text is cut to 100 characters, /m: text is not. /scr: takes 1 to 7, "07" included, and
// ignores "8", "007", " 1" or trailing letters. A button of -1 means none, and an empty argument
// is ignored.
TEST(CommandLineRules, ArgumentKinds) {
    const std::wstring longText(150, L'x');
    const struct {
        std::wstring arg;
        ArgumentKind kind;
        std::wstring text;
        int button;
    } cases[] = {
        {L"/r:ABC", ArgumentKind::Input1, L"ABC", -1},
        {L"/R:abc", ArgumentKind::Input1, L"abc", -1},
        {L"/r:", ArgumentKind::Input1, L"", -1},
        {L"/r:" + longText, ArgumentKind::Input1, std::wstring(100, L'x'), -1},
        {L"/m:XYZ", ArgumentKind::Input2, L"XYZ", -1},
        {L"/M:" + longText, ArgumentKind::Input2, longText, -1},
        {L"/scr:1", ArgumentKind::Button, L"", 1},
        {L"/SCR:7", ArgumentKind::Button, L"", 7},
        {L"/scr:07", ArgumentKind::Button, L"", 7},
        {L"/scr:8", ArgumentKind::Ignored, L"", -1},
        {L"/scr:", ArgumentKind::Ignored, L"", -1},
        {L"/scr:1x", ArgumentKind::Ignored, L"", -1},
        {L"/scr:-1", ArgumentKind::Ignored, L"", -1},
        {L"/scr:007", ArgumentKind::Ignored, L"", -1},
        {L"/scr: 1", ArgumentKind::Ignored, L"", -1},
        {L"/Scr:1", ArgumentKind::Path, L"/Scr:1", -1},  // other mixes of case are paths
        {L"/r", ArgumentKind::Path, L"/r", -1},
        {L"test.ini", ArgumentKind::Path, L"test.ini", -1},
        {L"", ArgumentKind::Ignored, L"", -1},
    };
    for (const auto& c : cases) {
        CommandArgument a = ClassifyArgument(c.arg);
        // The kinds are compared as int so a failure prints a number.
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(a.kind)) << c.arg.c_str();
        EXPECT_EQ(c.text, a.text) << c.arg.c_str();
        EXPECT_EQ(c.button, a.button) << c.arg.c_str();
    }
}

// The program folder is put in front unless the argument names a drive, even without a root, or
// starts with '\\' or '/'. This also covers UNC paths. ".." is left in place, not folded.
TEST(CommandLineRules, RelativePathsGoUnderTheProgramFolder) {
    const std::wstring app = L"C:\\app\\";
    const struct {
        const wchar_t* arg;
        const wchar_t* path;
    } cases[] = {
        {L"test.ini", L"C:\\app\\test.ini"},
        {L"sub\\x.ini", L"C:\\app\\sub\\x.ini"},
        {L"..\\x.ini", L"C:\\app\\..\\x.ini"},
        {L"D:\\cfg\\my.ini", L"D:\\cfg\\my.ini"},
        {L"D:my.ini", L"D:my.ini"},  // a drive, even without a root
        {L"\\x.ini", L"\\x.ini"},
        {L"/x.ini", L"/x.ini"},
        {L"\\\\server\\share\\x.ini", L"\\\\server\\share\\x.ini"},
        {L"x", L"C:\\app\\x"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.path), ResolveArgumentPath(c.arg, app)) << c.arg;
}

}  // namespace
