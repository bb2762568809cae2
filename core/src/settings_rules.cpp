/*
 * Turns settings values and command-line arguments into program values: log display flags, report
 * extension, folder and script names, colours parsed from hex text, item states, and argument
 * kinds with resolved paths. None of the functions keeps state. ClassifyArgument uses
 * ButtonIndexFromSwitch for /scr: switches, and ResolveArgumentPath uses IsRootedPath.
 */
#include "core/settings_rules.h"

#include "core/itemstate.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

int HexDigit(wchar_t ch) {
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
    return -1;
}

// Space plus tab through carriage return (0x09–0x0D).
bool IsBlank(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }

}  // namespace

// Only 1 and 2 have their own pair; any other value, including 0 and negatives, gets {1, 0}.
LogShowFlags LogShowFlagsFor(int showValue) {
    if (showValue == 1) return {0, 0};
    if (showValue == 2) return {1, 1};
    return {1, 0};
}

std::wstring ReportExtensionFor(const std::wstring& logFormat) { return logFormat == L"txt" ? L"txt" : L"csv"; }

std::wstring WithTrailingSeparator(const std::wstring& folder) {
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder;
    return folder + L'\\';
}

std::wstring ScriptFileNameFor(int index, bool amd64) {
    return (amd64 ? L"scr64" : L"scr") + std::to_wstring(index) + L".ini";
}

// Reads leading blanks, an optional sign, an optional 0x, then hex digits up to the first
// non-digit; text with no digits gives 0.
uint32_t ColourFromHexText(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0) break;
        value = value * 16 + static_cast<uint64_t>(digit);
        // A value past 32 bits ends the scan at 0xFFFFFFFF, and no minus sign is applied to it.
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    uint32_t result = static_cast<uint32_t>(value);
    // A minus sign wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-0x10" gives 0xFFFFFFF0.
    return negative ? 0u - result : result;
}

int ItemStateForSelect(int select) {
    return select == 1 ? ITEM_SELECTED : select == 0 ? ITEM_NOT_SELECTED : ITEM_UNAVAILABLE;
}

CommandArgument ClassifyArgument(const std::wstring& arg) {
    CommandArgument out;
    if (StartsWith(arg, L"/r:") || StartsWith(arg, L"/R:")) {
        out.kind = ArgumentKind::Input1;
        out.text = arg.substr(3, kInput1MaxChars);
    } else if (StartsWith(arg, L"/m:") || StartsWith(arg, L"/M:")) {
        out.kind = ArgumentKind::Input2;
        out.text = arg.substr(3);
    } else if (StartsWith(arg, L"/scr:") || StartsWith(arg, L"/SCR:")) {
        // An index outside 0–7 leaves kind as CommandArgument starts it, so the switch is not
        // taken as a path. A mixed-case "/Scr:" matches none of the switches and becomes a Path.
        out.button = ButtonIndexFromSwitch(arg.substr(5));
        if (out.button >= 0) out.kind = ArgumentKind::Button;
    } else if (!arg.empty()) {
        out.kind = ArgumentKind::Path;
        out.text = arg;
    }
    return out;
}

int ButtonIndexFromSwitch(const std::wstring& rest) {
    // One or two decimal digits with a value of at most 7: "07" gives 7, while "8", "10" and ""
    // give -1.
    if (rest.empty() || rest.size() > 2) return -1;
    int value = 0;
    for (wchar_t ch : rest) {
        if (ch < L'0' || ch > L'9') return -1;
        value = value * 10 + (ch - L'0');
    }
    return value <= 7 ? value : -1;
}

bool IsRootedPath(const std::wstring& path) {
    // Only the second character is checked, so "C:file" counts as rooted, as does any path
    // starting with a slash or backslash.
    bool hasDrive = path.size() >= 2 && path[1] == L':';
    bool rooted = !path.empty() && (path[0] == L'\\' || path[0] == L'/');
    return hasDrive || rooted;
}

std::wstring ResolveArgumentPath(const std::wstring& path, const std::wstring& appDir) {
    // No separator is inserted, so appDir must already end in one, as WithTrailingSeparator
    // ensures.
    return IsRootedPath(path) ? path : appDir + path;
}
