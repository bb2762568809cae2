// Network adapters with their hardware address and IPv4 configuration.
#pragma once

#include <windows.h>

#include "fw/strings.h"

struct NIC_INFO {
    CString description;
    CString macText;
    DWORD adapterType = 0;
    CStringArray ipAddresses;
    CStringArray ipMasks;
    CStringArray gateways;
    CStringArray dhcpServers;
    CStringArray dnsServers;
};

// Fills up to limit adapters and returns their number; with a null array the estimated number of
// adapters; -1 when the adapter list cannot be read (no adapter at all included).
int GetNicInfo(NIC_INFO* adapters, int limit);
