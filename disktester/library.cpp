#include "library.h"

#include <shlwapi.h>

#include "common/appdir.h"

DriveLibrary g_driveLibrary;

namespace {
template <class T>
T As(FARPROC proc) {
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(proc));
}
}  // namespace

CString DriveLibraryPath() {
    const CString& folder = GetAppDirectory();
    return folder.IsEmpty() ? CString() : folder + diskprobe::kFileName;
}

int BindLibraryFunctions(HMODULE* module, const CString& path, int count, const char* const names[], FARPROC procs[]) {
    // Only a full path, never a name that the system would look for in the current folder or on
    // PATH; the library's own folder serves anything it loads in turn.
    *module = nullptr;
    if (path.IsEmpty() || ::PathIsRelativeW(path)) return 0;
    *module = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!*module) return 0;
    for (int i = 0; i < count; ++i) {
        procs[i] = ::GetProcAddress(*module, names[i]);
        if (!procs[i]) return 0;
    }
    return 1;
}

int BindDriveLibrary(const CString& path, DriveLibrary& library) {
    static const char* const kNames[4] = {"DriveInit", "DriveSafeClose", "GetIdentify", "GetSMART"};
    FARPROC procs[4] = {};
    int bound = BindLibraryFunctions(&library.module, path, 4, kNames, procs);
    library.DriveInit = As<diskprobe::DriveInitProc>(procs[0]);
    library.DriveSafeClose = As<diskprobe::DriveSafeCloseProc>(procs[1]);
    library.GetIdentify = As<diskprobe::GetIdentifyProc>(procs[2]);
    library.GetSMART = As<diskprobe::GetSMARTProc>(procs[3]);
    return bound;
}
