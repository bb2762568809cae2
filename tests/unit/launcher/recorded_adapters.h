// The adapter list as IP Helper gives it, recorded, for the tests of the network item's detection
// and of its test: each adapter's description, type, hardware address (00:1a:2b:3c:4d:<its place>),
// first address with a /24 mask, and gateway; or an error of the list itself. Installed in place
// of GetAdaptersInfo (g_AdaptersInfoQuery); the adapters have no DNS server.
#pragma once

#include <windows.h>
#include <iphlpapi.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace recorded {

struct Adapter {
    Adapter(std::string description_, UINT type_, std::string address_ = "", std::string gateway_ = "")
        : description(std::move(description_)), type(type_), address(std::move(address_)),
          gateway(std::move(gateway_)) {}
    std::string description;
    UINT type;
    std::string address;  // none when empty
    std::string gateway;  // none when empty
};

inline std::vector<Adapter> g_adapters;
inline ULONG g_adaptersError = ERROR_SUCCESS;

inline ULONG WINAPI AdaptersInfo(PIP_ADAPTER_INFO buffer, PULONG size) {
    if (g_adaptersError != ERROR_SUCCESS) return g_adaptersError;
    if (g_adapters.empty()) return ERROR_NO_DATA;
    const ULONG needed = static_cast<ULONG>(g_adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (*size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(buffer, 0, *size);
    for (size_t i = 0; i < g_adapters.size(); ++i) {
        const Adapter& r = g_adapters[i];
        IP_ADAPTER_INFO& a = buffer[i];
        a.Next = i + 1 < g_adapters.size() ? &buffer[i + 1] : nullptr;
        std::strncpy(a.Description, r.description.c_str(), sizeof(a.Description) - 1);
        a.Type = r.type;
        a.Index = static_cast<DWORD>(i + 1);
        const BYTE mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, static_cast<BYTE>(i)};
        a.AddressLength = sizeof(mac);
        std::memcpy(a.Address, mac, sizeof(mac));
        const size_t text = sizeof(a.IpAddressList.IpAddress.String) - 1;
        std::strncpy(a.IpAddressList.IpAddress.String, r.address.c_str(), text);
        if (!r.address.empty()) std::strncpy(a.IpAddressList.IpMask.String, "255.255.255.0", text);
        std::strncpy(a.GatewayList.IpAddress.String, r.gateway.c_str(), text);
    }
    return ERROR_SUCCESS;
}

inline ULONG WINAPI NoDnsServers(ULONG, PIP_PER_ADAPTER_INFO, PULONG) { return ERROR_NOT_SUPPORTED; }

}  // namespace recorded
