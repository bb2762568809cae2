// The texts of a drive's details window, apart from the window: its title, the read speeds of the
// last test, the identity part and the attribute rows of a details text, the proposed file name and
// the saved listing. No Windows header.
#pragma once

#include <array>
#include <string>
#include <vector>

// A local date and time as the clock gives it.
struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "ドライブ# <n> 詳細情報", then "(SSD)" for an SSD (kind 2), then " [yyyy/mm/dd hh:mm:ss]".
std::wstring DriveDetailsTitle(int driveNumber, int driveKind, const LocalDateTime& now);

// The read speeds of the last test in MB/s: "N/A" each unless the highest is above 0 and differs
// from the lowest (a drive never tested keeps 0 and 65535).
std::wstring ReadSpeedText(float maxSpeed, float minSpeed, float avgSpeed);

// The identity part of a details text: everything before the first "S.M."; empty without one.
std::wstring DetailsIdentityPart(const std::wstring& details);

// One row of the attribute list: status ("0" OK, "1" Caution, "2" Error), identifier, name,
// current, worst, threshold, raw value.
using DetailsRow = std::array<std::wstring, 7>;
// The rows of the attribute part of a details text (after its first "Raw Value"): line ends count
// as tabs, empty fields are skipped, every six fields make a row; a leading BEL marks a Caution, a
// leading CR an Error (the marker is dropped); fields after the identifier lose their blanks.
std::vector<DetailsRow> DetailsAttributeRows(const std::wstring& details);

// The title as a file name: \ / : * ? " < > | each become "_".
std::wstring DetailsFileName(const std::wstring& title);

// The heading of the attribute list: "S.M.A.R.T.  INFORMATION", followed by ":  N/A" when the
// drive's S.M.A.R.T. could not be read (as the speeds of a drive never tested say "N/A").
std::wstring DetailsSmartHeading(bool smartRead);

// What Save writes: title, a blank line, the identity, the speeds, the heading (DetailsSmartHeading),
// then one line per row with its identifier, name, current, worst, threshold and raw value
// separated by commas.
std::wstring DetailsListing(const std::wstring& title, const std::wstring& identity, const std::wstring& speeds,
                            const std::vector<DetailsRow>& rows, bool smartRead = true);
