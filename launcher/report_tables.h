// The vocabulary of the result presentation: report keys with their default labels, the
// shown result words in both languages and the verdict banner's texts and colours.
#pragma once

#include <windows.h>

struct REPORT_COLUMN {
    const wchar_t* key;
    const wchar_t* defaultLabel;
};
// Ends at the row whose key is empty.
extern const REPORT_COLUMN ReportColumns[];

struct RESULT_WORD {
    const wchar_t* resultWord;
    const wchar_t* shownWord;
};
extern const RESULT_WORD ResultWordsJp[];
extern const RESULT_WORD ResultWordsEn[];

struct RESULT_COLOR_ROW {
    const wchar_t* text;
    COLORREF textColor;
    COLORREF backColor;
};
// Indexed by the run verdict: 0 break, 1 pass, 2 fail.
extern const RESULT_COLOR_ROW ResultColors[3];

// Index of key in ReportColumns, or -1.
int FindReportColumn(const wchar_t* key);
// The word the result list shows for a result word (unchanged when no row names it).
const wchar_t* ShownResultWord(const wchar_t* resultWord, bool japanese);
