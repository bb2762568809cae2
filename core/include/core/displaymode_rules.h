// Choices of the display mode tool (pixmode) that need no operating system: which offered mode is
// the smallest, the largest, the XGA or the 1280-wide one, which comes closest to a size asked
// for, what the switches of its command line ask for, and the list of modes it shows.
// No Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the tool looks at in an offered mode: its size in pixels and its bits per pixel.
struct DisplayModeSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bpp = 0;
};

// The modes the tool offers, as indices into the offered modes in their enumeration order;
// -1 where there is none.
struct DisplayModeScan {
    int minimum = -1;
    int maximum = -1;
    int xga = -1;   // a 1024-wide mode
    int sxga = -1;  // a 1280-wide mode
};

// Scans the offered modes in enumeration order. Minimum and maximum start as mode 0.
// - Maximum: the largest area; among equal areas the higher colour depth; among equal areas and
//   depths the one enumerated first.
// - Minimum: a mode becomes it when it is not wider and is less high, or when it has the same
//   size and more bits per pixel.
// - XGA (1024 wide) and SXGA (1280 wide): the first mode of that width with the most bits per
//   pixel; the height is not looked at.
DisplayModeScan ScanDisplayModes(const std::vector<DisplayModeSize>& modes);

// The offered mode closest to width x height, -1 when none fits. The best starts as 0 x 0; a mode
// is skipped when its width is farther from width than the best's, or its height farther from
// height than the best's (ties do not skip), or when it has the best's size without more bits
// per pixel; any other mode becomes the best. So a mode more than twice as wide (or high) as asked
// never fits. Distances are signed 64-bit: no size and no request wraps round.
int ClosestDisplayMode(const std::vector<DisplayModeSize>& modes, int64_t width, int64_t height);

// The list of offered modes the tool shows: one line "%4d x %4d x %2d\n" (width, height, bits
// per pixel) per mode in enumeration order, leaving out a mode of the same size as the line just
// listed. As long as the list needs.
std::wstring SupportedModesText(const std::vector<DisplayModeSize>& modes);

enum class DisplayTarget { None, Minimum, Maximum, Xga, Sxga };
enum class DisplayAction { None, Help, List, ShowCurrent };

// What the command line asks for.
struct DisplaySwitches {
    DisplayTarget target = DisplayTarget::None;
    DisplayAction action = DisplayAction::None;
    bool confirm = true;  // the keep-or-revert question after a change; "/f" clears it
    int32_t width = 0;    // "/set" width and height, 0 while not given
    int32_t height = 0;
};

// Reads every argument (the program path included), each compared whole and without regard to
// case: "/min", "/max", "/xga" (the XGA mode when one was found, else the 1280-wide one when one was
// found, else no change), "/set" w h (both read as decimal numbers, both consumed; without two
// more arguments the switch is ignored), "/f", "/?", "/show", "/now". Among the targets and among
// the actions the last one given wins.
DisplaySwitches ParseDisplaySwitches(const std::vector<std::wstring>& args, bool xgaFound, bool sxgaFound);

// A number as the run-time library's wcstol reads it in base 10 with a 32-bit long: leading
// blanks, one sign, digits up to the first other character (none: 0); past the range the
// nearest end of it.
int32_t DecimalArgument(const std::wstring& text);

// What the tool does after the switches: the first that applies.
enum class DisplayStep { Help, List, ShowCurrent, ApplyTarget, SetClosest, Window };
DisplayStep NextDisplayStep(const DisplaySwitches& switches);
