// The monitor colour test's rules: its six colours, the pattern cells laid over them, the names
// its help line shows, and what each input does to the colour and pattern shown. No Windows
// header: colours are COLORREF values (0x00BBGGRR).
#pragma once

#include <cstdint>

const int kMonitorColourCount = 6;
// Red, green, blue, black, grey, white: the order the test shows them in.
extern const uint32_t kMonitorColours[kMonitorColourCount];

// Patterns 0 to 13: 0 to 7 are browsed with the up and down arrows, 8 to 13 are chosen with the
// keys 1 to 6.
const int kMonitorPatternCount = 14;
const int kMonitorBrowsedPatterns = 8;

// One cell of a pattern, repeated over the screen.
struct MonitorPatternCell {
    int width = 8;
    int height = 8;
    uint32_t pixels[64] = {};  // row by row, width pixels each
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};
// The cell of a pattern over a colour: 0 to 7 are 8 x 8 cells of the colour with black pixels set
// on them, 8 to 11 are stripes of red, green and blue (3 x 8 or 8 x 3) whatever the colour, 12 and
// 13 the plain colour. A pattern outside 0 to 13 gives the plain colour.
MonitorPatternCell MakeMonitorPatternCell(int pattern, uint32_t colour);

// The name of a pattern for the help text: an entry for every pattern index, empty for the plain
// ones and for the patterns of the keys 1 to 6; empty outside the table too.
const wchar_t* MonitorPatternName(int pattern);

enum class MonitorInput {
    Click,        // left click or double click
    Space,
    Enter,
    Right,
    Left,
    Up,
    Down,
    Digit,        // keys 1 to 6 of the main keyboard
    Escape,
    AutoAdvance,  // the auto-advance timer
};

struct MonitorState {
    int colour = 0;   // 0 to 5
    int pattern = 0;  // 0 to 13
};

// What the window does after an input.
struct MonitorReaction {
    bool end = false;               // the test ends (the colour stays the last one shown)
    bool hideHelp = false;
    bool restartHelpTimer = false;  // the help comes back 5 s after this input
    bool stopAutoAdvance = false;
    bool repaint = false;
};

// Applies one input (digit: 1 to 6 for MonitorInput::Digit; other digits change nothing).
// Click, Space, Enter and the auto-advance step to the next colour and end the test after the
// sixth; the arrows browse colours (left and right, wrapping) and patterns 0 to 7 (up and down,
// wrapping); Esc ends the test.
MonitorReaction ApplyMonitorInput(MonitorState& state, MonitorInput input, int digit = 0);
