/*
 * Decides how a launched file is run from its extension, derives the end state of a finished
 * program and measures whole minutes for timeouts.
 */
#include "core/launchrules.h"

#include "core/itemstate.h"

namespace {

std::wstring AsciiUpper(const std::wstring& text) {
    std::wstring out = text;
    for (auto& ch : out)
        if (ch >= L'a' && ch <= L'z') ch = static_cast<wchar_t>(ch - L'a' + L'A');
    return out;
}

// Only the first occurrence counts, and the ending is taken to be four characters. "A.REG.REG"
// gives false, because its first ".REG" is not at the end.
bool FirstAtEnd(const std::wstring& text, const wchar_t* ending) {
    size_t at = text.find(ending);
    return at != std::wstring::npos && at + 4 == text.size();
}

}  // namespace

LaunchKind ClassifyLaunchFile(const std::wstring& path) {
    std::wstring upper = AsciiUpper(path);
    if (FirstAtEnd(upper, L".REG")) return LaunchKind::Registry;
    if (FirstAtEnd(upper, L".INF")) return LaunchKind::Driver;
    return LaunchKind::Plain;
}

// Unsigned subtraction survives a tick wrap. The division truncates, so 119999 ms counts as 1
// minute.
int ElapsedMinutes(uint32_t startTick, uint32_t nowTick) { return static_cast<int>((nowTick - startTick) / 60000u); }

bool TimeoutReached(int timeoutMinutes, int elapsedMinutes) {
    // A timeout of 0 or less never expires.
    return timeoutMinutes > 0 && elapsedMinutes >= timeoutMinutes;
}

bool AsksPassFail(int askResult, bool stopped) { return askResult == 1 && !stopped; }

// Precedence runs from a stop, to the ask result (1 uses the answer, 2 always passes), to a "tEXT"
// type's exit code, to the decoded state.
int ProgramEndState(int decoded, const std::wstring& type, uint32_t exitCode, int askResult, bool stopped, int answer) {
    if (stopped) return ITEM_BREAK;
    int state = decoded;
    if (type.find(L"tEXT") != std::wstring::npos) state = exitCode == 0 ? ITEM_PASS : ITEM_FAIL;
    if (askResult == 1) state = answer == 1 ? ITEM_PASS : ITEM_FAIL;
    else if (askResult == 2) state = ITEM_PASS;
    return state;
}
