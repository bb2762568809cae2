/*
 * Holds the static tables for the result presentation. ReportColumns fixes the set and order of
 * summary keys, and each key table ends at a row with an empty key, where the loops here and in
 * BuildSummaryRows stop. ShownResultWord picks the language's table and falls back to the word it
 * was given.
 */
#include "report_tables.h"

#include <cwchar>

const REPORT_COLUMN ReportColumns[] = {
    {L"add1", L"No."},
    {L"add2", L"Note"},
    {L"cDate", L"Date"},
    {L"cTime", L"Time"},
    {L"cResults", L"Test Results"},
    {L"cComputer", L"Computer Name"},
    {L"cUser", L"User Name"},
    {L"cVendor", L"PC Vendor"},
    {L"cModel", L"PC Model"},
    {L"cSerial", L"PC Serial"},
    {L"cCPU", L"CPU Name"},
    {L"cCPUsub", L"CPU Core"},
    {L"cRAM", L"Memory"},
    {L"cDriveCap", L"Capacity"},
    {L"cDrive", L"Storage"},
    {L"cDriveSer", L"Serial"},
    {L"cODD", L"Optical Drive"},
    {L"cVideo", L"Video"},
    {L"cNetwork", L"Network"},
    {L"cBluetooth", L"Bluetooth"},
    {L"cWebCam", L"WebCam"},
    {L"cBattery", L"Battery"},
    {L"cBIOS", L"BIOS"},
    {L"cWinVer", L"Windows version"},
    {L"cWinBuild", L"Build"},
    {L"cTest", L"Test results"},
    {L"Pass", L"正常"},
    {L"Fail", L"不良"},
    {L"Break", L"中断"},
    {L"", L""},
};

// The last three rows of ReportColumns repeat these Japanese words, but BuildSummaryRows adds no
// rows for them.
const RESULT_WORD ResultWordsJp[] = {
    {L"Pass", L"正常"},
    {L"Fail", L"不良"},
    {L"Break", L"中断"},
    {L"", L""},
};

const RESULT_WORD ResultWordsEn[] = {
    {L"Pass", L"Passed"},
    {L"Fail", L"Failed"},
    {L"Break", L"Break"},
    {L"", L""},
};

const RESULT_COLOR_ROW ResultColors[3] = {
    {L"Break", 0x0A0A0A, 0x37FFFF},
    {L"PASS", 0x0A0A0A, 0x5FAC14},
    {L"FAIL", 0x0A0A0A, 0x5200FF},
};

// This is a linear, case-sensitive exact match; rows after the empty-key row are never reached.
int FindReportColumn(const wchar_t* key) {
    for (int i = 0; ReportColumns[i].key[0]; ++i)
        if (wcscmp(ReportColumns[i].key, key) == 0) return i;
    return -1;
}

const wchar_t* ShownResultWord(const wchar_t* resultWord, bool japanese) {
    const RESULT_WORD* table = japanese ? ResultWordsJp : ResultWordsEn;
    for (int i = 0; table[i].resultWord[0]; ++i)
        if (wcscmp(table[i].resultWord, resultWord) == 0) return table[i].shownWord;
    // An unknown word, such as "Skip", comes back as the caller's own pointer, so the result lives
    // only as long as the argument.
    return resultWord;
}
