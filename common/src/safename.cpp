#include "common/safename.h"

void MakeSafeFileName(CString& text) {
    static const struct {
        wchar_t from;
        wchar_t to;
    } kTable[] = {
        {L'\\', L'\xFFE5'}, {L'/', L'\xFF0F'}, {L':', L'\xFF1A'}, {L'*', L'\xFF0A'}, {L'?', L'\xFF1F'},
        {L'"', L'\x201D'},  {L'<', L'\xFF1C'}, {L'>', L'\xFF1E'}, {L'|', L'\xFF5C'},
    };
    for (const auto& row : kTable) text.Replace(row.from, row.to);
    // Firmware and device texts reach file names and command lines: no control characters.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < 0x20) text.SetAt(i, L'_');
}
