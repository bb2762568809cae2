// Network adapters with their hardware address and IPv4 configuration.
#pragma once

#include <windows.h>
#include <iphlpapi.h>

#include <vector>

#include "core/nic_test.h"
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

// The first limit records of the adapter list (GetNicInfo) as the launcher's network items read
// them: item detection counts its ports in them and the network test examines them. Empty when
// there is no adapter or the list cannot be read.
std::vector<NicAdapter> NicAdapterRecords(int limit);

// Where GetNicInfo reads the adapter list and the DNS servers of one adapter: IP Helper's
// GetAdaptersInfo and GetPerAdapterInfo, or recorded lists in tests.
typedef ULONG(WINAPI* AdaptersInfoQuery)(PIP_ADAPTER_INFO adapters, PULONG size);
typedef ULONG(WINAPI* PerAdapterInfoQuery)(ULONG index, PIP_PER_ADAPTER_INFO info, PULONG size);
extern AdaptersInfoQuery g_AdaptersInfoQuery;
extern PerAdapterInfoQuery g_PerAdapterInfoQuery;
