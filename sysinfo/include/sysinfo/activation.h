// Activation state of the installed Windows, read from its licensing products.
#pragma once

#include <windows.h>

#include "fw/strings.h"

struct WIN_ACTIVATION_INFO {
    DWORD licensed = 0;
    CString id;
    CString description;
    CString partialProductKey;
    CString name;
    CString productKeyId;
    CString trustedTime;
    CString gracePeriodRemaining;
};

// With a null array or max below 1: the number of licensing products with a product key.
// Otherwise fills up to max rows and returns their number; -1 when there are more or when the
// licensing products cannot be read.
int GetWindowsActivationInfo(WIN_ACTIVATION_INFO* rows, int max);
