// The network test's rules and its run over adapters given by a fake host: which ports it tests,
// which checks each mode runs, the codes, the log lines and the echoes it asks for. No packet is
// sent here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/nic_test.h"

namespace {

using Lines = std::vector<std::wstring>;

// Builds an Ethernet adapter (type 6) with one address, mask and gateway. An empty gateway leaves
// the gateway list empty, and an empty dns list leaves the adapter with no DNS server.
NicAdapter Wired(const std::wstring& name, const std::wstring& address = L"192.168.1.20",
                 const std::wstring& gateway = L"192.168.1.1", const std::vector<std::wstring>& dns = {L"192.168.1.1"},
                 const std::wstring& mask = L"255.255.255.0") {
    NicAdapter a;
    a.description = name;
    // The MAC text differs only by the name's length mod 10, so names of different lengths get
    // different texts. FakeHost::linkDown is keyed on this text.
    a.macText = L"00:1a:2b:3c:4d:" + std::to_wstring(name.size() % 10) + L"e";
    a.adapterType = 6;
    a.addresses = {address};
    a.masks = {mask};
    if (!gateway.empty()) a.gateways = {gateway};
    a.dnsServers = dns;
    return a;
}

// Answers from fixed tables and records every call, so the tests can compare the log, the echoes
// asked for, the statuses and the adapter names with what they expect.
class FakeHost : public NicTestHost {
public:
    std::vector<NicAdapter> adapters;
    // The default gateway and address of Wired answer, as does loopback. A default adapter
    // therefore passes every echo, its DNS server being the gateway too.
    std::set<std::wstring> answering = {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20"};
    std::set<std::wstring> linkDown;  // MAC texts
    uint32_t ifType = 6;
    bool noRights = false;
    // Stays -1 until the run asks for adapters, then holds the limit it asked with.
    int limitAsked = -1;

    Lines log;
    std::vector<std::pair<std::wstring, uint32_t>> pings;
    std::vector<NicText> statuses;
    std::vector<std::wstring> names;
    uint64_t paused = 0;

    // Returns at most limit records, so adapters past the limit never reach the run.
    std::vector<NicAdapter> Adapters(int limit) override {
        limitAsked = limit;
        std::vector<NicAdapter> v = adapters;
        if (v.size() > static_cast<size_t>(limit)) v.resize(static_cast<size_t>(limit));
        return v;
    }
    // Records each call first, so refused hosts still appear in pings. PingHostCheck's code comes
    // first, then missing rights, then the answering set.
    int Ping(const std::wstring& host, uint32_t timeoutMs) override {
        pings.push_back({host, timeoutMs});
        if (int early = PingHostCheck(host)) return early;
        if (noRights) return kPingNoRights;
        return answering.count(host) ? kPingAnswered : kPingNoAnswer;
    }
    bool LinkUp(const std::wstring& mac, uint32_t* type) override {
        *type = ifType;
        return linkDown.count(mac) == 0;
    }
    void Log(const std::wstring& line) override { log.push_back(line); }
    // Both Status overloads keep only the text, dropping the numbers or string passed with it.
    void Status(NicText text, int, int) override { statuses.push_back(text); }
    void Status(NicText text, const std::wstring&) override { statuses.push_back(text); }
    void AdapterName(const std::wstring& d) override { names.push_back(d); }
    void Details(int, bool, const std::wstring&, const std::wstring&) override {}
    // Pauses are summed, not waited, so the tests run at once and can check the total.
    void Pause(uint32_t ms) override { paused += ms; }
    // Never asks the run to stop; LeavesWhenTheWindowGoes overrides this.
    bool Stopping() override { return false; }

    std::vector<std::wstring> PingedHosts() const {
        std::vector<std::wstring> v;
        for (const auto& p : pings) v.push_back(p.first);
        return v;
    }
};

struct Outcome {
    int result;
    std::vector<uint8_t> ports;
};

Outcome RunWith(FakeHost& host, const std::wstring& option) {
    // Only the parsed modes reach the run; autoClose plays no part here.
    const NicOptions o = ParseNicOptions(option);
    uint8_t ports[kNicPorts];
    // 0xEE is no code the run writes, so a slot left at 0xEE would show the run did not mark it.
    for (uint8_t& p : ports) p = 0xEE;  // the run marks them all untested first
    Outcome r;
    r.result = RunNicTest(o.modes, host, ports);
    r.ports.assign(ports, ports + kNicPorts);
    return r;
}

// The codes of the ports tested, from port 0; the ports after them stay untested (8).
std::vector<uint8_t> Ports(std::initializer_list<uint8_t> tested) {
    // Padding with kPortNotTested means Ports({}) expects no port tested at all.
    std::vector<uint8_t> v(tested);
    v.resize(kNicPorts, kPortNotTested);
    return v;
}

const Lines kPassedExternal = {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed",
                               L"  IP was valid", L"  Connect DNS passed"};

Lines PortLog(const std::wstring& name, const std::wstring& modeLine, const std::wstring& ip,
              const std::wstring& gateway, const Lines& checks) {
    // A tested port's log opens with its name, its mode line, and its first address and gateway,
    // before the check lines.
    Lines l = {L"  Run test " + name, modeLine, L"  ip:" + ip + L" Gateway:" + gateway};
    l.insert(l.end(), checks.begin(), checks.end());
    return l;
}

TEST(NicOptions, TokensByHowTheyBegin) {
    struct Case {
        const wchar_t* option;
        int autoClose;
        std::vector<int> modes;
    };
    // Tokens are split at blanks, and only those starting with a lower-case "/a" or "/m" count.
    // Each character after "/a" sets the next port's mode, up to kNicPorts of them: a digit gives
    // its value and anything else 0. So "/a-3" disables port 0 and gives port 1 mode 3. The digit
    // after "/m" becomes autoClose, which stays -1 without one. A later token of the same kind
    // wins.
    const Case cases[] = {
        {L"", -1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {L"/a1 /m0", 0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {L"/m1 /a3322", 1, {3, 3, 2, 2, 0, 0, 0, 0}},
        {L"/a123456789", -1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {L"/a3x2 /m0x", 0, {3, 0, 2, 0, 0, 0, 0, 0}},  // a character that is no digit: disabled
        {L"/a1 /a33", -1, {3, 3, 0, 0, 0, 0, 0, 0}},    // the later "/a" stands
        {L"/A3 m1 a3 /M0", -1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {L"  /a2   /m1  ", 1, {2, 0, 0, 0, 0, 0, 0, 0}},
        {L"/m0 /m1", 1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {L"/a", -1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {L"/a-3", -1, {0, 3, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const NicOptions o = ParseNicOptions(c.option);
        EXPECT_EQ(c.autoClose, o.autoClose) << c.option;
        EXPECT_EQ(c.modes, std::vector<int>(o.modes, o.modes + kNicPorts)) << c.option;
    }
}

TEST(NicRules, ModeLinesTitlesAndSkips) {
    EXPECT_EQ(L"  Test disabled", NicModeLogLine(0));
    EXPECT_EQ(L"  Set Internal test", NicModeLogLine(1));
    EXPECT_EQ(L"  Set Link test", NicModeLogLine(2));
    EXPECT_EQ(L"  Set External test", NicModeLogLine(3));
    // Every mode from 4 to 9 is logged as a cancel and takes the cancel title.
    for (int m = 4; m <= 9; ++m) {
        EXPECT_EQ(L"  Cansel test", NicModeLogLine(m));
        EXPECT_EQ(NicText::TitleCancel, NicModeTitle(m));
    }
    EXPECT_EQ(NicText::TitleInternal, NicModeTitle(1));
    EXPECT_EQ(NicText::TitleLink, NicModeTitle(2));
    EXPECT_EQ(NicText::TitleExternal, NicModeTitle(3));

    // The interface type is checked before the name, "Virtual" before "Bluetooth", and the words
    // match case-sensitively.
    EXPECT_EQ(NicSkip::None, NicAdapterSkip(6, L"Intel(R) Ethernet Connection I219-LM"));
    EXPECT_EQ(NicSkip::NotEthernet, NicAdapterSkip(71, L"Intel(R) Wi-Fi 6 AX201"));
    EXPECT_EQ(NicSkip::NotEthernet, NicAdapterSkip(71, L"Virtual Wi-Fi"));  // the type is tested first
    EXPECT_EQ(NicSkip::Virtual, NicAdapterSkip(6, L"Hyper-V Virtual Ethernet Adapter"));
    EXPECT_EQ(NicSkip::Virtual, NicAdapterSkip(6, L"Virtual Bluetooth Ethernet"));
    EXPECT_EQ(NicSkip::Bluetooth, NicAdapterSkip(6, L"Bluetooth Device (Personal Area Network)"));
    EXPECT_EQ(NicSkip::None, NicAdapterSkip(6, L"virtual bluetooth"));  // case-sensitive
}

TEST(NicRules, SplitIpAlwaysSetsItsOutputs) {
    struct Case {
        const wchar_t* text;
        bool wellFormed;
        int parts[4];
    };
    const Case cases[] = {
        {L"192.168.1.20", true, {192, 168, 1, 20}},
        {L"0.0.0.0", true, {0, 0, 0, 0}},
        {L"255.255.255.255", true, {255, 255, 255, 255}},
        {L"", false, {0, 0, 0, 0}},
        {L"10.1", false, {10, 1, 0, 0}},
        {L"1.2.3.4.5", false, {1, 2, 3, 4}},
        {L"256.1.1.1", false, {256, 1, 1, 1}},
        {L"12a.1.1.1", false, {12, 1, 1, 1}},
        {L" 1.2.3.4", false, {1, 2, 3, 4}},
        {L"1..3.4", false, {1, 0, 3, 4}},
        {L"fe80::1", false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Prefilled with -7 so an unwritten part would show: every case writes all four outputs,
        // with 0 where no number was read.
        int p[4] = {-7, -7, -7, -7};
        EXPECT_EQ(c.wellFormed, SplitIp(c.text, &p[0], &p[1], &p[2], &p[3])) << c.text;
        EXPECT_EQ(std::vector<int>(c.parts, c.parts + 4), std::vector<int>(p, p + 4)) << c.text;
    }
}

TEST(NicRules, SubnetFromTheAdaptersOwnMask) {
    struct Case {
        const wchar_t *address, *gateway, *mask;
        bool same;
    };
    const Case cases[] = {
        {L"192.168.1.20", L"192.168.1.1", L"255.255.255.0", true},
        {L"192.168.1.20", L"192.168.2.1", L"255.255.255.0", false},
        // Masks other than /24: the first three numbers alone would decide wrongly.
        {L"10.1.2.3", L"10.1.9.1", L"255.255.0.0", true},
        {L"192.168.0.5", L"192.168.1.1", L"255.255.254.0", true},
        {L"192.168.1.130", L"192.168.1.1", L"255.255.255.128", false},
        {L"192.168.1.20", L"", L"255.255.255.0", false},
        {L"192.168.1.20", L"192.168.1.1", L"", false},
        {L"", L"192.168.1.1", L"255.255.255.0", false},
        {L"192.168.1.999", L"192.168.1.1", L"255.255.255.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, SameSubnet(c.address, c.gateway, c.mask)) << c.address << " " << c.gateway << " " << c.mask;
}

TEST(NicRules, HostsThatAreNoTarget) {
    EXPECT_EQ(kPingEmptyHost, PingHostCheck(L""));
    EXPECT_EQ(kPingAddressError, PingHostCheck(L"0.0.0.0"));
    EXPECT_EQ(kPingAddressError, PingHostCheck(L"255.255.255.255"));
    EXPECT_EQ(0, PingHostCheck(L"127.0.0.1"));
    EXPECT_EQ(0, PingHostCheck(L"0.0.0.0 "));  // exact texts only; the echo resolves the rest
}

TEST(NicRun, EveryCheckOfAnExternalPortPasses) {
    FakeHost host;
    host.adapters = {Wired(L"Intel(R) Ethernet Connection I219-LM")};
    // "/a3" puts port 0 in external mode, so every check runs and passes, leaving code 0.
    const Outcome r = RunWith(host, L"/a3");
    EXPECT_EQ(0, r.result);
    EXPECT_EQ(Ports({0}), r.ports);
    EXPECT_EQ(10, host.limitAsked);  // the adapter records that item detection reads
    Lines expected = {L"  1 port found"};
    const Lines port = PortLog(L"Intel(R) Ethernet Connection I219-LM", L"  Set External test", L"192.168.1.20",
                               L"192.168.1.1", kPassedExternal);
    expected.insert(expected.end(), port.begin(), port.end());
    EXPECT_EQ(expected, host.log);
    // The loopback echo waits 5000 ms and the others 3000 ms. The gateway is echoed first, then
    // the own address, then the DNS server, which here is the gateway again.
    const std::vector<std::pair<std::wstring, uint32_t>> pings = {
        {L"127.0.0.1", 5000}, {L"192.168.1.1", 3000}, {L"192.168.1.20", 3000}, {L"192.168.1.1", 3000}};
    EXPECT_EQ(pings, host.pings);
    const std::vector<NicText> statuses = {
        NicText::Initializing, NicText::Loopback,     NicText::LoopbackPassed, NicText::Link,
        NicText::LinkPassed,   NicText::Gateway,      NicText::GatewayPassed,  NicText::CheckAddress,
        NicText::AddressValid, NicText::Dns,          NicText::DnsPassed};
    EXPECT_EQ(statuses, host.statuses);
    EXPECT_EQ(std::vector<std::wstring>{L"Intel(R) Ethernet Connection I219-LM"}, host.names);
    // The fixed pauses that let each step be read.
    EXPECT_EQ(11200u, host.paused);
}

// One adapter, one row: the codes, the lines after the port's set-up and the echoes of each case.
TEST(NicRun, PortCases) {
    // linkDown marks this adapter's own MAC text down. result is both the run's result and port
    // 0's code: 0 passed, 1 loopback failed, 2 no link, 4 a later external check failed. pinged
    // lists the echoed hosts in order.
    struct Case {
        const char* name;
        std::wstring option;
        NicAdapter adapter;
        std::set<std::wstring> answering;
        bool linkDown;
        uint32_t ifType;
        int result;
        Lines checks;
        std::vector<std::wstring> pinged;
    };
    // Every host any row echoes answers here; the sets below each silence one of them.
    const std::set<std::wstring> all = {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20", L"192.168.1.53",
                                        L"10.1.9.1", L"10.1.2.3"};
    std::set<std::wstring> noLoopback = all;
    noLoopback.erase(L"127.0.0.1");
    std::set<std::wstring> noGateway = all;
    noGateway.erase(L"192.168.1.1");
    std::set<std::wstring> noOwn = all;
    noOwn.erase(L"192.168.1.20");
    // A link found down gives 2 even after a failed loopback, and a failed loopback with the link
    // up stops before the gateway. The bracketed number after "Connect Gateway Failed" differs
    // between a silent gateway and 0.0.0.0. Without a gateway there is no gateway echo, and the
    // own address is echoed only on a PPP interface (type 23). An address outside the gateway's
    // subnet is not echoed at all.
    const Case cases[] = {
        {"loopback only", L"/a1 /m0", Wired(L"eth"), all, false, 6, 0, {L"  Internal test passed"}, {L"127.0.0.1"}},
        {"loopback fails", L"/a1", Wired(L"eth"), noLoopback, false, 6, 1, {L"  Internal test Failed"}, {L"127.0.0.1"}},
        {"link test", L"/a2", Wired(L"eth"), all, false, 6, 0, {L"  Internal test passed", L"  Link test Passed"},
         {L"127.0.0.1"}},
        {"no link", L"/a2", Wired(L"eth"), all, true, 6, 2, {L"  Internal test passed", L"  Link test failed"},
         {L"127.0.0.1"}},
        {"no link replaces a failed loopback", L"/a3", Wired(L"eth"), noLoopback, true, 6, 2,
         {L"  Internal test Failed", L"  Link test failed"}, {L"127.0.0.1"}},
        {"loopback fails, link up: nothing further", L"/a3", Wired(L"eth"), noLoopback, false, 6, 1,
         {L"  Internal test Failed", L"  Link test Passed"}, {L"127.0.0.1"}},
        {"gateway silent", L"/a3", Wired(L"eth"), noGateway, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Failed(0)"},
         {L"127.0.0.1", L"192.168.1.1"}},
        {"gateway 0.0.0.0 is an address error", L"/a3", Wired(L"eth", L"192.168.1.20", L"0.0.0.0"), all, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Failed(4)"},
         {L"127.0.0.1", L"0.0.0.0"}},
        {"no gateway: no echo, and the address lies in no gateway's subnet", L"/a3",
         Wired(L"eth", L"192.168.1.20", L""), all, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  IP was Invalid"}, {L"127.0.0.1"}},
        {"no gateway on a PPP link", L"/a3", Wired(L"ppp", L"192.168.1.20", L"", {}), all, false, 23, 0,
         {L"  Internal test passed", L"  Link test Passed", L"  IP was valid"}, {L"127.0.0.1", L"192.168.1.20"}},
        {"address outside the gateway's subnet", L"/a3", Wired(L"eth", L"192.168.2.20"), all, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was Invalid"},
         {L"127.0.0.1", L"192.168.1.1"}},
        {"a /16 network", L"/a3", Wired(L"eth", L"10.1.2.3", L"10.1.9.1", {}, L"255.255.0.0"), all, false, 6, 0,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was valid"},
         {L"127.0.0.1", L"10.1.9.1", L"10.1.2.3"}},
        {"own address silent", L"/a3", Wired(L"eth"), noOwn, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was Invalid"},
         {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20"}},
        {"no DNS server passes", L"/a3", Wired(L"eth", L"192.168.1.20", L"192.168.1.1", {}), all, false, 6, 0,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was valid"},
         {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20"}},
        {"first DNS silent, second answers", L"/a3",
         Wired(L"eth", L"192.168.1.20", L"192.168.1.1", {L"192.168.1.99", L"192.168.1.53"}), all, false, 6, 4,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was valid",
          L"  Connect DNS failed", L"  Connect DNS passed"},
         {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20", L"192.168.1.99", L"192.168.1.53"}},
        {"first DNS answers, second silent", L"/a3",
         Wired(L"eth", L"192.168.1.20", L"192.168.1.1", {L"192.168.1.53", L"192.168.1.99"}), all, false, 6, 0,
         {L"  Internal test passed", L"  Link test Passed", L"  Connect Gateway Passed", L"  IP was valid",
          L"  Connect DNS passed", L"  Connect DNS passed"},
         {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20", L"192.168.1.53", L"192.168.1.99"}},
        {"a cancel mode runs the external checks", L"/a7", Wired(L"eth"), all, false, 6, 0, kPassedExternal,
         {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20", L"192.168.1.1"}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.adapters = {c.adapter};
        host.answering = c.answering;
        // Only this row's adapter is marked down, by its MAC text.
        if (c.linkDown) host.linkDown = {c.adapter.macText};
        host.ifType = c.ifType;
        const Outcome r = RunWith(host, c.option);
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(Ports({static_cast<uint8_t>(c.result)}), r.ports) << c.name;
        // The expected mode line comes from the parsed mode, so the "/a7" row expects the cancel
        // line while its checks are the external ones.
        const int mode = ParseNicOptions(c.option).modes[0];
        Lines expected = {L"  1 port found"};
        // An adapter without a gateway is logged with nothing after "Gateway:".
        const Lines port = PortLog(c.adapter.description, NicModeLogLine(mode), c.adapter.addresses[0],
                                   c.adapter.gateways.empty() ? L"" : c.adapter.gateways[0], c.checks);
        expected.insert(expected.end(), port.begin(), port.end());
        EXPECT_EQ(expected, host.log) << c.name;
        EXPECT_EQ(c.pinged, host.PingedHosts()) << c.name;
    }
}

TEST(NicRun, WhichAdaptersArePorts) {
    FakeHost host;
    NicAdapter wifi = Wired(L"Intel(R) Wi-Fi 6 AX201");
    // Type 71 makes the type check skip this adapter, whatever its name says.
    wifi.adapterType = 71;
    host.adapters = {wifi, Wired(L"Hyper-V Virtual Ethernet Adapter"), Wired(L"Bluetooth Device (PAN)"),
                     Wired(L"Realtek PCIe GbE"), Wired(L"Intel I219")};
    host.answering.erase(L"127.0.0.1");
    // "/a10" sets port 0 to mode 1 and port 1 to 0. Skipped adapters take no port, so Realtek
    // becomes port 0 and Intel I219 port 1; loopback is silenced, so port 0 fails with 1.
    const Outcome r = RunWith(host, L"/a10");
    // The first wired adapter is port 0 (loopback only, failed); the second port 1 is disabled.
    EXPECT_EQ(1 | 8, r.result);
    // The run's result is the bitwise or of the port codes: 1 | 8 = 9.
    EXPECT_EQ(Ports({1, 8}), r.ports);
    // The count line counts every record read, 5 here, not the wired ports. Each skipped adapter
    // logs only its reason.
    const Lines expected = {L"  5 port found",
                            L"  Run test Intel(R) Wi-Fi 6 AX201",
                            L"  Non ETHERNET",
                            L"  Run test Hyper-V Virtual Ethernet Adapter",
                            L"  Virturl port",
                            L"  Run test Bluetooth Device (PAN)",
                            L"  Bluetooth port",
                            L"  Run test Realtek PCIe GbE",
                            L"  Set Internal test",
                            L"  ip:192.168.1.20 Gateway:192.168.1.1",
                            L"  Internal test Failed",
                            L"  Run test Intel I219",
                            L"  Test disabled"};
    EXPECT_EQ(expected, host.log);
    // AdapterName is called only for ports whose checks run, not for skipped or disabled adapters.
    EXPECT_EQ(std::vector<std::wstring>{L"Realtek PCIe GbE"}, host.names);
}

TEST(NicRun, RunsWithoutPorts) {
    struct Case {
        const char* name;
        std::vector<NicAdapter> adapters;
        std::wstring option;
        int result;
        std::vector<uint8_t> ports;
        Lines log;
        std::vector<NicText> statuses;
    };
    NicAdapter wifi = Wired(L"Wi-Fi");
    wifi.adapterType = 71;
    std::vector<NicAdapter> ten;
    // Ten wired adapters: all ten records are counted, but only the first eight become ports.
    for (int i = 0; i < 10; ++i) ten.push_back(Wired(L"eth" + std::to_wstring(i)));
    Lines tenDisabled = {L"  10 port found"};
    for (int i = 0; i < 8; ++i) {
        tenDisabled.push_back(L"  Run test eth" + std::to_wstring(i));
        tenDisabled.push_back(L"  Test disabled");
    }
    // With no adapter, or none wired, the result is 1 with a status text and every port untested.
    // Disabled ports take code 8.
    const Case cases[] = {
        {"no adapter", {}, L"/a3", 1, Ports({}), {L"  NIC Not found"}, {NicText::AdapterNotFound}},
        {"no wired adapter", {wifi}, L"/a3", 1, Ports({}),
         {L"  1 port found", L"  Run test Wi-Fi", L"  Non ETHERNET", L"  No effective ports found"},
         {NicText::NoPort}},
        {"no /a: every port disabled", {Wired(L"a"), Wired(L"b")}, L"/m0", 8, Ports({8, 8}),
         {L"  2 port found", L"  Run test a", L"  Test disabled", L"  Run test b", L"  Test disabled"}, {}},
        {"ten wired adapters: the first eight", ten, L"", 8, Ports({8, 8, 8, 8, 8, 8, 8, 8}), tenDisabled, {}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.adapters = c.adapters;
        const Outcome r = RunWith(host, c.option);
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.ports, r.ports) << c.name;
        EXPECT_EQ(c.log, host.log) << c.name;
        EXPECT_EQ(c.statuses, host.statuses) << c.name;
        // None of these runs asks for a single echo.
        EXPECT_TRUE(host.pings.empty()) << c.name;
    }
}

// Item detection counts the wired ports among ten adapter records; the test examines the same
// records with the same filter, up to eight ports: adapters it skips take no port's place, and
// ports after the eighth record are tested too.
TEST(NicRun, PortsAmongTheRecordsDetectionReads) {
    struct Case {
        const char* name;
        int virtuals;  // adapters named Virtual before the wired ones
        int wired;
        Lines ran;     // the adapters tested, in order
        std::vector<uint8_t> ports;
        int result;
    };
    // Nine records, then exactly ten, then twelve records of which the first ten hold eight wired
    // adapters. In the last row the wired adapter is the eleventh record, so no port is found and
    // the result is 1.
    const Case cases[] = {
        // The second wired port is on a subnet of its own: its address check fails.
        {"seven virtual, two wired", 7, 2, {L"eth0", L"eth1"}, Ports({0, 4}), 4},
        {"eight virtual, two wired", 8, 2, {L"eth0", L"eth1"}, Ports({0, 4}), 4},
        {"two virtual, ten wired: eight ports", 2, 10,
         {L"eth0", L"eth1", L"eth2", L"eth3", L"eth4", L"eth5", L"eth6", L"eth7"}, Ports({0, 4, 4, 4, 4, 4, 4, 4}), 4},
        // Records after the tenth are not read, by detection neither.
        {"ten virtual, one wired", 10, 1, {}, Ports({}), 1},
    };
    for (const Case& c : cases) {
        FakeHost host;
        for (int i = 0; i < c.virtuals; ++i) host.adapters.push_back(Wired(L"Virtual" + std::to_wstring(i)));
        for (int i = 0; i < c.wired; ++i)
            host.adapters.push_back(i == 0 ? Wired(L"eth0") : Wired(L"eth" + std::to_wstring(i), L"198.51.100.2"));
        // Eight 3s put every port in external mode.
        const Outcome r = RunWith(host, L"/a33333333");
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.ports, r.ports) << c.name;
        EXPECT_EQ(c.ran, host.names) << c.name;
        // The count line shows the records read, never more than 10.
        const size_t records = host.adapters.size() < 10 ? host.adapters.size() : 10;
        ASSERT_FALSE(host.log.empty()) << c.name;
        EXPECT_EQ(L"  " + std::to_wstring(records) + L" port found", host.log[0]) << c.name;
    }
}

// A raw socket refused for lack of rights: each port ends untested (8) after its first echo, not
// as a failed check; a port after it is tried again and ends the same way.
TEST(NicRun, NoRightsForTheEchoLeavesThePortsUntested) {
    FakeHost host;
    host.noRights = true;
    host.adapters = {Wired(L"a"), Wired(L"b")};
    // "/a31" gives port 0 the external mode and port 1 the internal one; each stops after its
    // loopback echo.
    const Outcome r = RunWith(host, L"/a31");
    EXPECT_EQ(8, r.result);
    EXPECT_EQ(Ports({8, 8}), r.ports);
    const Lines expected = {L"  2 port found",
                            L"  Run test a",
                            L"  Set External test",
                            L"  ip:192.168.1.20 Gateway:192.168.1.1",
                            L"  No administrator rights for the echo",
                            L"  Run test b",
                            L"  Set Internal test",
                            L"  ip:192.168.1.20 Gateway:192.168.1.1",
                            L"  No administrator rights for the echo"};
    EXPECT_EQ(expected, host.log);
    // One echo per port, both to loopback, and nothing after either.
    EXPECT_EQ((std::vector<std::wstring>{L"127.0.0.1", L"127.0.0.1"}), host.PingedHosts());
}

// The window goes during the run: the run leaves at the next step without asking for more echoes.
TEST(NicRun, LeavesWhenTheWindowGoes) {
    class StoppingHost : public FakeHost {
    public:
        // Turns true once a single echo has been asked for.
        bool Stopping() override { return pings.size() >= 1; }
    } host;
    host.adapters = {Wired(L"a"), Wired(L"b")};
    const Outcome r = RunWith(host, L"/a33");
    // Only port 0's loopback echo is made. Port 0 keeps code 0, the later ports stay untested, and
    // the result is 0.
    EXPECT_EQ(1u, host.pings.size());
    EXPECT_EQ(Ports({0}), r.ports);
    EXPECT_EQ(0, r.result);
}

}  // namespace
