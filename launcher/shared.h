// Small routines shared by the launcher's windows (and, for the program folder and the file
// version, by the testers): debug log, safe file names, program folder, file version, string
// splitting, PATH search, clipboard, synthetic keys, device properties and the display scale.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include "fw/gdi.h"
#include "fw/strings.h"

// 1 once the debug log has been switched on; it stays on for the life of the process.
extern int g_DebugLogOn;

// Appends "%Y/%m/%d %H:%M:%S  <text>" to hvrlog1.txt in the program folder. enable 1 switches
// the log on; any other call writes only while it is on.
void DebugLog(const CString& text, int enable);

// Replaces the characters that may not stand in a file name (and control characters) in place.
void MakeSafeFileName(CString& text);

// Program folder with a trailing backslash; empty when the module path is unavailable.
const CString& GetAppDirectory();

// FileVersion of this program's version resource into out; out stays unchanged when the
// program has no translation table. Always returns 1.
int GetModuleFileVersion(CString& out);

// Appends the trimmed tokens of text between delimiter characters to array; returns their count.
int SplitString(CStringArray& array, const CString& text, const CString& delimiters);

// Looks for file in the folders of PATH (fully qualified ones only); true and out = its path.
bool FindFileOnPath(const CString& file, CString& out);

// Puts text on the clipboard as Unicode text; false when any step fails.
bool CopyToClipboard(const CString& text, HWND owner);

// Presses (and, unless keepDown, releases) a key through SendInput.
void SendKeyInput(WORD vk, int keepDown);

// A text property of a device (the first string of a multi-string); false when unavailable.
bool GetDeviceRegistryString(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, CString* out);

// The display-scale rule: design coordinates (1000 x 520 at 96 DPI) are multiplied by the factors
// and truncated toward zero.
struct DpiScaleResult {
    double x = 0.0;
    double y = 0.0;
    int multiplier = 1;
};
DpiScaleResult ComputeDpiScale(int mode, int horzRes, int logPixelsX, int logPixelsY);

// The three members and CalcDpiScale of every window class that scales its layout.
class DpiScaled {
public:
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    int m_scaleMultiplier = 1;
    // Computes the factors once per object from the screen; later calls change nothing.
    void CalcDpiScale(int mode);
    int ScaleX(double v) const { return static_cast<int>(v * m_scaleX); }
    int ScaleY(double v) const { return static_cast<int>(v * m_scaleY); }
};

// Draws a window's background picture stretched over a rectangle: by GDI+ with smooth scaling
// when smooth is set, else by StretchBlt in the given stretch mode.
void DrawBackgroundPicture(CDC& dc, CBitmap& picture, const CRect& to, bool smooth, int stretchMode);
