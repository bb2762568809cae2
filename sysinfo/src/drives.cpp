#include "sysinfo/drives.h"

int scandrive(DRIVE_INFO* drives, int limit, int removable) {
    // Drives are not scanned yet: none found.
    (void)drives;
    (void)limit;
    (void)removable;
    return 0;
}

int scanODD(ODD_INFO* drives, int limit) {
    (void)drives;
    (void)limit;
    return 0;
}
