// Names of Windows as the launcher shows them: the running Windows from its version record and
// registry texts, an installed Windows from its own registry. Registry texts of an installed
// Windows come from hive files on a drive, so their bytes are decoded with every length checked.
// No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the running Windows says of itself: the version record and its registry texts.
struct WindowsVersionFacts {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    std::wstring productName;     // ProductName, as stored
    std::wstring servicePack;     // the version record's service-pack text; empty on current Windows
    std::wstring displayVersion;  // DisplayVersion (the feature update, "23H2"); empty when absent
};

// The shown name: the product name, a blank and the service-pack text when there is one, then
// " [<display version>]" when there is one. On Windows 10.0 builds above 20000 (Windows 11 keeps
// "Windows 10" in its product name) the words "Windows 10" become "Windows 11"; no other "10" of
// the name changes, and neither do server names.
std::wstring MakeWindowsName(const WindowsVersionFacts& facts);

// text with every "Windows 10" that stands as words (no letter or digit right before or after it)
// made "Windows 11".
std::wstring ReplaceWindows10Words(const std::wstring& text);

// The name of an installed Windows: name (its product name, or the caller's not-found text when
// that could not be read), then " [<release id>]" when the release id is not empty, then
// " [<letter>:]" when the Windows is not on C.
std::wstring MakeInstalledWindowsName(const std::wstring& name, const std::wstring& releaseId, wchar_t letter);

// The number that text begins with (CurrentBuild); 0 when it does not begin with a digit, and
// 0xFFFFFFFF when the digits go beyond that.
uint32_t LeadingDecimal(const std::wstring& text);

// The control set that SYSTEM\Select\Current names: "ControlSet%03u"; "ControlSet001" for 0 and
// for numbers of more than three digits, which no Windows writes.
std::wstring ControlSetKeyName(uint32_t current);

// Registry value types of text.
constexpr uint32_t kRegistryTextType = 1;          // REG_SZ
constexpr uint32_t kRegistryExpandTextType = 2;    // REG_EXPAND_SZ

// A text value as the registry hands it out: size bytes of UTF-16LE, which need not end with a
// NUL, may end in half a code unit, and may hold more after the first NUL. out = the code units up
// to the first NUL or the last whole unit. False (out emptied) when the type is not a text type.
bool DecodeRegistryText(const uint8_t* data, size_t size, uint32_t type, std::wstring* out);
