// The adapter list on recorded IP Helper answers: adapter records laid out in the caller's buffer
// as IP Helper lays them out, with the sizes it asks for.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "sysinfo/network.h"

namespace {

// One adapter as the recorded IP Helper lays it out. The defaults give an Ethernet adapter with
// one address, one gateway and one DHCP server, and each test copies it and changes only the
// fields it examines.
struct RecordedAdapter {
    std::string description = "QZLAB Gigabit Ethernet";
    std::vector<BYTE> address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    UINT addressLength = 6;  // the record's claim, whatever the address bytes
    UINT type = MIB_IF_TYPE_ETHERNET;
    DWORD index = 7;
    UINT dhcp = 1;
    std::vector<std::pair<std::string, std::string>> addresses = {{"192.0.2.10", "255.255.255.0"}};
    std::vector<std::string> gateways = {"192.0.2.1"};
    std::vector<std::string> dhcpServers = {"192.0.2.2"};
};

// The recorded machine: its adapters, the size the list asks for (0: the size its records and
// extra address entries take), its DNS servers, and the calls made.
struct RecordedList {
    std::vector<RecordedAdapter> adapters;
    ULONG asked = 0;
    ULONG failWith = ERROR_SUCCESS;
    // The padded and empty entries check how DNS text is taken: the whole-configuration test
    // expects the padding gone and the empty entry skipped.
    std::vector<std::string> dns = {" 192.0.2.53 ", "", "\t198.51.100.1"};
    // The size the caller passed on each call to RecordedAdaptersInfo, in call order, so the
    // estimate test can see what the first and second calls were given.
    std::vector<ULONG> sizesGiven;
};
// The recorded queries are plain function pointers with no context argument, so they reach the
// test's list through this pointer, which the fixture sets in SetUp and clears in TearDown.
RecordedList* g_list = nullptr;

// Zero-fills the field, then copies at most capacity bytes. Text as long as the field or longer
// leaves no terminator, which the last adapter of AddressesAndServersByTheAdaptersFlags relies on.
void PutText(char* field, size_t capacity, const std::string& text) {
    std::memset(field, 0, capacity);
    std::memcpy(field, text.data(), text.size() < capacity ? text.size() : capacity);
}

// Fills one entry and ends it; PutList links it to the next one afterwards.
void PutAddress(IP_ADDR_STRING& entry, const std::string& address, const std::string& mask) {
    PutText(entry.IpAddress.String, sizeof(entry.IpAddress.String), address);
    PutText(entry.IpMask.String, sizeof(entry.IpMask.String), mask);
    entry.Next = nullptr;
}

// The first entry of each list lives inside its record, so only entries beyond the first need pool
// space. For example, one adapter with 2 addresses, 2 gateways and 1 DHCP server needs
// sizeof(IP_ADAPTER_INFO) + 2 * sizeof(IP_ADDR_STRING).
ULONG NeededBytes(const RecordedList& list) {
    size_t extra = 0;
    for (const RecordedAdapter& a : list.adapters)
        extra += (a.addresses.size() > 1 ? a.addresses.size() - 1 : 0) + (a.gateways.size() > 1 ? a.gateways.size() - 1 : 0) +
                 (a.dhcpServers.size() > 1 ? a.dhcpServers.size() - 1 : 0);
    return static_cast<ULONG>(list.adapters.size() * sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING));
}

// A list in the record's own buffer: the first entry, then further entries taken from the pool.
template <typename Entries, typename Get>
void PutList(IP_ADDR_STRING& first, const Entries& entries, Get get, IP_ADDR_STRING*& pool) {
    // Zeroing first means an empty list leaves an entry with empty strings and a null Next.
    std::memset(&first, 0, sizeof(first));
    IP_ADDR_STRING* last = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entry 0 is the record's own. Later entries take the next free pool slot, and the pointer
        // advances for the caller, so the next list continues after this one.
        IP_ADDR_STRING* entry = i == 0 ? &first : pool++;
        PutAddress(*entry, get(entries[i]).first, get(entries[i]).second);
        if (last) last->Next = entry;
        last = entry;
    }
}

