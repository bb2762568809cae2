#include "common/debuglog.h"

#include <windows.h>

#include "common/appdir.h"
#include "fw/file.h"

int g_DebugLogOn = 0;

namespace {
// Lines come from the window thread and from workers (the machine record is filled on one): one
// line is appended at a time.
SRWLOCK g_logLock = SRWLOCK_INIT;
}  // namespace

void DebugLog(const CString& text, int enable) {
    if (enable == 1) __atomic_store_n(&g_DebugLogOn, 1, __ATOMIC_RELEASE);
    else if (__atomic_load_n(&g_DebugLogOn, __ATOMIC_ACQUIRE) != 1) return;

    ::AcquireSRWLockExclusive(&g_logLock);
    struct Unlock {
        ~Unlock() { ::ReleaseSRWLockExclusive(&g_logLock); }
    } unlock;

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
