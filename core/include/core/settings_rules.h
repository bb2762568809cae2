// What the values of the launcher's settings file (config.ini), its command line and a test
// script mean, apart from reading them: each rule takes the text or number read and gives what the
// launcher does with it. No Windows header.
#pragma once

#include <cstdint>
#include <string>

// [log] show: the result screen after a script run (show) and the script window's second button
// hidden (hide). 1: neither; 2: both; any other value: the result screen with the button.
struct LogShowFlags {
    int show;
    int hide;
};
LogShowFlags LogShowFlagsFor(int showValue);

// [log] log_format: exactly "txt" gives the report extension "txt"; anything else (also "TXT")
// keeps "csv".
std::wstring ReportExtensionFor(const std::wstring& logFormat);

// The scripts folder is put in front of script file names: a folder that is not empty and does not
// end in '\' or '/' gets a '\'.
std::wstring WithTrailingSeparator(const std::wstring& folder);

// File name of menu button index's script (0-based): "scr%d.ini", or "scr64%d.ini" on 64-bit
// Windows (processor architecture 9).
std::wstring ScriptFileNameFor(int index, bool amd64);

// A colour written as hexadecimal text (color_info) as a COLORREF, 0x00BBGGRR: the run-time
// library's wcstoul with base 16 on a 32-bit unsigned long. Leading blanks and one sign are
// skipped, then an optional "0x"; digits are read up to the first character that is not one (none:
// 0); a value past 0xFFFFFFFF gives 0xFFFFFFFF; a minus sign negates the value modulo 2^32.
uint32_t ColourFromHexText(const std::wstring& text);

// The state of a script item for its select value (4, hidden, never reaches a tile): 1 selected,
// 0 not selected, any other value unavailable.
int ItemStateForSelect(int select);

// Input field 1 holds at most this many characters.
const int kInput1MaxChars = 100;

// One argument of the launcher's command line (after the program name).
enum class ArgumentKind {
    Input1,   // "/r:" or "/R:": text for input field 1, cut to kInput1MaxChars
    Input2,   // "/m:" or "/M:": text for input field 2
    Button,   // "/scr:" or "/SCR:" with a valid button index
    Path,     // anything else that is not empty: a settings file or a script
    Ignored,  // an empty argument, or "/scr:" without a valid index
};
struct CommandArgument {
    ArgumentKind kind = ArgumentKind::Ignored;
    std::wstring text;  // the input text, or the path as written
    int button = -1;
};
// Other mixes of case in the prefixes ("/Scr:1") make the argument a path.
CommandArgument ClassifyArgument(const std::wstring& arg);

// The rest of a "/scr:" argument as a menu button: a plain decimal number 0 to 7 of one or two
// digits; anything else -1.
int ButtonIndexFromSwitch(const std::wstring& rest);

// A path names a drive ("D:...") or starts at a root ("\x.ini", "/x.ini", "\\server\share").
bool IsRootedPath(const std::wstring& path);
// A command-line path as it is when it is rooted, else under the program folder (which ends in a
// separator).
std::wstring ResolveArgumentPath(const std::wstring& path, const std::wstring& appDir);
