/*
 * Opens the launcher's named block, maps its first two bytes, writes status and second into them
 * and returns true; false if either step fails.
 */
#include "publish.h"

#include "fw/handle.h"

bool PublishResult(const CString& name, uint8_t status, uint8_t second) {
    fw::Handle mapping(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name));
    if (!mapping) return false;
    fw::MappedView view(mapping.Get(), FILE_MAP_ALL_ACCESS, 2);
    if (!view) return false;
    view.Bytes()[0] = status;
    view.Bytes()[1] = second;
    return true;
}
