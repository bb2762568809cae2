// The network adapter test's table of end-to-end rows: the launcher runs a script with one tLAN
// item inside a network namespace of the test's own (tests/helpers/netns/run-in-netns.sh, its
// shape in QZ_NETNS_SHAPE), and the detail file, the result row and the dialog show the outcome.
// Before the launcher starts, each row makes sure that the adapter list Wine gives is the
// namespace's veth adapter and nothing else (or nothing at all): no echo goes anywhere else.
#include <gtest/gtest.h>
#include <windows.h>

#include <iphlpapi.h>

#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 120000;

std::wstring Variable(const wchar_t* name) {
    wchar_t value[256] = {};
    DWORD n = ::GetEnvironmentVariableW(name, value, 256);
    return n > 0 && n < 256 ? std::wstring(value, n) : std::wstring();
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

struct Adapter {
    std::string name, mac, address, mask, gateway, dhcpServer;
    bool dhcp = false;
};

// The adapter list as IP Helper gives it to a program of this prefix.
std::vector<Adapter> AdapterList() {
    std::vector<Adapter> list;
    ULONG size = 0;
    if (::GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return list;
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (::GetAdaptersInfo(info, &size) != NO_ERROR) return list;
    for (const IP_ADAPTER_INFO* a = info; a; a = a->Next) {
        Adapter x;
        x.name = a->Description;
        for (UINT i = 0; i < a->AddressLength && i < 8; ++i) {
            char part[4];
            snprintf(part, sizeof(part), i ? ":%02x" : "%02x", a->Address[i]);
            x.mac += part;
        }
        x.address = a->IpAddressList.IpAddress.String;
        x.mask = a->IpAddressList.IpMask.String;
        x.gateway = a->GatewayList.IpAddress.String;
        x.dhcp = a->DhcpEnabled != 0;
        x.dhcpServer = a->DhcpServer.IpAddress.String;
        list.push_back(x);
    }
    return list;
}

struct Row {
    const char* name;
    const char* shape;
    const wchar_t* option;
    int askResult;
    const char* log;     // the test's lines in the detail file, after "Start NIC test [<option>]"
    const char* result;  // the item's result word
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

#define PASSED_CHECKS                                                                                       \
    "  Internal test passed\r\n  Link test Passed\r\n  Connect Gateway Passed\r\n  IP was valid\r\n"
#define PORT_SET_UP "  1 port found\r\n  Run test qzveth0\r\n  Set External test\r\n"

const Row kRows[] = {
    {"Pass", "pass", L"/a3", 1,
     PORT_SET_UP "  ip:192.0.2.2 Gateway:192.0.2.1\r\n" PASSED_CHECKS "  Connect DNS passed\r\n", "Pass"},
    {"SilentGateway", "silent-gateway", L"/a3", 0,
     PORT_SET_UP "  ip:192.0.2.2 Gateway:192.0.2.77\r\n  Internal test passed\r\n  Link test Passed\r\n"
                 "  Connect Gateway Failed(0)\r\n",
     "Fail"},
    {"NoLink", "no-link", L"/a3", 0,
     PORT_SET_UP "  ip:192.0.2.2 Gateway:0.0.0.0\r\n  Internal test passed\r\n  Link test failed\r\n", "Fail"},
    {"DnsFailure", "dns-fail", L"/a3", 0,
     PORT_SET_UP "  ip:192.0.2.2 Gateway:192.0.2.1\r\n" PASSED_CHECKS "  Connect DNS failed\r\n", "Fail"},
    {"DisabledPort", "pass", L"/a0", 0, "  1 port found\r\n  Run test qzveth0\r\n  Test disabled\r\n", "Break"},
    // No wired adapter: item detection leaves the item out of the run, which then has nothing to
    // test (the dialog's own "NIC Not found" is in the runner's tests).
    {"NoAdapter", "none", L"/a3", 0, "", "-"},
};

class NetworkScript : public ::testing::TestWithParam<Row> {};

TEST_P(NetworkScript, Row) {
    const Row& row = GetParam();
    const std::string shape = Narrow(Variable(L"QZ_NETNS_SHAPE"));
    if (shape.empty()) GTEST_SKIP() << "runs only inside the network namespace of tests/helpers/netns/run-in-netns.sh";
    ASSERT_EQ(row.shape, shape) << "the row runs in another namespace shape";

    // The adapters a program of this prefix sees, before anything is sent.
    const std::vector<Adapter> adapters = AdapterList();
    if (shape == "none") {
        ASSERT_TRUE(adapters.empty()) << "an adapter the test did not make: " << adapters[0].name;
    } else {
        ASSERT_EQ(1u, adapters.size()) << "adapters the test did not make";
        EXPECT_EQ("qzveth0", adapters[0].name);
        EXPECT_EQ(Narrow(Variable(L"QZ_NETNS_MAC")), adapters[0].mac);
        EXPECT_EQ("192.0.2.2", adapters[0].address);
        EXPECT_EQ("255.255.255.0", adapters[0].mask);
        ASSERT_EQ(Narrow(Variable(L"QZ_NETNS_GATEWAY")), adapters[0].gateway);
        std::cout << "Wine's adapter: DHCP " << (adapters[0].dhcp ? "enabled" : "disabled") << ", server \""
                  << adapters[0].dhcpServer << "\"\n";
    }

    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini", std::wstring(L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=network.log\r\n"
                                                L"[ITEM00]\r\ncaption=Network\r\nselect=1\r\nmodule=tLAN\r\ntype=tLAN\r\n"
                                                L"option=") +
                                       row.option + L"\r\nask_result=" + std::to_wstring(row.askResult) + L"\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);

    if (row.askResult == 1) {
        // The dialog waits for OK: what it shows once the run is over.
        HWND window = e2e::FindWindowWithControl(p, 1029, kWaitMs);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != FALSE; }, kWaitMs));
        const bool english = ::GetUserDefaultLCID() != 1041;
        EXPECT_EQ(L"qzveth0", e2e::ItemText(window, 1028));
        EXPECT_EQ(english ? L"DNS connection...Passed" : L"DNS接続テスト成功...", e2e::ItemText(window, 1029));
        // DHCP as Wine gives it for the namespace's adapter.
        EXPECT_EQ(std::wstring(english ? L"External Test\n\n" : L"外部接続テスト\n\n") +
                      (adapters[0].dhcp ? L"DHCP Enable\n" : L"DHCP Disable\n") +
                      L"IP address : 192.0.2.2\nGateway : 192.0.2.1\n",
                  e2e::ItemText(window, 1030));
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }, kWaitMs))
        << "no result screen";
    const std::string detail = folder.Read(L"network.log.detail");
    if (row.log[0] != '\0') {
        const std::string lines = "Start NIC test [" + Narrow(row.option) + "]\r\n" + row.log + "  Finish NIC test\r\n";
        EXPECT_NE(std::string::npos, detail.find(lines)) << detail;
    } else {
        EXPECT_EQ(std::string::npos, detail.find("Start NIC test")) << detail;
    }
    EXPECT_NE(std::string::npos, detail.find(std::string("=== Results ===\r\nNetwork,") + row.result + ", tLAN\r\n"))
        << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkScript, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
