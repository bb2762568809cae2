// The result rows of a script run ("caption,word, type", one per test item) as the result list
// and the report show them. No Windows header.
#pragma once

#include <string>

struct ResultRowParts {
    std::wstring caption;
    std::wstring word;
    std::wstring type;
};

// Splits a result row at its first two commas: the caption before the first (a caption carries
// no comma: the row holds its commas as U+FF0C), the result word between the two, and the item
// type after the second without the one blank that follows that comma, so a type of its own
// holding ", " stays whole. A row with one comma has no type; a row without any comma is all
// caption.
ResultRowParts SplitResultRow(const std::wstring& row);

// A text as one cell of a list shows it: every control character (U+0000 to U+001F, U+007F to
// U+009F), a tab and a line feed too, becomes a blank, since a list cell draws them as boxes.
std::wstring ListCellText(std::wstring text);
