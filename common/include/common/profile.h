// Reading of the suite's settings files (INI) through the profile functions.
#pragma once

#include <windows.h>

#include "fw/strings.h"

// Text of any length up to maxChars; def when the key is missing.
CString ReadProfileString(const CString& file, LPCWSTR section, LPCWSTR key, LPCWSTR def, DWORD maxChars = 2014);
int ReadProfileInt(const CString& file, LPCWSTR section, LPCWSTR key, int def);
