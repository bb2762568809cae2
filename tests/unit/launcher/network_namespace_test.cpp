// The network test's echoes over a real raw ICMP socket, its link state and its whole run, inside
// the network namespace that tests/helpers/netns/run-in-netns.sh makes ("pass" shape): one veth
// adapter 192.0.2.2/24 whose peer holds the gateway 192.0.2.1 and the DNS server 192.0.2.53, and
// nothing else. Every test first makes sure that the adapter list is that adapter and no other; no
// echo is sent before, and none anywhere else: outside the namespace these tests do not run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/nic_test.h"
#include "hwtests/nic_network.h"
#include "hwtests/tlan.h"

namespace {

std::wstring Variable(const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, 256);
    return n > 0 && n < 256 ? std::wstring(value, n) : std::wstring();
}

// What the echo shows and asks while it runs.
class RecordingHost : public NicTestHost {
public:
    struct Shown {
        NicText text;
        int a;
        std::wstring s;
    };
    std::vector<Shown> shown;
    uint32_t paused = 0;

    std::vector<NicAdapter> Adapters(int) override { return {}; }
    int Ping(const std::wstring&, uint32_t) override { return kPingNoAnswer; }
    bool LinkUp(const std::wstring&, uint32_t*) override { return false; }
    void Log(const std::wstring&) override {}
    void Status(NicText text, int a, int) override { shown.push_back({text, a, L""}); }
    void Status(NicText text, const std::wstring& s) override { shown.push_back({text, 0, s}); }
    void AdapterName(const std::wstring&) override {}
    void Details(int, bool, const std::wstring&, const std::wstring&) override {}
    void Pause(uint32_t ms) override { paused += ms; }
    bool Stopping() override { return false; }

    int Count(NicText text) const {
        int n = 0;
        for (const Shown& s : shown) n += s.text == text;
        return n;
    }
};

class NetworkInNamespace : public ::testing::Test {
protected:
    void SetUp() override {
        if (Variable(L"QZ_NETNS_SHAPE") != L"pass")
            GTEST_SKIP() << "runs only inside the network namespace of tests/helpers/netns/run-in-netns.sh --shape pass";
        // The adapter list before any echo: the namespace's veth adapter and nothing else.
        const std::vector<NicAdapter> adapters = SystemNicNetwork::Get().Adapters(kNicPorts);
        ASSERT_EQ(1u, adapters.size()) << "the list holds adapters the test did not make: no echo is sent";
        const NicAdapter& a = adapters[0];
        ASSERT_EQ(Variable(L"QZ_NETNS_ADAPTER"), a.description);
        ASSERT_EQ(Variable(L"QZ_NETNS_MAC"), a.macText);
        ASSERT_EQ(6u, a.adapterType);
        ASSERT_EQ(std::vector<std::wstring>{L"192.0.2.2"}, a.addresses);
        ASSERT_EQ(std::vector<std::wstring>{L"255.255.255.0"}, a.masks);
        ASSERT_EQ(std::vector<std::wstring>{L"192.0.2.1"}, a.gateways);
        ASSERT_EQ(std::vector<std::wstring>{L"192.0.2.53"}, a.dnsServers);
        adapter = a;
    }
    NicAdapter adapter;
};