// Follows the GetAdaptersInfo protocol. It records the given size, fails with failWith before
// anything else, and on a short buffer reports the size it wants and returns
// ERROR_BUFFER_OVERFLOW, so the code under test must call again.
ULONG WINAPI RecordedAdaptersInfo(PIP_ADAPTER_INFO buffer, PULONG size) {
    g_list->sizesGiven.push_back(*size);
    if (g_list->failWith != ERROR_SUCCESS) return g_list->failWith;
    ULONG needed = NeededBytes(*g_list);
    // A nonzero asked replaces the computed size, so a test can ask for more than the records
    // take, as in kRecord + 48.
    ULONG asked = g_list->asked ? g_list->asked : needed;
    if (*size < asked) {
        *size = asked;
        return ERROR_BUFFER_OVERFLOW;
    }
    // Unwritten bytes of the buffer are 0xEE rather than zero, so reading past what the records
    // hold shows up as non-zero bytes.
    std::memset(buffer, 0xEE, *size);
    // The extra address entries start right after the array of records; the pointer arithmetic is
    // in units of IP_ADAPTER_INFO.
    auto* pool = reinterpret_cast<IP_ADDR_STRING*>(buffer + g_list->adapters.size());
    // Address lists carry pairs. Gateways and DHCP servers are single strings and get an empty
    // mask.
    auto pair = [](const std::pair<std::string, std::string>& p) { return p; };
    auto single = [](const std::string& s) { return std::make_pair(s, std::string()); };
    for (size_t i = 0; i < g_list->adapters.size(); ++i) {
        const RecordedAdapter& a = g_list->adapters[i];
        IP_ADAPTER_INFO& r = buffer[i];
        std::memset(&r, 0, sizeof(r));
        // Records are chained in buffer order, and the last one has a null Next.
        r.Next = i + 1 < g_list->adapters.size() ? &buffer[i + 1] : nullptr;
        PutText(r.Description, sizeof(r.Description), a.description);
        r.AddressLength = a.addressLength;
        // At most 8 bytes fit the record's Address array. AddressLength is set apart from these
        // bytes, so a record can claim 20 or 0.
        std::memcpy(r.Address, a.address.data(), a.address.size() < 8 ? a.address.size() : 8);
        r.Index = a.index;
        r.Type = a.type;
        r.DhcpEnabled = a.dhcp;
        // All three lists draw from one pool in this order, each starting where the previous one
        // stopped.
        PutList(r.IpAddressList, a.addresses, pair, pool);
        PutList(r.GatewayList, a.gateways, single, pool);
        PutList(r.DhcpServer, a.dhcpServers, single, pool);
    }
    return ERROR_SUCCESS;
}

