#include "sysinfo/network.h"

int GetNicInfo(NIC_INFO* adapters, int limit) {
    // Adapters are not read yet: the list cannot be had.
    (void)adapters;
    (void)limit;
    return -1;
}
