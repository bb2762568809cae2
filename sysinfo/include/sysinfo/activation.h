// Activation state of the installed Windows, read from its licensing products.
#pragma once

#include <windows.h>

#include <vector>

#include "core/activation_decode.h"
#include "fw/strings.h"

// One licensing product that carries a partial product key. A property that could not be read or
// is null holds "---(<status in hexadecimal>)". The product keys themselves (PartialProductKey,
// ProductKeyID) are only tested for presence: never kept, logged, shown or saved.
struct WIN_ACTIVATION_INFO {
    DWORD licensed = 0;
    CString id;
    CString description;
    CString name;
    CString trustedTime;
    CString gracePeriodRemaining;
    bool hasProductKeyId = false;
};

// With a null array or max below 1: the number of licensing products with a partial product key.
// Otherwise fills up to max rows and returns their number; -1 when there are more or when the
// licensing products cannot be read.
int GetWindowsActivationInfo(WIN_ACTIVATION_INFO* rows, int max);

// The main window's activation value: the licensed flag of the last row whose name holds
// "Windows" (case counts); -1 when none does (or count is 0).
int WindowsActivationValue(const WIN_ACTIVATION_INFO* rows, int count);

// The activation value as the main window reads it at its start: the count call, the fill call
// with that many rows (its result unused), then WindowsActivationValue over them; -1 when there
// are no rows. Any thread: COM is initialised and undone on the calling thread.
int ReadWindowsActivationValue();

// The licensing products as WMI's SoftwareLicensingProduct class answers them, through the
// start-up connection to ROOT\CIMV2 when one is open (else a connection of its own); false when
// WMI cannot be reached or the query cannot run.
bool FetchLicensingProducts(std::vector<LicensingProduct>& products);
// Where GetWindowsActivationInfo reads the products: WMI, or recorded answers in tests.
extern bool (*g_LicensingProductsSource)(std::vector<LicensingProduct>& products);
