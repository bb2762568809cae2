/*
 * Turns TPM and BitLocker answers into a padlock state and its message text in English or
 * Japanese, and computes padlock drawing rectangles scaled by x and y. DecidePadlock calls
 * DecideTpm for the TPM word, then raises lockState from the TPM reading to per-volume protection.
 * PadlockMessage turns that state into aligned lines through the word-text functions.
 */
#include "core/padlock_rules.h"

const uint32_t PadlockColors[4] = {0xB2B2B2, 0xFFFFFF, 0x00A050, 0xFAFA00};

namespace {

// Truncates toward zero: Times(3, 1.5) is 4.
int Times(int n, double factor) { return static_cast<int>(n * factor); }

// Left-aligned in a field of at least width characters, as "%-10s" prints it.
std::wstring LeftAligned(const std::wstring& text, size_t width) {
    std::wstring out = text;
    if (out.size() < width) out.append(width - out.size(), L' ');
    return out;
}

}  // namespace

// The word follows the last object in the list, while result keeps the value from the last object
// that read anything. Enabled, when read, overrides activated: 1 or 2 means activated or not, and
// 3 or 4 means enabled or not. An unreached answer returns the defaults.
TpmState DecideTpm(const TpmAnswers& answers) {
    TpmState state;
    if (!answers.reached) return state;
    for (const TpmObjectAnswer& object : answers.objects) {
        // Reset for each object, so an earlier object's word never survives.
        state.word = kTpmNotFound;
        if (object.activatedRead) {
            state.word = object.activated ? kTpmActivated : kTpmNotActivated;
            state.result = object.activated ? 1 : 2;
        }
        if (object.enabledRead) {
            state.word = object.enabled ? kTpmEnabled : kTpmDisabled;
            state.result = object.enabled ? 3 : 4;
        }
    }
    return state;
}

PadlockState DecidePadlock(const TpmAnswers& tpm, const BitLockerAnswers& bitLocker) {
    PadlockState state;
    const TpmState t = DecideTpm(tpm);
    state.tpmWord = t.word;
    // Any TPM reading gives state 1. BitLocker volumes raise it to 2 when one is protected and to
    // 3 when one is locked, and locked wins.
    if (t.result != 0) state.lockState = 1;
    if (!bitLocker.reached) return state;
    bool protectedVolume = false, lockedVolume = false;
    for (const EncryptableVolumeAnswer& volume : bitLocker.volumes) {
        state.driveLetters.push_back(volume.driveLetter);
        ProtectionWord word = kProtectionNone;
        // Status 1 is protected, and any other nonzero status is treated as locked.
        if (volume.protectionStatus == 1) {
            protectedVolume = true;
            word = kProtectionOn;
        } else if (volume.protectionStatus != 0) {
            lockedVolume = true;
            word = kProtectionLocked;
        }
        state.protection.push_back(word);
    }
    if (lockedVolume) state.lockState = 3;
    else if (protectedVolume) state.lockState = 2;
    return state;
}

std::wstring TpmWordText(TpmWord word, bool japanese) {
    switch (word) {
        case kTpmActivated: return japanese ? L"動作中" : L"Activated";
        case kTpmNotActivated: return japanese ? L"非動作中" : L"Not Active";
        case kTpmEnabled: return japanese ? L"有効" : L"Enabled";
        case kTpmDisabled: return japanese ? L"無効" : L"Disabled";
        case kTpmNotFound: return japanese ? L"見つかりません" : L"Not found";
        case kTpmWmiError: break;
    }
    return japanese ? L"状態を取得出来ません" : L"WMI error";
}

std::wstring ProtectionWordText(ProtectionWord word, bool japanese) {
    switch (word) {
        case kProtectionOn: return japanese ? L"暗号化" : L"Protected";
        case kProtectionLocked: return japanese ? L"不明 (ロック)" : L"Unknown (Volume locked)";
        case kProtectionNone: break;
    }
    return std::wstring();
}

std::wstring PadlockCaption(bool japanese) { return japanese ? L"BitLocker情報" : L"BitLocker Information"; }

std::wstring PadlockMessage(const PadlockState& state, bool japanese) {
    std::wstring text;
    // Stops at the shorter of the two lists, and volumes with no protection get no line. For
    // example, "C:" protected gives "C:" padded to 10, two spaces, then "Protected" padded to 10.
    for (size_t i = 0; i < state.driveLetters.size() && i < state.protection.size(); ++i) {
        const std::wstring word = ProtectionWordText(state.protection[i], japanese);
        if (word.empty()) continue;
        text += LeftAligned(state.driveLetters[i], 10) + L"  " + LeftAligned(word, 10) + L"\n";
    }
    text += L"\nTPM  " + TpmWordText(state.tpmWord, japanese) + L"\n";
    return text;
}

// The drawing area is two less in width and one less in height. Each offset is a unit count times
// x or y, truncated: with x 2.0 the shackle starts 6 in and is w minus 12 wide.
PadlockGeometry MakePadlockGeometry(int rectWidth, int rectHeight, double x, double y) {
    PadlockGeometry g;
    const int w = rectWidth - 2, h = rectHeight - 1;
    g.w = w;
    g.h = h;
    g.keyhole[0][0] = w / 2;
    g.keyhole[0][1] = h / 2 + Times(5, y);
    g.keyhole[1][0] = w / 2 - Times(3, x);
    g.keyhole[1][1] = h / 2 + Times(9, y);
    g.keyhole[2][0] = w / 2 + Times(3, x);
    g.keyhole[2][1] = h / 2 + Times(9, y);
    g.shackle = {Times(3, x), 0, w - Times(6, x), h - Times(6, y)};
    g.shackleHole = {Times(7, x), Times(4, y), w - Times(14, x), h - Times(14, y)};
    g.body = {0, h / 2 - Times(3, y), w, h};
    g.keyholeRound = {w / 2 - Times(2, x), h / 2 + Times(2, y), Times(4, x), Times(4, y)};
    g.openCut = {0, h / 2 - Times(6, y), w / 2, Times(3, y)};
    return g;
}
