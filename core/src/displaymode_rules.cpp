/*
 * Picks display modes from a list of width, height and bpp entries and reads the display tool's
 * switches. ScanDisplayModes finds the indexes of the largest and smallest modes and of the
 * deepest 1024- and 1280-wide ones. ParseDisplaySwitches takes whether those two widths were
 * found, and NextDisplayStep turns the parsed switches into one step. An action outranks a target,
 * and a target outranks an explicit size. ClosestDisplayMode serves that size and
 * SupportedModesText lists sizes.
 */
#include "core/displaymode_rules.h"

#include <limits>

namespace {

// Multiplies in 64 bits so a large width times height cannot overflow.
uint64_t Area(const DisplayModeSize& m) { return static_cast<uint64_t>(m.width) * m.height; }

bool SameSize(const DisplayModeSize& a, const DisplayModeSize& b) {
    return a.width == b.width && a.height == b.height;
}

// Takes the mode of the given width with the most bits per pixel, the first of them.
void TakeWidth(const std::vector<DisplayModeSize>& modes, int index, uint32_t width, int& chosen) {
    const DisplayModeSize& m = modes[index];
    if (m.width != width) return;
    if (chosen >= 0 && modes[chosen].bpp >= m.bpp) return;
    chosen = index;
}

int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Matches the whole argument without regard to ASCII case: "/MIN" matches while "/minx" and "/mi"
// do not.
bool SameSwitch(const std::wstring& arg, const wchar_t* name) {
    size_t i = 0;
    for (; i < arg.size() && name[i]; ++i)
        if (LowerAscii(arg[i]) != LowerAscii(name[i])) return false;
    return i == arg.size() && !name[i];
}

// Pads on the left with spaces, and a longer number is printed in full.
void AppendPadded(std::wstring& out, uint32_t value, size_t width) {
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < width) out.append(width - digits.size(), L' ');
    out += digits;
}

}  // namespace

// The maximum is the largest area, with ties going to the higher bpp. A mode becomes the minimum
// only when it is no wider and strictly shorter, or the same size and deeper. A 800x600 mode does
// not replace a current 1024x500, because it is taller.
DisplayModeScan ScanDisplayModes(const std::vector<DisplayModeSize>& modes) {
    DisplayModeScan scan;
    if (modes.empty()) return scan;
    scan.minimum = 0;
    scan.maximum = 0;
    for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
        const DisplayModeSize& m = modes[i];
        const DisplayModeSize& max = modes[scan.maximum];
        if (Area(m) > Area(max) || (Area(m) == Area(max) && m.bpp > max.bpp)) scan.maximum = i;
        const DisplayModeSize& min = modes[scan.minimum];
        if (m.width <= min.width && (m.height < min.height || (SameSize(m, min) && m.bpp > min.bpp)))
            scan.minimum = i;
        TakeWidth(modes, i, 1024, scan.xga);
        TakeWidth(modes, i, 1280, scan.sxga);
    }
    return scan;
}

// A mode must be no farther than the best so far in width and, separately, in height. On an equal
// size only a deeper bpp wins, so otherwise the earliest match stays. An empty list returns -1.
int ClosestDisplayMode(const std::vector<DisplayModeSize>& modes, int64_t width, int64_t height) {
    int best = -1;
    DisplayModeSize none;
    for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
        const DisplayModeSize& m = modes[i];
        const DisplayModeSize& b = best >= 0 ? modes[best] : none;
        if (Distance(m.width, width) > Distance(b.width, width)) continue;
        if (Distance(m.height, height) > Distance(b.height, height)) continue;
        if (SameSize(m, b) && m.bpp <= b.bpp) continue;
        best = i;
    }
    return best;
}

std::wstring SupportedModesText(const std::vector<DisplayModeSize>& modes) {
    std::wstring text;
    DisplayModeSize last;
    // Skips only a mode whose size repeats the one just printed, which keeps the first bpp of each
    // run. Equal sizes further apart are printed again.
    for (const DisplayModeSize& m : modes) {
        if (SameSize(m, last)) continue;
        AppendPadded(text, m.width, 4);
        text += L" x ";
        AppendPadded(text, m.height, 4);
        text += L" x ";
        AppendPadded(text, m.bpp, 2);
        text += L'\n';
        last = m;
    }
    return text;
}

// Clamps at the limit for its sign, so "-3000000000" gives INT32_MIN and "3000000000" gives
// INT32_MAX.
int32_t DecimalArgument(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

DisplaySwitches ParseDisplaySwitches(const std::vector<std::wstring>& args, bool xgaFound, bool sxgaFound) {
    DisplaySwitches s;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        if (SameSwitch(a, L"/min")) {
            s.target = DisplayTarget::Minimum;
        } else if (SameSwitch(a, L"/max")) {
            s.target = DisplayTarget::Maximum;
        } else if (SameSwitch(a, L"/xga")) {
            // /xga falls back to SXGA when no 1024-wide mode was found but a 1280-wide one was.
            // With neither found it changes nothing.
            if (xgaFound) s.target = DisplayTarget::Xga;
            else if (sxgaFound) s.target = DisplayTarget::Sxga;
        } else if (SameSwitch(a, L"/set")) {
            // /set takes the next two arguments only when both exist. Otherwise it is ignored and
            // the arguments after it are parsed as switches.
            if (i + 2 < args.size()) {
                s.width = DecimalArgument(args[i + 1]);
                s.height = DecimalArgument(args[i + 2]);
                i += 2;
            }
        } else if (SameSwitch(a, L"/f")) {
            s.confirm = false;
        } else if (SameSwitch(a, L"/?")) {
            s.action = DisplayAction::Help;
        } else if (SameSwitch(a, L"/show")) {
            s.action = DisplayAction::List;
        } else if (SameSwitch(a, L"/now")) {
            s.action = DisplayAction::ShowCurrent;
        }
    }
    return s;
}

DisplayStep NextDisplayStep(const DisplaySwitches& s) {
    switch (s.action) {
    case DisplayAction::Help: return DisplayStep::Help;
    case DisplayAction::List: return DisplayStep::List;
    case DisplayAction::ShowCurrent: return DisplayStep::ShowCurrent;
    case DisplayAction::None: break;
    }
    if (s.target != DisplayTarget::None) return DisplayStep::ApplyTarget;
    // Both dimensions must be nonzero, so a bad or missing /set number falls through to the
    // window.
    if (s.width != 0 && s.height != 0) return DisplayStep::SetClosest;
    return DisplayStep::Window;
}
