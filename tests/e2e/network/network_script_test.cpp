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

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The text of a control of another process's window; false when the control does not answer
// (a window that goes while it is asked, as the first item's dialog does at its end).
bool ControlText(HWND window, int id, std::wstring* text) {
    HWND item = ::GetDlgItem(window, id);
    wchar_t buffer[256] = {};
    DWORD_PTR copied = 0;
    if (!item || !::SendMessageTimeoutW(item, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 10000,
                                        &copied))
        return false;
    *text = buffer;
    return ::IsWindow(item) != FALSE;
}

// A visible window of the launcher's that is a network test's dialog whose run is over and that
// has tested no adapter (its adapter line reads empty); null when there is none yet.
HWND IdleNetworkDialog(DWORD pid) {
    struct Args {
        DWORD pid;
        HWND found;
    } args{pid, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* a = reinterpret_cast<Args*>(lp);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner != a->pid || !::IsWindowVisible(h) || !::GetDlgItem(h, 1029)) return TRUE;
            std::wstring adapter;
            if (!::IsWindowEnabled(::GetDlgItem(h, IDOK)) || !ControlText(h, 1028, &adapter) || !adapter.empty())
                return TRUE;
            a->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&args));
    return args.found;
}

// The screen colour (0x00RRGGBB) in the middle of sub-light k of a tile (its lights are 15 x 5
// pixels at x 150, y 5 + 6k of the tile at the launcher's scale 1.0).
uint32_t LightColour(HWND tile, int k) {
    RECT r{};
    ::GetWindowRect(tile, &r);
    const RECT pixel{r.left + 157, r.top + 7 + 6 * k, r.left + 158, r.top + 8 + 6 * k};
    const e2e::Picture picture = e2e::CaptureScreen(pixel);
    return picture.pixels.empty() ? 0xFFFFFFFF : picture.pixels[0];
}

// Nine adapter records: seven named Virtual, then two wired ports, the first whose checks all
// pass, the second on a subnet of its own without gateway. Detection counts two ports, so the
// test examines both: the second fails, its sub-light is red, and the item fails. A second item
// whose ports are disabled waits for OK, so that the first item's tile can be looked at.
TEST(NetworkPorts, EveryPortDetectionCountedIsTested) {
    const std::string shape = Narrow(Variable(L"QZ_NETNS_SHAPE"));
    if (shape.empty()) GTEST_SKIP() << "runs only inside the network namespace of tests/helpers/netns/run-in-netns.sh";
    ASSERT_EQ("many", shape) << "the test runs in another namespace shape";

    // The adapters a program of this prefix sees, before anything is sent: the namespace's nine.
    const std::vector<std::string> names = Words(Narrow(Variable(L"QZ_NETNS_ADAPTERS")));
    const std::vector<std::string> macs = Words(Narrow(Variable(L"QZ_NETNS_MACS")));
    ASSERT_EQ(9u, names.size());
    ASSERT_EQ(names.size(), macs.size());
    const std::vector<Adapter> adapters = AdapterList();
    std::vector<std::string> seen, seenMacs;
    for (const Adapter& a : adapters) {
        seen.push_back(a.name);
        seenMacs.push_back(a.mac);
    }
    ASSERT_EQ(names, seen) << "adapters the test did not make, or not in the order it made them";
    ASSERT_EQ(macs, seenMacs);
    for (size_t i = 0; i < 7; ++i) ASSERT_EQ("0.0.0.0", adapters[i].address) << adapters[i].name;
    ASSERT_EQ("192.0.2.2", adapters[7].address);
    ASSERT_EQ("192.0.2.1", adapters[7].gateway);
    ASSERT_EQ("198.51.100.2", adapters[8].address);
    ASSERT_EQ("255.255.255.0", adapters[8].mask);
    ASSERT_EQ("0.0.0.0", adapters[8].gateway);

    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini", L"[COMMON]\r\nautorun=1\r\nautolog=1\r\nlogfile=ports.log\r\n"
                                   L"[ITEM00]\r\ncaption=Network\r\nselect=1\r\nmodule=tLAN\r\ntype=tLAN\r\n"
                                   L"option=/a33\r\nask_result=0\r\n"
                                   L"[ITEM01]\r\ncaption=Hold\r\nselect=1\r\nmodule=tLAN\r\ntype=tLAN\r\n"
                                   L"option=/a00\r\nask_result=1\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);

    // The second item's dialog has run over no port and waits for OK: the first item is over.
    HWND hold = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (hold = IdleNetworkDialog(p.Pid())) != nullptr; }, kWaitMs));
    HWND script = e2e::FindWindowWithControl(p, 8051, kWaitMs);
    ASSERT_NE(nullptr, script);
    HWND tile = ::GetDlgItem(script, 8000);
    ASSERT_NE(nullptr, tile);
    // Two sub-lights, the first port's green and the second's red, on the Fail tile's colour.
    const uint32_t kGreen = 0x00FF00, kRed = 0xFF0000, kFailTile = 0xC80000;
    const std::vector<uint32_t> expected = {kGreen, kRed, kFailTile};
    std::vector<uint32_t> lights;
    const bool drawn = e2e::WaitUntil(
        [&] {
            lights = {LightColour(tile, 0), LightColour(tile, 1), LightColour(tile, 2)};
            return lights == expected;
        },
        kWaitMs);
    EXPECT_TRUE(drawn) << std::hex << "sub-lights " << lights[0] << " " << lights[1] << ", beside them " << lights[2];
    ::PostMessageW(hold, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(hold); }, kWaitMs)) << "the second item's dialog stays";

    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }, kWaitMs))
        << "no result screen";
    const std::string detail = folder.Read(L"ports.log.detail");
    std::string lines = "Start NIC test [/a33]\r\n  9 port found\r\n";
    for (int k = 0; k < 7; ++k) lines += "  Run test Virtual" + std::to_string(k) + "\r\n  Virturl port\r\n";
    lines += "  Run test qzveth0\r\n  Set External test\r\n  ip:192.0.2.2 Gateway:192.0.2.1\r\n" PASSED_CHECKS
             "  Connect DNS passed\r\n"
             "  Run test qzveth2\r\n  Set External test\r\n  ip:198.51.100.2 Gateway:0.0.0.0\r\n"
             "  Internal test passed\r\n  Link test Passed\r\n  Connect Gateway Failed(4)\r\n"
             "  Finish NIC test\r\n";
    EXPECT_NE(std::string::npos, detail.find(lines)) << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nNetwork,Fail, tLAN\r\nHold,Break, tLAN\r\n"))
        << detail;
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
