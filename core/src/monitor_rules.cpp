/*
 * Rules of a monitor test that fills the screen with a colour and a repeated pattern cell.
 * MonitorState holds the colour index into kMonitorColours and a pattern number. Pattern 0 is
 * plain colour, 1 to 7 draw black pixels over the colour in an 8 x 8 cell, and 8 to 13 are chosen
 * by the digit keys. ApplyMonitorInput updates the state and returns flags that tell the caller to
 * repaint, hide or restart the help, stop auto-advance or end.
 */
#include "core/monitor_rules.h"

// The low byte holds red, as kRed below shows. The order is red, green, blue, black, grey, white.
const uint32_t kMonitorColours[kMonitorColourCount] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0x808080, 0xFFFFFF};

namespace {

const uint32_t kBlack = 0x000000;
const uint32_t kRed = 0x0000FF;
const uint32_t kGreen = 0x00FF00;
const uint32_t kBlue = 0xFF0000;

const wchar_t* const kPatternNames[kMonitorPatternCount] = {
    L"",
    L"[checkered pattern]",
    L"[Vertical border]",
    L"[Horizonal border]",
    L"[RGB]",
    L"[RBG]",
    L"[RGB]",
    L"[RBG]",
    // The keys 1 to 6 choose the stripes and the plain colour; their help line stays empty.
    L"", L"", L"", L"", L"", L"",
};

// Whether a pixel of the 8 x 8 cells 1 to 7 is black.
bool BlackInCell(int pattern, int x, int y) {
    switch (pattern) {
        // Pattern 1 puts black at (0,0) and (1,1) and colour at (1,0).
        case 1: return ((x + y) & 1) == 0;          // one-pixel checkerboard
        case 2: return (y & 1) == 0;                // rows 0, 2, 4, 6
        case 3: return (x & 1) == 0;                // columns 0, 2, 4, 6
        case 4: return ((x >> 1) & 1) == ((y >> 1) & 1);  // two-pixel checkerboard
        case 5: return (y & 2) == 0;                // rows 0, 1, 4, 5
        case 6: return (x & 2) == 0;                // columns 0, 1, 4, 5
        // Pattern 7 puts black at (2,2) and at (2,5), since 7 − 5 = 2.
        case 7: return x == y || x == 7 - y;        // both diagonals
        default: return false;
    }
}

// Keeps negative steps in range: Wrap(-1, 6) gives 5.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

}  // namespace

MonitorPatternCell MakeMonitorPatternCell(int pattern, uint32_t colour) {
    MonitorPatternCell cell;
    // Digits 5 and 6 give patterns 12 and 13, which fall through to BlackInCell's default and so
    // give a plain colour cell, like pattern 0.
    if (pattern >= 8 && pattern <= 11) {
        // Stripes one pixel wide: red, green, blue (8, 10) or red, blue, green (9, 11).
        const uint32_t order[3] = {kRed, pattern % 2 == 0 ? kGreen : kBlue, pattern % 2 == 0 ? kBlue : kGreen};
        // Patterns 8 and 9 are vertical stripes in a cell 3 wide, and 10 and 11 horizontal stripes
        // in a cell 3 high. Pattern 9, for example, repeats red, blue, green columns.
        const bool columns = pattern <= 9;
        cell.width = columns ? 3 : 8;
        cell.height = columns ? 8 : 3;
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x) cell.pixels[y * cell.width + x] = order[columns ? x : y];
        return cell;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cell.pixels[y * 8 + x] = BlackInCell(pattern, x, y) ? kBlack : colour;
    return cell;
}

const wchar_t* MonitorPatternName(int pattern) {
    if (pattern < 0 || pattern >= kMonitorPatternCount) return L"";
    return kPatternNames[pattern];
}

MonitorReaction ApplyMonitorInput(MonitorState& state, MonitorInput input, int digit) {
    MonitorReaction r;
    switch (input) {
        case MonitorInput::Click:
        case MonitorInput::Space:
        case MonitorInput::Enter:
        case MonitorInput::AutoAdvance:
            // Auto-advance leaves the help alone; the user's inputs hide it and restart its timer.
            if (input != MonitorInput::AutoAdvance) {
                r.hideHelp = true;
                r.restartHelpTimer = true;
            }
            // On the last colour these inputs end the test rather than wrapping, unlike Right.
            if (state.colour >= kMonitorColourCount - 1) {
                r.end = true;
                r.stopAutoAdvance = true;
                return r;
            }
            ++state.colour;
            r.repaint = true;
            return r;
        case MonitorInput::Right:
        case MonitorInput::Left:
            // Wraps both ways: Left from colour 0 goes to the last colour.
            state.colour = Wrap(state.colour + (input == MonitorInput::Right ? 1 : -1), kMonitorColourCount);
            break;
        case MonitorInput::Up:
        case MonitorInput::Down:
            // Up and Down cycle only through the first kMonitorBrowsedPatterns patterns.
            state.pattern = Wrap(state.pattern + (input == MonitorInput::Up ? 1 : -1), kMonitorBrowsedPatterns);
            break;
        case MonitorInput::Digit:
            // Digits outside 1 to 6 return no flags and change nothing.
            if (digit < 1 || digit > 6) return r;
            state.pattern = 7 + digit;
            r.hideHelp = true;
            r.repaint = true;
            return r;
        case MonitorInput::Escape:
            r.end = true;
            r.stopAutoAdvance = true;
            return r;
    }
    // Reached only by the arrow keys.
    r.hideHelp = true;
    r.restartHelpTimer = true;
    r.repaint = true;
    return r;
}
