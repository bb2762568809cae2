// Names of files that the programs make from outside texts (a script's log name, a PC model, a
// serial): one name in a folder that Windows takes as a file, whatever the text holds. No Windows
// header.
#pragma once

#include <cstddef>
#include <string>

// The longest name of one file or folder that Windows accepts, in UTF-16 code units.
constexpr size_t kMaxFileNameUnits = 255;

// Length of a text in UTF-16 code units (a character above U+FFFF counts two where wchar_t holds
// it whole).
size_t Utf16Length(const std::wstring& text);

// The text with the characters that may not stand in a file name replaced, in this order:
// \ by U+FFE5, / by U+FF0F, : by U+FF1A, * by U+FF0A, ? by U+FF1F, " by U+201D, < by U+FF1C,
// > by U+FF1E, | by U+FF5C; and every control character (below U+0020) by "_".
std::wstring ReplaceFileNameCharacters(std::wstring text);

// True when Windows opens a device for the file name, not a file: CON, PRN, AUX, NUL, COM0 to
// COM9, COM¹ to COM³, LPT0 to LPT9 and LPT¹ to LPT³, in any case, with any extension ("aux.csv",
// "Con.tar.gz") and with blanks before the extension or trailing dots and blanks, which Windows
// strips ("NUL .txt", "com1. ").
bool IsDeviceFileName(const std::wstring& name);

// name cut so that name, followed by "." and ext when ext is not empty, is at most
// kMaxFileNameUnits long. The cut comes off the end of the name; when the name has an extension
// of its own (after its last dot, behind at least one character) that leaves room, that extension
// is kept and the part before it is cut. A surrogate pair is never split. When ext alone leaves no
// room, the name becomes empty.
std::wstring FitFileName(const std::wstring& name, const std::wstring& ext);

// A file name made from text, to which the caller appends "." and ext (nothing when ext is
// empty): the characters replaced, the length fitted, and a device name renamed by putting "_"
// in front of it ("AUX" becomes "_AUX", "con.log" "_con.log"). Applied to its own result it
// changes nothing.
std::wstring SafeFileName(const std::wstring& text, const std::wstring& ext);