// Gives every adapter index the same DNS list. The size is the structure plus one entry per DNS
// string.
ULONG WINAPI RecordedPerAdapterInfo(ULONG index, PIP_PER_ADAPTER_INFO info, PULONG size) {
    (void)index;
    ULONG needed = static_cast<ULONG>(sizeof(IP_PER_ADAPTER_INFO) + g_list->dns.size() * sizeof(IP_ADDR_STRING));
    // A null buffer or a short size reports the size it wants, so the code under test must size
    // first and then fetch.
    if (!info || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(info, 0, *size);
    // Extra DNS entries sit directly after the structure.
    auto* pool = reinterpret_cast<IP_ADDR_STRING*>(info + 1);
    PutList(info->DnsServerList, g_list->dns, [](const std::string& s) { return std::make_pair(s, std::string()); },
            pool);
    return ERROR_SUCCESS;
}

// Points the library's two query hooks at the recordings. TearDown puts back the system's
// GetAdaptersInfo and GetPerAdapterInfo, so later tests query the real machine.
class RecordedAdapters : public ::testing::Test {
protected:
    void SetUp() override {
        g_list = &list;
        g_AdaptersInfoQuery = RecordedAdaptersInfo;
        g_PerAdapterInfoQuery = RecordedPerAdapterInfo;
    }
    void TearDown() override {
        g_AdaptersInfoQuery = ::GetAdaptersInfo;
        g_PerAdapterInfoQuery = ::GetPerAdapterInfo;
        g_list = nullptr;
    }
    RecordedList list;
};

// Turns the array into a vector so whole lists can be compared in one expectation.
std::vector<std::wstring> Texts(const CStringArray& a) {
    std::vector<std::wstring> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(a[i].str());
    return v;
}

// The second address and the second gateway force pool entries. The prefilled element shows DNS
// servers appended after "kept", while "gone" disappears from the IP addresses.
TEST_F(RecordedAdapters, OneAdapterWithItsWholeConfiguration) {
    list.adapters.resize(1);
    list.adapters[0].addresses = {{"192.0.2.10", "255.255.255.0"}, {"192.0.2.11", "255.255.0.0"}};
    list.adapters[0].gateways = {"192.0.2.1", "192.0.2.254"};
    NIC_INFO nics[2];
    nics[0].dnsServers.Add(L"kept");  // the DNS servers are added to what the element holds
    nics[0].ipAddresses.Add(L"gone");
    ASSERT_EQ(1, GetNicInfo(nics, 2));
    const NIC_INFO& n = nics[0];
    EXPECT_STREQ(L"QZLAB Gigabit Ethernet", n.description);
    // The six address bytes appear as lowercase hex pairs joined by colons.
    EXPECT_STREQ(L"00:1a:2b:3c:4d:5e", n.macText);
    EXPECT_EQ(6u, n.adapterType);
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.10", L"192.0.2.11"}), Texts(n.ipAddresses));
    EXPECT_EQ((std::vector<std::wstring>{L"255.255.255.0", L"255.255.0.0"}), Texts(n.ipMasks));
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.1", L"192.0.2.254"}), Texts(n.gateways));
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.2"}), Texts(n.dhcpServers));
    EXPECT_EQ((std::vector<std::wstring>{L"kept", L"192.0.2.53", L"198.51.100.1"}), Texts(n.dnsServers));
    // Only one adapter exists, so the second element is left empty.
    EXPECT_TRUE(nics[1].description.IsEmpty());
}

// Counting mode (null array): the first call gets one record's size, and the second gets the asked
// size rounded up to whole records. For example, kRecord + 48 rounds to 2 records, so the estimate
// is 2 while 1 adapter is listed. 3 * kRecord + 96 gives 4.
TEST_F(RecordedAdapters, TheEstimateCountsWholeRecordsOfTheBuffer) {
    const ULONG kRecord = sizeof(IP_ADAPTER_INFO);
    struct Case {
        const char* what;
        size_t adapters;
        ULONG asked;  // 0: what the records take
        int estimate;
        int listed;
    };
    const Case cases[] = {
        {"one record's size: the first call is enough", 1, 0, 1, 1},
        {"two records asked", 2, 0, 2, 2},
        {"one adapter asking a little more than a record", 1, kRecord + 48, 2, 1},
        {"three adapters as Wine sizes them", 3, 3 * kRecord + 96, 4, 3},
    };
    for (const Case& c : cases) {
        list.adapters.assign(c.adapters, RecordedAdapter());
        list.asked = c.asked;
        list.sizesGiven.clear();
        EXPECT_EQ(c.estimate, GetNicInfo(nullptr, 10)) << c.what;
        // The first call is given one record; the second the rounded size (or the record again).
        ASSERT_EQ(2u, list.sizesGiven.size()) << c.what;
        // The first call is always given exactly one record.
        EXPECT_EQ(kRecord, list.sizesGiven[0]) << c.what;
        EXPECT_EQ(static_cast<ULONG>(c.estimate) * kRecord, list.sizesGiven[1]) << c.what;
        NIC_INFO nics[10];
        // With a real array the count is the number of adapters actually listed, not the estimate.
        EXPECT_EQ(c.listed, GetNicInfo(nics, 10)) << c.what;
    }
}

// Twelve adapters with a limit of 8 fill only nics[0..7]. A limit of 0 or -1 returns 0 and writes
// nothing.
TEST_F(RecordedAdapters, NothingBeyondTheLimit) {
    list.adapters.assign(12, RecordedAdapter());
    for (size_t i = 0; i < 12; ++i) list.adapters[i].description = "Adapter " + std::to_string(i);
    NIC_INFO nics[9];
    nics[8].description = L"untouched";
    EXPECT_EQ(8, GetNicInfo(nics, 8));
    EXPECT_STREQ(L"Adapter 7", nics[7].description);
    EXPECT_STREQ(L"untouched", nics[8].description);
    nics[0].description = L"untouched";
    EXPECT_EQ(0, GetNicInfo(nics, 0));
    EXPECT_EQ(0, GetNicInfo(nics, -1));
    EXPECT_STREQ(L"untouched", nics[0].description);
}

// The records the launcher's network item counts its ports in and its test examines: the first
// ones of the list, as many as asked.
TEST_F(RecordedAdapters, RecordsOfTheNetworkItemsAreTheFirstOnes) {
    // NicAdapterRecords keeps list order and stops at the count asked. It gives fewer when fewer
    // exist, and an empty vector for a count of 0 or a failing list.
    list.adapters.assign(12, RecordedAdapter());
    for (size_t i = 0; i < 12; ++i) list.adapters[i].description = "Adapter " + std::to_string(i);
    const std::vector<NicAdapter> ten = NicAdapterRecords(10);
    ASSERT_EQ(10u, ten.size());
    for (size_t i = 0; i < ten.size(); ++i) EXPECT_EQ(L"Adapter " + std::to_wstring(i), ten[i].description);
    list.adapters.resize(9);
    EXPECT_EQ(9u, NicAdapterRecords(10).size());
    EXPECT_TRUE(NicAdapterRecords(0).empty());
    list.failWith = ERROR_NOT_SUPPORTED;
    EXPECT_TRUE(NicAdapterRecords(10).empty());
}

// Any error other than a short buffer gives -1, whether listing or counting.
TEST_F(RecordedAdapters, AnUnreadableListIsMinusOne) {
    for (ULONG error : {static_cast<ULONG>(ERROR_NO_DATA), static_cast<ULONG>(ERROR_NOT_SUPPORTED)}) {
        list.failWith = error;
        NIC_INFO nics[1];
        EXPECT_EQ(-1, GetNicInfo(nics, 1)) << error;
        EXPECT_EQ(-1, GetNicInfo(nullptr, 1)) << error;
    }
}

TEST_F(RecordedAdapters, AddressesAndServersByTheAdaptersFlags) {
    list.adapters.assign(4, RecordedAdapter());
    // DHCP servers are taken only when DHCP is on, but the address still is.
    list.adapters[0].dhcp = 0;  // a DHCP server is listed, but DHCP is off
    list.adapters[1].addressLength = 20;  // a length beyond the record's 8 address bytes
    list.adapters[1].address = {1, 2, 3, 4, 5, 6, 7, 8};
    list.adapters[2].addressLength = 0;  // no hardware address: the rest is not read
    list.adapters[2].type = IF_TYPE_IEEE80211;
    list.adapters[3].description = std::string(200, 'D');  // a description that fills its field
    NIC_INFO nics[4];
    nics[2].ipAddresses.Add(L"as constructed");
    ASSERT_EQ(4, GetNicInfo(nics, 4));
    EXPECT_EQ(0, nics[0].dhcpServers.GetSize());
    EXPECT_EQ(1, nics[0].ipAddresses.GetSize());
    // The claimed length is capped at the 8 address bytes.
    EXPECT_STREQ(L"01:02:03:04:05:06:07:08", nics[1].macText);
    EXPECT_STREQ(L"QZLAB Gigabit Ethernet", nics[2].description);
    // 71 is IF_TYPE_IEEE80211; adapterType carries the record's Type unchanged.
    EXPECT_EQ(71u, nics[2].adapterType);
    EXPECT_TRUE(nics[2].macText.IsEmpty());
    // With no hardware address the lists are not read, so the element keeps what it held and gets
    // no DNS servers.
    EXPECT_EQ((std::vector<std::wstring>{L"as constructed"}), Texts(nics[2].ipAddresses));
    EXPECT_EQ(0, nics[2].dnsServers.GetSize());
    // An unterminated description stops at the field's size.
    EXPECT_EQ(static_cast<int>(sizeof(IP_ADAPTER_INFO::Description)), nics[3].description.GetLength());
}

// A failing DNS query leaves the adapter listed with its other fields filled and no DNS servers.
TEST_F(RecordedAdapters, AFailingDnsQueryLeavesTheRest) {
    list.adapters.resize(1);
    g_PerAdapterInfoQuery = [](ULONG, PIP_PER_ADAPTER_INFO, PULONG) -> ULONG { return ERROR_NO_DATA; };
    NIC_INFO nics[1];
    ASSERT_EQ(1, GetNicInfo(nics, 1));
    EXPECT_EQ(0, nics[0].dnsServers.GetSize());
    EXPECT_STREQ(L"00:1a:2b:3c:4d:5e", nics[0].macText);
    EXPECT_EQ(1, nics[0].gateways.GetSize());
}

}  // namespace
