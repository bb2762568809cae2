// The adapter list as Wine gives it, inside the network namespace that
// tests/helpers/netns/run-in-netns.sh makes: one Ethernet adapter of the test's own, with its
// address, mask, gateway and the DNS servers of the test's resolv.conf, and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "sysinfo/network.h"

namespace {

std::wstring Variable(const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, 256);
    return n > 0 && n < 256 ? std::wstring(value, n) : std::wstring();
}

std::vector<std::wstring> Texts(const CStringArray& a) {
    std::vector<std::wstring> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(a[i].str());
    return v;
}

class AdaptersInNamespace : public ::testing::Test {
protected:
    void SetUp() override {
        adapter = Variable(L"QZ_NETNS_ADAPTER");
        if (adapter.empty())
            GTEST_SKIP() << "runs only inside the network namespace of tests/helpers/netns/run-in-netns.sh";
    }
    std::wstring adapter;
};

TEST_F(AdaptersInNamespace, OnlyTheTestsOwnAdapter) {
    NIC_INFO nics[10];
    ASSERT_EQ(1, GetNicInfo(nics, 10)) << "the list holds adapters the test did not make";
    const NIC_INFO& n = nics[0];
    EXPECT_EQ(adapter, n.description.str());
    EXPECT_EQ(Variable(L"QZ_NETNS_MAC"), n.macText.str());
    EXPECT_EQ(6u, n.adapterType);
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.2"}), Texts(n.ipAddresses));
    EXPECT_EQ((std::vector<std::wstring>{L"255.255.255.0"}), Texts(n.ipMasks));
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.1"}), Texts(n.gateways));
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.53", L"198.51.100.53"}), Texts(n.dnsServers));
    EXPECT_TRUE(nics[1].description.IsEmpty());
}

TEST_F(AdaptersInNamespace, CountingModeEstimatesFromTheSizeWineAsks) {
    // Wine asks for a little more than one record for one adapter (measured: 800 bytes), so the
    // estimate is the buffer's whole records: one more than there are.
    ULONG asked = 0;
    ASSERT_EQ(static_cast<ULONG>(ERROR_BUFFER_OVERFLOW), ::GetAdaptersInfo(nullptr, &asked));
    const ULONG kRecord = sizeof(IP_ADAPTER_INFO);
    int expected = asked <= kRecord ? 1 : static_cast<int>((asked + kRecord - 1) / kRecord);
    std::cout << "Wine asks " << asked << " bytes for the adapter list; estimate " << expected << "\n";
    EXPECT_EQ(expected, GetNicInfo(nullptr, 10));
    EXPECT_GE(GetNicInfo(nullptr, 10), 1);
}

}  // namespace
