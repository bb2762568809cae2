/*
 * Builds the text of a drive's details view and of its saved listing. The details arrive as one
 * string. DetailsIdentityPart keeps what comes before the S.M.A.R.T. section, and
 * DetailsAttributeRows splits what follows the "Raw Value" heading into rows of six fields.
 * DetailsListing joins the title, identity part, speed block and rows into CRLF text with
 * comma-separated columns.
 */
#include "core/drive_details.h"

#include <cstdio>
#include <cwchar>

namespace {

const wchar_t kNotAvailable[] = L"N/A";

std::wstring Speed(float value) {
    wchar_t text[64];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f MB/s", static_cast<double>(value));
    return text;
}

std::wstring TrimBlanks(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return std::wstring();
    // Trims only spaces, so tabs are kept.
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::wstring DriveDetailsTitle(int driveNumber, int driveKind, const LocalDateTime& t) {
    wchar_t text[128];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"ドライブ# %d 詳細情報%ls [%04d/%02d/%02d %02d:%02d:%02d]",
                  driveNumber, driveKind == 2 ? L"(SSD)" : L"", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::wstring ReadSpeedText(float maxSpeed, float minSpeed, float avgSpeed) {
    std::wstring highest = kNotAvailable, lowest = kNotAvailable, average = kNotAvailable;
    // All three speeds appear only when the maximum is positive and differs from the minimum. A
    // constant speed therefore shows all three as N/A.
    if (maxSpeed > 0 && maxSpeed != minSpeed) {
        highest = Speed(maxSpeed);
        lowest = Speed(minSpeed);
        average = Speed(avgSpeed);
    }
    return L"     \t読み込み速度\r\n\r\n最大 :\t" + highest + L"\r\n最小 :\t" + lowest + L"\r\n平均 :\t" + average;
}

std::wstring DetailsIdentityPart(const std::wstring& details) {
    const size_t at = details.find(L"S.M.");
    return at == std::wstring::npos ? std::wstring() : details.substr(0, at);
}

std::vector<DetailsRow> DetailsAttributeRows(const std::wstring& details) {
    std::vector<DetailsRow> rows;
    std::wstring text = details;
    // CRLF turns into a tab, so line ends and field breaks split alike. The search resumes one
    // past the single replacement character.
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 1))
        text.replace(at, 2, L"\t");
    const std::wstring heading = L"Raw Value";
    const size_t start = text.find(heading);
    if (start == std::wstring::npos) return rows;
    size_t k = 0;
    size_t at = start + heading.size();
    // Each non-empty token fills the next field. Every sixth token starts a row and the five after
    // it fill columns 2..6, trimmed. Empty tokens from doubled tabs are not counted.
    while (at <= text.size()) {
        size_t end = text.find(L'\t', at);
        if (end == std::wstring::npos) end = text.size();
        std::wstring token = text.substr(at, end - at);
        at = end + 1;
        if (token.empty()) continue;
        const size_t field = k++ % 6;
        if (field == 0) {
            DetailsRow row;
            row[0] = L"0";
            // A leading BEL or CR marks the row with "1" or "2" and is removed, otherwise the mark
            // is "0". "\a05" gives mark "1" and name "05".
            if (token[0] == L'\a' || token[0] == L'\r') {
                row[0] = token[0] == L'\a' ? L"1" : L"2";
                token.erase(0, 1);
            }
            row[1] = token;
            rows.push_back(row);
        } else {
            rows.back()[field + 1] = TrimBlanks(token);
        }
    }
    return rows;
}

std::wstring DetailsFileName(const std::wstring& title) {
    std::wstring name = title;
    for (wchar_t& c : name)
        if (std::wcschr(L"\\/:*?\"<>|", c) && c != 0) c = L'_';
    return name;
}

std::wstring DetailsSmartHeading(bool smartRead) {
    const std::wstring heading = L"S.M.A.R.T.  INFORMATION";
    return smartRead ? heading : heading + L":  " + kNotAvailable;
}

std::wstring DetailsListing(const std::wstring& title, const std::wstring& identity, const std::wstring& speeds,
                            const std::vector<DetailsRow>& rows, bool smartRead) {
    std::wstring text =
        title + L"\r\n\r\n" + identity + L"\r\n" + speeds + L"\r\n" + DetailsSmartHeading(smartRead) + L"\r\n";
    for (const DetailsRow& row : rows) {
        text += row[1];
        // Writes columns 1..6 joined by commas, and the row mark in column 0 is left out.
        for (size_t column = 2; column <= 6; ++column) text += L"," + row[column];
        text += L"\r\n";
    }
    return text;
}
