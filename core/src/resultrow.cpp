/*
 * Splits comma-separated result rows into caption, word and type, and blanks control characters so
 * text can be shown in a list cell.
 */
#include "core/resultrow.h"

#include <cstdint>

ResultRowParts SplitResultRow(const std::wstring& row) {
    ResultRowParts parts;
    const size_t first = row.find(L',');
    parts.caption = row.substr(0, first);
    if (first == std::wstring::npos) return parts;
    const size_t second = row.find(L',', first + 1);
    // For "Cap,Word, Type", first is 3 and second is 8, so word is substr(4, 4) = "Word"; one
    // blank after the second comma is skipped, giving type "Type".
    parts.word = row.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
    if (second == std::wstring::npos) return parts;
    size_t typeAt = second + 1;
    if (typeAt < row.size() && row[typeAt] == L' ') ++typeAt;
    parts.type = row.substr(typeAt);
    return parts;
}

std::wstring ListCellText(std::wstring text) {
    for (wchar_t& c : text) {
        const uint32_t code = static_cast<uint32_t>(c);
        // C0 controls and the C1 range 0x7F–0x9F become spaces; the length is unchanged.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) c = L' ';
    }
    return text;
}
