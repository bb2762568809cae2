/*
 * Collects network adapter records from IP Helper's adapter list and its per-adapter query, each
 * reached only through a replaceable function pointer. GetNicInfo sizes a buffer, fetches the
 * linked adapter list and passes each entry to ReadAdapter. ReadAdapter turns the description,
 * hardware address and address chains into NIC_INFO, and takes DNS servers from a second
 * per-adapter query. NicAdapterRecords runs GetNicInfo into a temporary array and copies each
 * filled record into standard-string form.
 */
#include "sysinfo/network.h"

#include <new>
#include <string>
#include <vector>

#include "core/nic_decode.h"

// GetNicInfo and AppendDnsServers call IP Helper only through these two pointers, so assigning
// them replaces the source of every answer.
AdaptersInfoQuery g_AdaptersInfoQuery = ::GetAdaptersInfo;
PerAdapterInfoQuery g_PerAdapterInfoQuery = ::GetPerAdapterInfo;

namespace {

// The longest chain of addresses taken from one list: a chain that comes round again ends here.
const int kMaxListEntries = 256;
// The most bytes a per-adapter record is given.
const ULONG kMaxPerAdapterBytes = 1u << 20;

// Texts from IP Helper are 8-bit in the thread's ANSI code page.
CString AdapterText(const char* field, size_t capacity) {
    std::string text = FieldText(field, capacity);
    if (text.empty()) return CString();
    return CString(fw::Widen(text.data(), static_cast<int>(text.size()), CP_THREAD_ACP));
}

CString AddressText(const IP_ADDRESS_STRING& address) {
    return AdapterText(address.String, sizeof(address.String));
}

// The entries of an address list, the first included; with the mask of each when masks is given.
void AppendAddresses(const IP_ADDR_STRING& first, CStringArray& addresses, CStringArray* masks) {
    int n = 0;
    // The counter ends the walk even if the Next links come round in a loop. The first entry is
    // read every time because it is embedded in its record.
    for (const IP_ADDR_STRING* entry = &first; entry && n < kMaxListEntries; entry = entry->Next, ++n) {
        addresses.Add(AddressText(entry->IpAddress));
        if (masks) masks->Add(AddressText(entry->IpMask));
    }
}

// Reports a failed allocation as false instead of letting std::bad_alloc escape. On success the
// buffer is zero-filled.
bool Allocate(std::vector<BYTE>& buffer, size_t bytes) {
    try {
        buffer.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void AppendDnsServers(DWORD index, CStringArray& dnsServers) {
    ULONG size = 0;
    // A sizing call with no buffer. Only ERROR_BUFFER_OVERFLOW carries a usable size; any other
    // answer adds no DNS servers.
    if (g_PerAdapterInfoQuery(index, nullptr, &size) != ERROR_BUFFER_OVERFLOW) return;
    // A size of zero or above kMaxPerAdapterBytes (1 MiB) is refused before anything is allocated.
    if (size == 0 || size > kMaxPerAdapterBytes) return;
    std::vector<BYTE> buffer;
    if (!Allocate(buffer, size)) return;
    auto* info = reinterpret_cast<PIP_PER_ADAPTER_INFO>(buffer.data());
    if (g_PerAdapterInfoQuery(index, info, &size) != ERROR_SUCCESS) return;
    int n = 0;
    // DnsServerList is embedded in the record, so the walk starts at its address. Entries that are
    // blank after trimming are skipped.
    for (const IP_ADDR_STRING* entry = &info->DnsServerList; entry && n < kMaxListEntries; entry = entry->Next, ++n) {
        std::string text = TrimBlanks(FieldText(entry->IpAddress.String, sizeof(entry->IpAddress.String)));
        if (!text.empty()) dnsServers.Add(CString(fw::Widen(text.data(), static_cast<int>(text.size()), CP_THREAD_ACP)));
    }
}

std::vector<std::wstring> Texts(const CStringArray& list) {
    std::vector<std::wstring> v;
    for (int i = 0; i < list.GetSize(); ++i) v.push_back(list[i].str());
    return v;
}

void ReadAdapter(const IP_ADAPTER_INFO& adapter, NIC_INFO& nic) {
    nic.description = AdapterText(adapter.Description, sizeof(adapter.Description));
    nic.adapterType = adapter.Type;
    // An adapter whose hardware address has no bytes keeps only its description and type. Its
    // address lists are left as they were.
    if (adapter.AddressLength == 0) return;
    nic.macText = MacText(adapter.Address, adapter.AddressLength);
    nic.ipAddresses.RemoveAll();
    nic.ipMasks.RemoveAll();
    AppendAddresses(adapter.IpAddressList, nic.ipAddresses, &nic.ipMasks);
    nic.gateways.RemoveAll();
    AppendAddresses(adapter.GatewayList, nic.gateways, nullptr);
    nic.dhcpServers.RemoveAll();
    // The DHCP server chain is read only when the adapter has DHCP enabled; otherwise dhcpServers
    // stays empty.
    if (adapter.DhcpEnabled) AppendAddresses(adapter.DhcpServer, nic.dhcpServers, nullptr);
    AppendDnsServers(adapter.Index, nic.dnsServers);
}

}  // namespace

// Returns -1 when a buffer cannot be made or the query fails. With a null array it returns an
// estimate of the adapter count; otherwise it returns the number of records filled, at most limit.
int GetNicInfo(NIC_INFO* adapters, int limit) {
    const ULONG kRecord = sizeof(IP_ADAPTER_INFO);
    std::vector<BYTE> buffer;
    ULONG bufferBytes = kRecord;
    if (!Allocate(buffer, bufferBytes)) return -1;
    ULONG size = bufferBytes;
    // The first call has room for one record. On ERROR_BUFFER_OVERFLOW the reported size passes
    // through AdapterBufferBytes, where 0 means the size is refused. If the first call succeeds,
    // the second call simply repeats into the same buffer.
    if (g_AdaptersInfoQuery(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size) == ERROR_BUFFER_OVERFLOW) {
        bufferBytes = AdapterBufferBytes(size, kRecord);
        if (bufferBytes == 0 || !Allocate(buffer, bufferBytes)) return -1;
    }
    size = bufferBytes;
    if (g_AdaptersInfoQuery(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size) != ERROR_SUCCESS) return -1;
    // The count comes from the buffer size through AdapterEstimate, not from walking the returned
    // list.
    if (!adapters) return AdapterEstimate(bufferBytes, kRecord);

    int index = 0;
    for (const IP_ADAPTER_INFO* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data());
         adapter && index < limit; adapter = adapter->Next)
        ReadAdapter(*adapter, adapters[index++]);
    return index;
}

std::vector<NicAdapter> NicAdapterRecords(int limit) {
    std::vector<NicAdapter> adapters;
    if (limit < 1) return adapters;
    // The array holds limit default records. If GetNicInfo returns -1, the loop does not run and
    // the result is empty.
    std::vector<NIC_INFO> records(static_cast<size_t>(limit));
    const int filled = GetNicInfo(records.data(), limit);
    for (int i = 0; i < filled && i < limit; ++i) {
        const NIC_INFO& r = records[static_cast<size_t>(i)];
        NicAdapter a;
        a.description = r.description.str();
        a.macText = r.macText.str();
        a.adapterType = r.adapterType;
        a.addresses = Texts(r.ipAddresses);
        a.masks = Texts(r.ipMasks);
        a.gateways = Texts(r.gateways);
        a.dhcpServers = Texts(r.dhcpServers);
        a.dnsServers = Texts(r.dnsServers);
        adapters.push_back(std::move(a));
    }
    return adapters;
}
