// The display mode tool's choices: the modes it offers, the closest mode to a size, its switches
// and its list of modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/displaymode_rules.h"

namespace {

using Modes = std::vector<DisplayModeSize>;

// The order Wine's virtual desktop offers its modes in: every size at 32 bits, then at 16, then
// at 8.
Modes WineDesktopModes() {
    // Width and height pairs; each is offered at three depths.
    const uint32_t sizes[][2] = {{320, 200}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    Modes modes;
    // Depth is the outer loop, so the list holds 15 modes, with every size listed once at 32 bits
    // before any 16-bit mode.
    for (uint32_t bpp : {32u, 16u, 8u})
        for (const auto& s : sizes) modes.push_back({s[0], s[1], bpp});
    return modes;
}

// The rules give a negative index when no mode qualifies, and that prints as "none". Any other
// index must be within modes. A mode prints as width x height x bpp, e.g. "1024x768x32".
std::wstring Describe(const Modes& modes, int index) {
    if (index < 0) return L"none";
    const DisplayModeSize& m = modes[index];
    return std::to_wstring(m.width) + L"x" + std::to_wstring(m.height) + L"x" + std::to_wstring(m.bpp);
}

// Each expectation is in Describe's form, so an index that points at an equal-looking mode still
// passes.
struct ScanCase {
    const char* name;
    Modes modes;
    const wchar_t* minimum;
    const wchar_t* maximum;
    const wchar_t* xga;
    const wchar_t* sxga;
};

// By the rows: the maximum is the largest area, and more bits wins at the same size in either
// order. The minimum is only replaced by a mode both narrower and less high, or the same size with
// more bits, so {800x600, 640x600} keeps 800x600. The XGA pick is the first 1024-wide mode of the
// most bits, whatever its height. The SXGA pick takes a 1280-wide mode (1280x720 as well as
// 1280x1024).
TEST(DisplayModeRules, ScanPicksTheOfferedModes) {
    const ScanCase cases[] = {
        {"one size each", {{800, 600, 32}, {1024, 768, 32}, {1280, 1024, 32}, {1920, 1080, 32}},
         L"800x600x32", L"1920x1080x32", L"1024x768x32", L"1280x1024x32"},
        {"one size each, largest first", {{1920, 1080, 32}, {1280, 1024, 32}, {1024, 768, 32}, {800, 600, 32}},
         L"800x600x32", L"1920x1080x32", L"1024x768x32", L"1280x1024x32"},
        {"XGA at 16 then 32 bits", {{1024, 768, 16}, {1024, 768, 32}},
         L"1024x768x32", L"1024x768x32", L"1024x768x32", L"none"},
        {"XGA at 32 then 16 bits: the largest is not the last one enumerated", {{1024, 768, 32}, {1024, 768, 16}},
         L"1024x768x32", L"1024x768x32", L"1024x768x32", L"none"},
        {"the first 1024-wide mode of the most bits, whatever its height",
         {{1024, 600, 16}, {1024, 768, 16}, {1024, 600, 32}, {1024, 768, 32}},
         L"1024x600x32", L"1024x768x32", L"1024x600x32", L"none"},
        {"largest by area: wider but less high", {{1600, 1200, 32}, {1920, 1080, 32}},
         L"1600x1200x32", L"1920x1080x32", L"none", L"none"},
        {"largest by area: higher but narrower", {{1920, 1080, 32}, {1600, 1200, 32}, {1280, 720, 32}},
         L"1280x720x32", L"1920x1080x32", L"none", L"1280x720x32"},
        {"Wine's desktop: every size at 32, 16 and 8 bits", WineDesktopModes(),
         L"320x200x32", L"1280x1024x32", L"1024x768x32", L"1280x1024x32"},
        {"no 1024-wide mode", {{800, 600, 32}, {1280, 1024, 32}},
         L"800x600x32", L"1280x1024x32", L"none", L"1280x1024x32"},
        {"nothing wider than 800", {{640, 480, 32}, {800, 600, 32}},
         L"640x480x32", L"800x600x32", L"none", L"none"},
        {"minimum: same size with more bits", {{640, 480, 16}, {800, 600, 32}, {640, 480, 32}},
         L"640x480x32", L"800x600x32", L"none", L"none"},
        {"a narrower mode only when it is also less high", {{800, 600, 32}, {640, 600, 32}},
         L"800x600x32", L"800x600x32", L"none", L"none"},
        {"nothing offered", {}, L"none", L"none", L"none", L"none"},
    };
    for (const ScanCase& c : cases) {
        // The scan returns indices into c.modes, not copies of the modes.
        DisplayModeScan scan = ScanDisplayModes(c.modes);
        EXPECT_EQ(std::wstring(c.minimum), Describe(c.modes, scan.minimum)) << c.name;
        EXPECT_EQ(std::wstring(c.maximum), Describe(c.modes, scan.maximum)) << c.name;
        EXPECT_EQ(std::wstring(c.xga), Describe(c.modes, scan.xga)) << c.name;
        EXPECT_EQ(std::wstring(c.sxga), Describe(c.modes, scan.sxga)) << c.name;
    }
}

struct ClosestCase {
    const char* name;
    Modes modes;
    // 64-bit so that negative requests and requests up to INT32_MAX can be given; doubling such a
    // value cannot overflow.
    int64_t width;
    int64_t height;
    const wchar_t* chosen;
};

// A mode wider than twice the requested width or higher than twice the height is excluded: 600x400
// fits 300x200 exactly, while 640x480 does not. Among the modes that fit, the one nearest the
// request wins, and at equal size the one with more bits wins. A negative size fits nothing, and a
// 32-bit-unsigned width of 3000000000 still compares correctly.
TEST(DisplayModeRules, ClosestMode) {
    const ClosestCase cases[] = {
        {"1366 x 768", {{1280, 720, 32}, {1280, 768, 32}, {1360, 768, 32}}, 1366, 768, L"1360x768x32"},
        {"1366 x 768, closest offered first", {{1360, 768, 32}, {1280, 768, 32}, {1280, 720, 32}}, 1366, 768,
         L"1360x768x32"},
        {"1366 x 768, two depths of the closest", {{1280, 720, 32}, {1360, 768, 16}, {1360, 768, 32}}, 1366, 768,
         L"1360x768x32"},
        {"1366 x 768, more bits first", {{1280, 720, 32}, {1360, 768, 32}, {1360, 768, 16}}, 1366, 768,
         L"1360x768x32"},
        {"300 x 200: everything too wide or too high", {{640, 480, 32}, {800, 400, 32}, {1024, 768, 32}}, 300, 200,
         L"none"},
        {"300 x 200: one mode within twice the size", {{640, 480, 32}, {600, 400, 32}}, 300, 200, L"600x400x32"},
        {"exact size", {{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}}, 800, 600, L"800x600x32"},
        {"Wine's desktop, 700 x 500", WineDesktopModes(), 700, 500, L"640x480x32"},
        {"Wine's desktop, 1000 x 700", WineDesktopModes(), 1000, 700, L"1024x768x32"},
        {"a negative size fits nothing", {{640, 480, 32}, {1024, 768, 32}}, -1024, 768, L"none"},
        {"the largest 32-bit request", {{800, 600, 32}, {1920, 1080, 32}}, INT32_MAX, INT32_MAX, L"1920x1080x32"},
        {"a mode past 31 bits wide", {{800, 600, 32}, {3000000000u, 1080, 32}}, INT32_MAX, 1080,
         L"3000000000x1080x32"},
        {"a mode past 31 bits wide for a small request", {{3000000000u, 600, 32}, {800, 600, 32}}, 800, 600,
         L"800x600x32"},
        {"nothing offered", {}, 800, 600, L"none"},
    };
    for (const ClosestCase& c : cases)
        EXPECT_EQ(std::wstring(c.chosen), Describe(c.modes, ClosestDisplayMode(c.modes, c.width, c.height))) << c.name;
}

// Only runs of the same size are merged, keeping the first depth of the run, so 800x600 appears
// again at 8 bits after 1024x768. Width and height are right-aligned to four columns and depth to
// two, and a wider number simply lengthens its line ("10240 x 4320 x 32").
TEST(DisplayModeRules, SupportedModesListsEachSizeOnceInARow) {
    Modes modes = {{800, 600, 32}, {800, 600, 16}, {1024, 768, 32}, {800, 600, 8}, {10240, 4320, 32}};
    EXPECT_EQ(L" 800 x  600 x 32\n"
              L"1024 x  768 x 32\n"
              L" 800 x  600 x  8\n"
              L"10240 x 4320 x 32\n",
              SupportedModesText(modes));
    // An empty list gives empty text with no newline.
    EXPECT_EQ(L"", SupportedModesText({}));
}

// 3000 distinct widths, none merged, give 3000 lines of 17 characters: 51000 in all, with no cap
// on length.
TEST(DisplayModeRules, SupportedModesHoldsAListOfAnyLength) {
    Modes modes;
    // Each width differs from its neighbour, so no two lines merge.
    for (uint32_t w = 1; w <= 3000; ++w) modes.push_back({w, 600, 32});
    std::wstring text = SupportedModesText(modes);
    EXPECT_EQ(3000u * 17, text.size()) << "a line of 17 characters for every mode";
    // Width 1 is padded to four columns.
    EXPECT_EQ(0u, text.find(L"   1 x  600 x 32\n"));
    // The last mode's line is the end of the text.
    EXPECT_EQ(text.size() - 17, text.rfind(L"3000 x  600 x 32\n"));
}

struct SwitchCase {
    std::vector<std::wstring> args;  // after the program path
    // Whether the scan found an XGA or an SXGA mode. "/xga" falls back to SXGA when XGA is
    // missing, and when both are missing it leaves the earlier target unchanged.
    bool xgaFound;
    bool sxgaFound;
    // Compared with NextDisplayStep of the parsed switches; the parser itself stores no step.
    DisplayStep step;
    DisplayTarget target;
    // True unless "/f" appears anywhere among the arguments.
    bool confirm;
    int32_t width;
    int32_t height;
};

std::wstring Joined(const std::vector<std::wstring>& args) {
    std::wstring all;
    for (const auto& a : args) all += L"[" + a + L"]";
    return all;
}

// Switches ignore case but must match exactly, so "-max", "/max " and "max" are ignored. A later
// target replaces an earlier one. Of "/show", "/now" and "/?", the last one decides the step, and
// the list step outranks a target. A target outranks "/set", which takes the next two arguments
// even when they are switches. "/set" gives SetClosest only when both numbers are non-zero; -800
// is accepted here.
TEST(DisplayModeRules, Switches) {
    using S = DisplayStep;
    using T = DisplayTarget;
    const SwitchCase cases[] = {
        {{}, true, true, S::Window, T::None, true, 0, 0},
        {{L"/min"}, true, true, S::ApplyTarget, T::Minimum, true, 0, 0},
        {{L"/MAX"}, true, true, S::ApplyTarget, T::Maximum, true, 0, 0},
        {{L"/xga", L"/min"}, true, true, S::ApplyTarget, T::Minimum, true, 0, 0},
        {{L"/min", L"/xga"}, true, true, S::ApplyTarget, T::Xga, true, 0, 0},
        {{L"/min", L"/Xga"}, false, true, S::ApplyTarget, T::Sxga, true, 0, 0},
        {{L"/min", L"/xga"}, false, false, S::ApplyTarget, T::Minimum, true, 0, 0},
        {{L"/xga"}, false, false, S::Window, T::None, true, 0, 0},
        {{L"/f", L"/max"}, true, true, S::ApplyTarget, T::Maximum, false, 0, 0},
        {{L"/max", L"/F"}, true, true, S::ApplyTarget, T::Maximum, false, 0, 0},
        {{L"/show", L"/now"}, true, true, S::ShowCurrent, T::None, true, 0, 0},
        {{L"/now", L"/show"}, true, true, S::List, T::None, true, 0, 0},
        {{L"/show", L"/?"}, true, true, S::Help, T::None, true, 0, 0},
        {{L"/?", L"/show"}, true, true, S::List, T::None, true, 0, 0},
        {{L"/max", L"/show"}, true, true, S::List, T::Maximum, true, 0, 0},
        {{L"/set", L"1366", L"768"}, true, true, S::SetClosest, T::None, true, 1366, 768},
        {{L"/SET", L"1366", L"768", L"/f"}, true, true, S::SetClosest, T::None, false, 1366, 768},
        {{L"/set", L"1366", L"768", L"/max"}, true, true, S::ApplyTarget, T::Maximum, true, 1366, 768},
        {{L"/set", L"1366"}, true, true, S::Window, T::None, true, 0, 0},
        {{L"/set"}, true, true, S::Window, T::None, true, 0, 0},
        {{L"/set", L"0", L"768"}, true, true, S::Window, T::None, true, 0, 768},
        {{L"/set", L"abc", L"768"}, true, true, S::Window, T::None, true, 0, 768},
        {{L"/set", L"/f", L"768"}, true, true, S::Window, T::None, true, 0, 768},  // both consumed
        {{L"/set", L"1024", L"/max"}, true, true, S::Window, T::None, true, 1024, 0},
        {{L"/set", L"800", L"600", L"/set", L"1024", L"768"}, true, true, S::SetClosest, T::None, true, 1024, 768},
        {{L"/set", L"-800", L"600"}, true, true, S::SetClosest, T::None, true, -800, 600},
        {{L"/maximum", L"-max", L"/max ", L"max", L"/", L""}, true, true, S::Window, T::None, true, 0, 0},
    };
    for (const SwitchCase& c : cases) {
        // Element 0 is the program path, which the parser skips.
        std::vector<std::wstring> args = {L"Z:\\dist\\pixmode64.exe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        DisplaySwitches s = ParseDisplaySwitches(args, c.xgaFound, c.sxgaFound);
        // The label carries the two scan flags because the same arguments resolve differently
        // without them.
        std::wstring name = Joined(c.args) + (c.xgaFound ? L" xga" : L"") + (c.sxgaFound ? L" sxga" : L"");
        EXPECT_EQ(c.step, NextDisplayStep(s)) << name;
        EXPECT_EQ(c.target, s.target) << name;
        EXPECT_EQ(c.confirm, s.confirm) << name;
        EXPECT_EQ(c.width, s.width) << name;
        EXPECT_EQ(c.height, s.height) << name;
    }
}

// Reads base 10 only, so "0x400" stops after the "0". A space between the sign and the digits
// gives 0, and values past the int32 range saturate.
TEST(DisplayModeRules, DecimalArgumentReadsLikeWcstol) {
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {{L"1366", 1366},      {L" \t800", 800},           {L"+768", 768},
                 {L"-5", -5},          {L"12abc", 12},             {L"abc", 0},
                 {L"", 0},             {L"0x400", 0},              {L"- 5", 0},
                 {L"2147483647", INT32_MAX}, {L"2147483648", INT32_MAX}, {L"99999999999999999999", INT32_MAX},
                 {L"-2147483648", INT32_MIN}, {L"-99999999999", INT32_MIN}, {L"0001024", 1024}};
    for (const auto& c : cases) EXPECT_EQ(c.value, DecimalArgument(c.text)) << c.text;
}

#ifdef _WIN32
// On Windows the run-time library's own wcstol (a 32-bit long) reads them alike.
TEST(DisplayModeRules, DecimalArgumentIsWhatTheRunTimeLibraryReads) {
    // The cast changes nothing where long is 32 bits; it keeps both sides the same type for
    // EXPECT_EQ.
    for (const wchar_t* text : {L"1366", L" 800", L"-5", L"12abc", L"abc", L"2147483648", L"-99999999999", L"+7"})
        EXPECT_EQ(static_cast<int32_t>(wcstol(text, nullptr, 10)), DecimalArgument(text)) << text;
}
#endif

}  // namespace
