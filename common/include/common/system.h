// Small services of the system: PATH search, clipboard, synthetic keys, device properties.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <functional>

#include "fw/strings.h"

// Looks for file in the folders of PATH (fully qualified ones only); true and out = its path.
bool FindFileOnPath(const CString& file, CString& out);

// Another program may hold the clipboard open for a moment. After each failed open the wait is
// called with the number of failures so far; it returns true to try again (once it has waited).
using ClipboardBusyWait = std::function<bool(int failures)>;
// The programs' wait: up to about a second, in short steps.
bool WaitForBusyClipboard(int failures);

// Puts text on the clipboard as Unicode text, trying again while busy says so; false when the
// clipboard could not be opened or any other step fails.
bool CopyToClipboard(const CString& text, HWND owner, const ClipboardBusyWait& busy = WaitForBusyClipboard);

// Presses (and, unless keepDown, releases) a key through SendInput.
void SendKeyInput(WORD vk, int keepDown);

// A text property of a device (the first string of a multi-string); false when unavailable.
bool GetDeviceRegistryString(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, CString* out);

// One reading of a device property, as SetupDiGetDeviceRegistryPropertyW makes it: fills type,
// at most size bytes of buffer (null when size is 0) and the size in bytes that the property
// needs; returns ERROR_SUCCESS or the call's error.
using DevicePropertyQuery = std::function<DWORD(DWORD* type, BYTE* buffer, DWORD size, DWORD* required)>;
// The fetch of GetDeviceRegistryString through query: asks for the size, then reads with a buffer
// of the size that the last call reported for as long as the property outgrows it (a few rounds;
// at most 1 MiB). out = the text up to its first NUL for a string type, empty for any other type;
// false when the property is unavailable (or empty).
bool FetchDevicePropertyString(const DevicePropertyQuery& query, CString* out);