// Every address the test pings in the namespace, and the addresses it never sends to.
TEST_F(NetworkInNamespace, EchoAnswers) {
    struct Case {
        const wchar_t* target;
        uint32_t timeoutMs;
        int result;
        int received;  // replies counted
        int timedOut;  // requests that went unanswered
    };
    const Case cases[] = {
        {L"127.0.0.1", 5000, kPingAnswered, 4, 0},
        {L"192.0.2.1", 3000, kPingAnswered, 4, 0},    // the gateway, on the peer
        {L"192.0.2.2", 3000, kPingAnswered, 4, 0},    // the adapter's own address
        {L"192.0.2.53", 3000, kPingAnswered, 4, 0},   // the DNS server, on the peer
        {L"192.0.2.77", 300, kPingNoAnswer, 0, 4},    // in the subnet, held by nobody
        {L"0.0.0.0", 300, kPingAddressError, 0, 0},
        {L"255.255.255.255", 300, kPingAddressError, 0, 0},
        {L"", 300, kPingEmptyHost, 0, 0},
        // A name the namespace's DNS server cannot give: an address error, not an echo to 0.0.0.0.
        {L"no-such-host.invalid", 300, kPingAddressError, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        EXPECT_EQ(c.result, SystemNicNetwork::Get().Ping(host, c.target, c.timeoutMs)) << c.target;
        EXPECT_EQ(c.received, host.Count(NicText::Received)) << c.target;
        EXPECT_EQ(c.timedOut, host.Count(NicText::ReceiveTimedOut)) << c.target;
        EXPECT_EQ(c.result == kPingAddressError || c.result == kPingEmptyHost ? 1 : 0, host.Count(NicText::AddressError))
            << c.target;
        EXPECT_EQ(500u * c.received, host.paused) << c.target;
        for (const auto& s : host.shown) {
            if (s.text != NicText::Received) continue;
            EXPECT_GE(s.a, 20 + 44) << c.target;
        }
    }
}

// On the loopback path the socket receives each request before its reply: the request is shown
// as a packet of type 8 and skipped, and the reply that follows counts.
TEST_F(NetworkInNamespace, OwnRequestOnTheLoopbackIsSkipped) {
    RecordingHost host;
    ASSERT_EQ(kPingAnswered, SystemNicNetwork::Get().Ping(host, L"127.0.0.1", 5000));
    std::vector<std::pair<NicText, int>> seen;
    for (const auto& s : host.shown) seen.push_back({s.text, s.text == NicText::OtherType ? s.a : 0});
    const std::vector<std::pair<NicText, int>> expected(4, {NicText::OtherType, 8});
    std::vector<std::pair<NicText, int>> requests, replies;
    for (size_t i = 0; i < seen.size(); ++i) (i % 2 ? replies : requests).push_back(seen[i]);
    EXPECT_EQ(expected, requests);
    EXPECT_EQ((std::vector<std::pair<NicText, int>>(4, {NicText::Received, 0})), replies);
}

TEST_F(NetworkInNamespace, LinkStateOfTheAdapter) {
    uint32_t type = 0;
    EXPECT_TRUE(SystemNicNetwork::Get().LinkUp(adapter.macText, &type));
    EXPECT_EQ(6u, type);
    type = 99;
    EXPECT_FALSE(SystemNicNetwork::Get().LinkUp(L"00:00:5e:00:53:99", &type));
    EXPECT_EQ(99u, type);
    EXPECT_FALSE(SystemNicNetwork::Get().LinkUp(L"", &type));
}

// No pauses.
class QuickClock : public TestClock {
public:
    uint32_t Now() override { return ::GetTickCount(); }
    void Sleep(uint32_t) override {}
};

// The whole run through the dialog over the namespace's adapter: every check passes.
TEST_F(NetworkInNamespace, WholeRunPasses) {
    QuickClock quick;
    CStringArray log;
    BYTE ports[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    CTlan dlg;
    dlg.m_clock = &quick;
    dlg.m_pressShift = nullptr;
    dlg.m_pRunLog = &log;
    dlg.m_option = L"/a3";
    dlg.m_pPortResults = ports;
    EXPECT_EQ(0, dlg.DoModal());
    // The one port passed; the seven others are no ports of this machine: not tested.
    EXPECT_EQ((std::vector<BYTE>{0, 8, 8, 8, 8, 8, 8, 8}), std::vector<BYTE>(ports, ports + 8));
    std::vector<std::wstring> lines;
    for (const CString& l : log) lines.push_back(l.GetString());
    const std::vector<std::wstring> expected = {L"Start NIC test [/a3]",  L"  1 port found",
                                                L"  Run test qzveth0",     L"  Set External test",
                                                L"  ip:192.0.2.2 Gateway:192.0.2.1", L"  Internal test passed",
                                                L"  Link test Passed",     L"  Connect Gateway Passed",
                                                L"  IP was valid",         L"  Connect DNS passed",
                                                L"  Finish NIC test"};
    EXPECT_EQ(expected, lines);
}

}  // namespace
