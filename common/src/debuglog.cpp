#include "common/debuglog.h"

#include <windows.h>

#include "common/appdir.h"
#include "fw/file.h"

int g_DebugLogOn = 0;

void DebugLog(const CString& text, int enable) {
    if (enable == 1) g_DebugLogOn = 1;
    else if (g_DebugLogOn != 1) return;

    CStdioFile file;
    if (!file.Open(GetAppDirectory() + L"hvrlog1.txt",
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText))
        return;
    file.SeekToEnd();
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    CString line;
    line.Format(L"%04d/%02d/%02d %02d:%02d:%02d  %s\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, text);
    file.WriteString(line);
    file.Close();
}
