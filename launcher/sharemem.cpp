#include "sharemem.h"

#include <cstring>

const BYTE kShareMarker[3] = {'Q', 'Z', 0};

HANDLE CreateSharedMemory(const wchar_t* name, DWORD size, const BYTE* initial, DWORD count) {
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    if (!mapping) return nullptr;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size);
    if (!view) {
        ::CloseHandle(mapping);
        return nullptr;
    }
    if (initial) {
        memset(view, 0, size);
        memcpy(view, initial, count < size ? count : size);
    }
    ::UnmapViewOfFile(view);
    return mapping;
}

bool ShareMemCopy(const wchar_t* name, void* buffer, DWORD size, int direction) {
    DWORD access = direction ? FILE_MAP_READ : FILE_MAP_WRITE;
    HANDLE mapping = ::OpenFileMappingW(access, FALSE, name);
    if (!mapping) return false;
    void* view = ::MapViewOfFile(mapping, access, 0, 0, size);
    if (!view) {
        ::CloseHandle(mapping);
        return false;
    }
    if (direction) memcpy(buffer, view, size);
    else memcpy(view, buffer, size);
    ::UnmapViewOfFile(view);
    ::CloseHandle(mapping);
    return true;
}
