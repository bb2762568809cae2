#include "sysinfo/activation.h"

int GetWindowsActivationInfo(WIN_ACTIVATION_INFO* rows, int max) {
    // Licensing products are not read yet: none found.
    (void)rows;
    (void)max;
    return 0;
}
