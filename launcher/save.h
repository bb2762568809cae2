// The Save command's pieces that stand apart from the main window.
#pragma once

#include <windows.h>

#include "fw/strings.h"

// The shell's folder browser (file-system folders only, from the root of the namespace, with the
// prompt "フォルダを選択してください"), owned by owner. 0 when a folder was confirmed: folder is its
// path followed by a backslash, or empty when the chosen item has no file-system path; 1 when the
// browser was cancelled (folder empty).
int SelectFolder(CString& folder, HWND owner = nullptr);

// The folder with every backslash at its end removed and one appended.
CString WithOneTrailingBackslash(const CString& folder);

// The report's file name before its extension: "<first input>_<model>_<yyyymmdd>", made a safe
// file name for the extension.
CString SaveFileName(const CString& input1, const CString& model, const SYSTEMTIME& date, const CString& extension);

// True when both paths name one file: the same file on the same volume when both exist, else the
// same full path (letter case aside).
bool SameFile(const CString& a, const CString& b);
