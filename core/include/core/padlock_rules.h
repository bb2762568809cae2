// The BitLocker and TPM padlock, apart from the operating system: WMI's answers about the TPM
// (Win32_Tpm) and the encryptable volumes (Win32_EncryptableVolume) as plain records, the state
// and words made of them, the click's message, and the symbol's geometry. No Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One Win32_Tpm object: whether each property could be read and whether it holds the boolean true.
struct TpmObjectAnswer {
    bool activatedRead = false;  // IsActivated_InitialValue
    bool activated = false;
    bool enabledRead = false;  // IsEnabled_InitialValue
    bool enabled = false;
};
// reached: the namespace was connected and the query ran; the objects in WMI's order.
struct TpmAnswers {
    bool reached = false;
    std::vector<TpmObjectAnswer> objects;
};

// One Win32_EncryptableVolume: its drive letter (empty when it has none) and ProtectionStatus
// (0 when it cannot be read).
struct EncryptableVolumeAnswer {
    std::wstring driveLetter;
    uint32_t protectionStatus = 0;
};
struct BitLockerAnswers {
    bool reached = false;
    std::vector<EncryptableVolumeAnswer> volumes;
};

// The TPM's word.
enum TpmWord : int { kTpmActivated, kTpmNotActivated, kTpmEnabled, kTpmDisabled, kTpmNotFound, kTpmWmiError };
// The query's result: 0 no result, 1 activated, 2 not activated, 3 enabled, 4 disabled; the last
// property read decides. Without an answer the word is the error word; an object whose properties
// cannot be read gives the not-found word and result 0.
struct TpmState {
    int result = 0;
    TpmWord word = kTpmWmiError;
};
TpmState DecideTpm(const TpmAnswers& answers);

// A volume's protection word: status 0 none (empty), 1 protected, any other value unknown (locked).
enum ProtectionWord : int { kProtectionNone, kProtectionOn, kProtectionLocked };

// lockState: 0 nothing known (grey, open), 1 the TPM query gave a result (white), 2 a volume is
// protected (green), 3 a volume is locked or reports an unrecognised status (yellow).
struct PadlockState {
    int lockState = 0;
    TpmWord tpmWord = kTpmWmiError;
    std::vector<std::wstring> driveLetters;
    std::vector<ProtectionWord> protection;  // same order and count as driveLetters
};
PadlockState DecidePadlock(const TpmAnswers& tpm, const BitLockerAnswers& bitLocker);

// The words in the user's language.
std::wstring TpmWordText(TpmWord word, bool japanese);
std::wstring ProtectionWordText(ProtectionWord word, bool japanese);
// The click's message box: caption, and the text: "%-10s  %-10s\n" for each volume with a
// protection word, then "\n" "TPM " " " the TPM word "\n".
std::wstring PadlockCaption(bool japanese);
std::wstring PadlockMessage(const PadlockState& state, bool japanese);

// The symbol's colours by lockState (0x00RRGGBB): grey, white, green, yellow.
extern const uint32_t PadlockColors[4];

// The symbol's geometry in the control's client area, with the control's scale factors; every
// product of a factor is truncated toward zero before it is added or subtracted, halves truncate.
struct PadlockRect {
    int x = 0, y = 0, width = 0, height = 0;
};
struct PadlockGeometry {
    int w = 0;  // rectangle width - 2
    int h = 0;  // rectangle height - 1
    int keyhole[3][2] = {};  // the keyhole's slot: (W/2, H/2 + 5y), (W/2 - 3x, H/2 + 9y), (W/2 + 3x, H/2 + 9y)
    PadlockRect shackle;       // (3x, 0) size (W - 6x, H - 6y), filled in the state's colour
    PadlockRect shackleHole;   // (7x, 4y) size (W - 14x, H - 14y), filled in the background
    PadlockRect body;          // (0, H/2 - 3y) size (W, H)
    PadlockRect keyholeRound;  // (W/2 - 2x, H/2 + 2y) size (4x, 4y), background
    PadlockRect openCut;       // (0, H/2 - 6y) size (W/2, 3y), background: the open padlock
};
PadlockGeometry MakePadlockGeometry(int rectWidth, int rectHeight, double scaleX, double scaleY);
