// Small services of the system: PATH search, clipboard, synthetic keys, device properties.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include "fw/strings.h"

// Looks for file in the folders of PATH (fully qualified ones only); true and out = its path.
bool FindFileOnPath(const CString& file, CString& out);

// Puts text on the clipboard as Unicode text; false when any step fails.
bool CopyToClipboard(const CString& text, HWND owner);

// Presses (and, unless keepDown, releases) a key through SendInput.
void SendKeyInput(WORD vk, int keepDown);

// A text property of a device (the first string of a multi-string); false when unavailable.
bool GetDeviceRegistryString(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, CString* out);
