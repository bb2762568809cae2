/*
 * Manages named shared memory backed by the paging file. CreateSharedMemory creates the mapping
 * and seeds its start, and ShareMemCopy later opens it by name to copy a block in or out. The
 * returned handle keeps the mapping alive.
 */
#include "sharemem.h"

#include <cstring>

const BYTE kShareMarker[3] = {'Q', 'Z', 0};

fw::Handle CreateSharedMemory(const wchar_t* name, DWORD size, const BYTE* initial, DWORD count) {
    fw::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name));
    if (!mapping) return fw::Handle();
    fw::MappedView view(mapping.Get(), FILE_MAP_WRITE, size);
    if (!view) return fw::Handle();
    // Seeding also happens when an existing mapping was opened.
    if (initial) {
        memset(view.Get(), 0, size);
        memcpy(view.Get(), initial, count < size ? count : size);
    }
    return mapping;
}

bool ShareMemCopy(const wchar_t* name, void* buffer, DWORD size, int direction) {
    DWORD access = direction ? FILE_MAP_READ : FILE_MAP_WRITE;
    fw::Handle mapping(::OpenFileMappingW(access, FALSE, name));
    if (!mapping) return false;
    fw::MappedView view(mapping.Get(), access, size);
    if (!view) return false;
    if (direction) memcpy(buffer, view.Get(), size);
    else memcpy(view.Get(), buffer, size);
    return true;
}
