// The network adapter test's dialog and its runner over recorded adapters and answers (no packet
// is sent here): its result, port codes, log lines and texts, the automatic close and OK, Esc, the
// close requests it refuses while it runs, and a window destroyed under its worker. Its echoes over
// a real raw socket run only in a network namespace of the test's own (network_namespace_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/nic_test.h"
#include "fw/handle.h"
#include "hwtests/tlan.h"
#include "itemtests_network.h"
#include "recorded_adapters.h"
#include "res_network.h"
#include "sysinfo/network.h"

namespace {

const UINT_PTR kWatchdog = 99;
const UINT_PTR kDriver = 98;

// No pauses.
class QuickClock : public TestClock {
public:
    uint32_t Now() override { return ::GetTickCount(); }
    void Sleep(uint32_t) override {}
};

NicAdapter Wired(const std::wstring& name, const std::wstring& address = L"192.168.1.20",
                 const std::wstring& gateway = L"192.168.1.1") {
    NicAdapter a;
    a.description = name;
    a.macText = L"00:1a:2b:3c:4d:5e";
    a.adapterType = 6;
    a.addresses = {address};
    a.masks = {L"255.255.255.0"};
    a.gateways = {gateway};
    a.dnsServers = {L"192.168.1.1"};
    return a;
}

// Recorded adapters and answers. A ping may be held until an event is set or the run stops.
class RecordedNetwork : public NicNetwork {
public:
    std::vector<NicAdapter> adapters;
    std::set<std::wstring> answering = {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20"};
    bool noRights = false;
    HANDLE hold = nullptr;         // set: the first ping waits for it
    bool holdUntilStopped = false;  // the first ping waits until the run stops
    std::atomic<int> pings{0};
    std::atomic<int> pingsAfterStop{0};
    std::atomic<bool> heldPingReturned{false};

    std::vector<NicAdapter> Adapters(int limit) override {
        std::vector<NicAdapter> v = adapters;
        if (v.size() > static_cast<size_t>(limit)) v.resize(static_cast<size_t>(limit));
        return v;
    }
    int Ping(NicTestHost& host, const std::wstring& target, uint32_t) override {
        if (host.Stopping()) ++pingsAfterStop;
        if (pings++ == 0) {
            if (hold) ::WaitForSingleObject(hold, 20000);
            if (holdUntilStopped) {
                for (int i = 0; i < 2000 && !host.Stopping(); ++i) ::Sleep(10);
                heldPingReturned = true;
                return kPingNoAnswer;
            }
        }
        if (const int early = PingHostCheck(target)) {
            host.Status(NicText::AddressError);
            return early;
        }
        if (noRights) {
            host.Status(NicText::NoRights);
            return kPingNoRights;
        }
        if (!answering.count(target)) {
            host.Status(NicText::ReceiveTimedOut);
            return kPingNoAnswer;
        }
        host.Status(NicText::Received, 44, 1);
        return kPingAnswered;
    }
    bool LinkUp(const std::wstring&, uint32_t* type) override {
        *type = 6;
        return true;
    }
};

struct Shown {
    std::wstring adapter, status, details;
    bool okEnabled = false;
};

// Looks at the window once the run is over, then presses OK (unless it ends by itself); messages
// posted as soon as it is up; a watchdog that ends it after 60 seconds.
class DrivenTlan : public CTlan {
public:
    QuickClock quick;
    bool pressOk = true;
    bool destroyWhileRunning = false;
    std::vector<MSG> early;
    std::vector<MSG> afterRun;
    HANDLE releaseAfterEarly = nullptr;

    bool okEnabledWhileRunning = true;
    bool sawRunning = false;
    Shown shown;
    bool looked = false;

    DrivenTlan() { m_clock = &quick; m_pressShift = nullptr; }

protected:
    BOOL OnInitDialog() override {
        BOOL r = CTlan::OnInitDialog();
        okEnabledWhileRunning = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
        sawRunning = Running();
        for (const MSG& m : early) ::PostMessageW(m_hWnd, m.message, m.wParam, m.lParam);
        if (releaseAfterEarly) ::PostMessageW(m_hWnd, WM_APP + 77, 0, 0);
        if (destroyWhileRunning) ::PostMessageW(m_hWnd, WM_APP + 78, 0, 0);
        SetTimer(kDriver, 20);
        SetTimer(kWatchdog, 60000);
        return r;
    }
    LRESULT OnRelease(WPARAM, LPARAM) {
        ::SetEvent(releaseAfterEarly);
        return 0;
    }
    LRESULT OnDestroyNow(WPARAM, LPARAM) {
        DestroyWindow();
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) {
            EndDialog(-7);
        } else if (id == kDriver && !Running() && !looked) {
            looked = true;
            Look();
            for (const MSG& m : afterRun) ::PostMessageW(m_hWnd, m.message, m.wParam, m.lParam);
            if (pressOk) ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    void Look() {
        CString text;
        GetDlgItemText(IDC_NIC_ADAPTER, text);
        shown.adapter = text.str();
        GetDlgItemText(IDC_NIC_STATUS, text);
        shown.status = text.str();
        GetDlgItemText(IDC_NIC_DETAILS, text);
        shown.details = text.str();
        shown.okEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DrivenTlan, CTlan)
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP + 77, OnRelease)
    ON_MESSAGE(WM_APP + 78, OnDestroyNow)
END_MESSAGE_MAP()

std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (const CString& l : log) lines.push_back(l.GetString());
    return lines;
}

std::vector<BYTE> Ports(const BYTE ports[8]) { return std::vector<BYTE>(ports, ports + 8); }

bool English() { return ::GetUserDefaultLCID() != 1041; }

const std::vector<std::wstring> kPassedPort = {
    L"  Set External test",     L"  ip:192.168.1.20 Gateway:192.168.1.1", L"  Internal test passed",
    L"  Link test Passed",      L"  Connect Gateway Passed",              L"  IP was valid",
    L"  Connect DNS passed"};

// One port tested and passed, one disabled: the codes reach the runner's bytes and the result is
// their OR; the window shows the last adapter tested, its last step and its details in the user's
// language.
TEST(NetworkTest, ResultPortsLogAndTextsInTheUsersLanguage) {
    RecordedNetwork network;
    network.adapters = {Wired(L"Intel(R) Ethernet Connection I219-LM"), Wired(L"Realtek PCIe GbE")};
    CStringArray log;
    BYTE ports[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    DrivenTlan dlg;
    dlg.m_network = &network;
    dlg.m_pRunLog = &log;
    dlg.m_option = L"/a30 /m0";
    dlg.m_pPortResults = ports;
    EXPECT_EQ(8, dlg.DoModal());
    EXPECT_EQ((std::vector<BYTE>{0, 8, 8, 8, 8, 8, 8, 8}), Ports(ports));  // ports 2 to 7: not tested
    std::vector<std::wstring> expected = {L"Start NIC test [/a30 /m0]", L"  2 port found",
                                          L"  Run test Intel(R) Ethernet Connection I219-LM"};
    expected.insert(expected.end(), kPassedPort.begin(), kPassedPort.end());
    expected.insert(expected.end(), {L"  Run test Realtek PCIe GbE", L"  Test disabled", L"  Finish NIC test"});
    EXPECT_EQ(expected, Lines(log));
    EXPECT_TRUE(dlg.sawRunning);
    EXPECT_FALSE(dlg.okEnabledWhileRunning);
    EXPECT_TRUE(dlg.shown.okEnabled);
    EXPECT_EQ(L"Intel(R) Ethernet Connection I219-LM", dlg.shown.adapter);
    const bool en = English();
    EXPECT_EQ(en ? L"DNS connection...Passed" : L"DNS接続テスト成功...", dlg.shown.status);
    EXPECT_EQ(std::wstring(en ? L"External Test\n\n" : L"外部接続テスト\n\n") +
                  L"DHCP Disable\nIP address : 192.168.1.20\nGateway : 192.168.1.1\n",
              dlg.shown.details);
}

// "/m0" and "/m1" decide over the runner's choice: the dialog waits for OK, or ends by itself
// (then OK is never needed). Esc after the run gives 3; Esc during the run is replaced by the
// run's result; Enter presses nothing.
TEST(NetworkTest, AutomaticCloseOkAndEsc) {
    const MSG esc{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    const MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    struct Case {
        const char* name;
        const wchar_t* option;
        int runnerAutoClose;
        bool pressOk;
        std::vector<MSG> early, afterRun;
        INT_PTR result;
    };
    const Case cases[] = {
        {"/m0 waits for OK", L"/a1 /m0", 1, true, {}, {}, 0},
        {"/m1 ends by itself", L"/a1 /m1", 0, false, {}, {}, 0},
        {"the runner's choice without /m", L"/a1", 1, false, {}, {}, 0},
        {"Esc after the run", L"/a1", 0, true, {}, {esc}, 3},
        // Had Enter pressed OK, the dialog would have ended with 0 before the Esc after it.
        {"Enter after the run presses nothing", L"/a1", 0, true, {}, {enter, esc}, 3},
        {"Esc during the run", L"/a1", 0, true, {esc, enter}, {}, 0},
    };
    for (const Case& c : cases) {
        RecordedNetwork network;
        network.adapters = {Wired(L"eth")};
        CStringArray log;
        BYTE ports[8] = {};
        DrivenTlan dlg;
        dlg.m_network = &network;
        dlg.m_pRunLog = &log;
        dlg.m_option = c.option;
        dlg.m_autoClose = c.runnerAutoClose;
        dlg.m_pPortResults = ports;
        dlg.pressOk = c.pressOk;
        dlg.early = c.early;
        dlg.afterRun = c.afterRun;
        EXPECT_EQ(c.result, dlg.DoModal()) << c.name;
        EXPECT_EQ(0, ports[0]) << c.name;
        ASSERT_FALSE(log.IsEmpty()) << c.name;
        EXPECT_EQ(L"  Finish NIC test", log[log.GetSize() - 1]) << c.name;
        const std::vector<std::wstring> lines = Lines(log);
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(), L"  Finish NIC test")) << c.name;
    }
}

// While the run goes on, nothing closes the window: Esc, Enter, Alt+F4, the system menu's Close,
// WM_CLOSE, IDCANCEL and OK all wait; the run's result decides in the end.
TEST(NetworkTest, WindowCannotCloseWhileTheRunGoes) {
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(release);
    RecordedNetwork network;
    network.adapters = {Wired(L"eth")};
    network.answering.erase(L"192.168.1.1");  // the gateway is silent: result 4
    network.hold = release.Get();
    CStringArray log;
    BYTE ports[8] = {};
    DrivenTlan dlg;
    dlg.m_network = &network;
    dlg.m_pRunLog = &log;
    dlg.m_option = L"/a3";
    dlg.m_pPortResults = ports;
    dlg.pressOk = false;
    const LPARAM altDown = 1 << 29;
    dlg.early = {
        MSG{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}},     MSG{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}},
        MSG{nullptr, WM_SYSKEYDOWN, VK_F4, altDown, 0, {}}, MSG{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}},
        MSG{nullptr, WM_CLOSE, 0, 0, 0, {}},               MSG{nullptr, WM_COMMAND, IDCANCEL, 0, 0, {}},
        MSG{nullptr, WM_COMMAND, IDOK, 0, 0, {}},
    };
    dlg.releaseAfterEarly = release.Get();
    EXPECT_EQ(4, dlg.DoModal());
    EXPECT_EQ(4, ports[0]);
    const std::vector<std::wstring> lines = Lines(log);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(L"  Connect Gateway Failed(0)", lines[lines.size() - 2]);
    EXPECT_EQ(L"  Finish NIC test", lines.back());
}

// A window destroyed from outside during the run stops its worker and waits for it: the held echo
// has returned before the dialog is gone, and no echo is asked for after the stop.
TEST(NetworkTest, DestroyedWindowWaitsForItsWorker) {
    RecordedNetwork network;
    network.adapters = {Wired(L"a"), Wired(L"b")};
    network.holdUntilStopped = true;
    CStringArray log;
    BYTE ports[8] = {};
    {
        DrivenTlan dlg;
        dlg.m_network = &network;
        dlg.m_pRunLog = &log;
        dlg.m_option = L"/a33";
        dlg.m_pPortResults = ports;
        dlg.destroyWhileRunning = true;
        EXPECT_EQ(-1, dlg.DoModal());
        EXPECT_TRUE(network.heldPingReturned.load());
        EXPECT_FALSE(dlg.Running());
    }
    EXPECT_EQ(1, network.pings.load());
    EXPECT_EQ(0, network.pingsAfterStop.load());
    EXPECT_EQ((std::vector<BYTE>(8, 8)), Ports(ports));  // no port was tested
}

// The runner: option, run log and port array to the dialog; ask_result 1 turns the automatic close
// off; the result and the port codes give the state and the sub-lights.
TEST(NetworkTest, RunnerStatesAndLights) {
    struct Case {
        const char* name;
        std::vector<NicAdapter> adapters;
        std::set<std::wstring> silent;
        bool noRights;
        const wchar_t* option;
        int askResult;
        int lightCount;
        int state;
        std::vector<int> lights;
    };
    const Case cases[] = {
        {"two ports pass", {Wired(L"a"), Wired(L"b")}, {}, false, L"/a33", 0, 2, ITEM_PASS, {1, 1}},
        {"a disabled port", {Wired(L"a")}, {}, false, L"/a0", 1, 1, ITEM_BREAK, {6}},
        {"a silent gateway, then a passed port", {Wired(L"a"), Wired(L"b")}, {L"192.168.1.1"}, false, L"/a31", 0, 2,
         ITEM_FAIL, {2, 1}},
        // A port counted at load whose adapter has gone by the run is not tested.
        {"one of two adapters gone", {Wired(L"a")}, {}, false, L"/a33", 0, 2, ITEM_PASS, {1, 6}},
        {"no adapter", {}, {}, false, L"/a3", 0, 1, ITEM_FAIL, {6}},
        {"no rights for the echo", {Wired(L"a")}, {}, true, L"/a3", 0, 1, ITEM_BREAK, {6}},
    };
    for (const Case& c : cases) {
        RecordedNetwork network;
        network.adapters = c.adapters;
        for (const std::wstring& s : c.silent) network.answering.erase(s);
        network.noRights = c.noRights;
        CStringArray log;
        CStaticBtn tile;
        tile.m_module = L"tLAN";
        tile.m_option = c.option;
        tile.m_askResult = c.askResult;
        tile.m_pRunLog = &log;
        tile.m_lightCount = c.lightCount;
        QuickClock quick;
        int autoClose = -1;
        const int state = RunNetworkTest(tile, [&](CTlan& dlg) {
            autoClose = dlg.m_autoClose;
            dlg.m_autoClose = 1;  // nobody here to press OK
            dlg.m_network = &network;
            dlg.m_clock = &quick;
        });
        EXPECT_EQ(c.state, state) << c.name;
        EXPECT_EQ(c.askResult == 1 ? 0 : 1, autoClose) << c.name;
        for (size_t k = 0; k < c.lights.size(); ++k) EXPECT_EQ(c.lights[k], tile.m_lights[k]) << c.name << " " << k;
        ASSERT_FALSE(log.IsEmpty()) << c.name;
        EXPECT_EQ(CString(L"Start NIC test [") + c.option + L"]", log[0]) << c.name;
        EXPECT_EQ(L"  Finish NIC test", log[log.GetSize() - 1]) << c.name;
    }
}

// The status line the worker leaves, seen in the window: the rights the echo lacks.
TEST(NetworkTest, NoRightsSaysSoInTheUsersLanguage) {
    RecordedNetwork network;
    network.adapters = {Wired(L"a")};
    network.noRights = true;
    CStringArray log;
    BYTE ports[8] = {};
    DrivenTlan dlg;
    dlg.m_network = &network;
    dlg.m_pRunLog = &log;
    dlg.m_option = L"/a1 /m0";
    dlg.m_pPortResults = ports;
    EXPECT_EQ(8, dlg.DoModal());
    EXPECT_EQ(8, ports[0]);
    EXPECT_EQ(English() ? L"Administrator rights are needed to test the network" : L"ネットワークテストには管理者権限が必要です",
              dlg.shown.status);
    EXPECT_EQ((std::vector<std::wstring>{L"Start NIC test [/a1 /m0]", L"  1 port found", L"  Run test a",
                                         L"  Set Internal test", L"  ip:192.168.1.20 Gateway:192.168.1.1",
                                         L"  No administrator rights for the echo", L"  Finish NIC test"}),
              Lines(log));
}

// Every text of the test in both languages, whatever the user interface's language.
TEST(NetworkTest, TextsInBothLanguages) {
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> texts = {
        {L"Adapter not found", L"アダプターが見つかりません。"},
        {L"Initializing adapter...", L"ネットワークアダプターを確認しています..."},
        {L"Internal loopback...", L"内部ループバックテスト..."},
        {L"Internal loopback...Passed", L"内部ループバックテスト...成功"},
        {L"Internal loopback...Failed %d", L"内部ループバックテスト...エラー %d"},
        {L"Link detection...", L"リンクアップ検出テスト..."},
        {L"Link test passed..", L"リンクアップを検出しました..."},
        {L"Link test failed..", L"リンクアップが検出できません..."},
        {L"Gateway connection[%s]...", L"ゲートウェイ接続テスト[%s]..."},
        {L"Gateway connection...Passed", L"ゲートウェイ接続テスト...成功"},
        {L"Gateway connection...Failed %d", L"ゲートウェイ接続テスト...エラー %d"},
        {L"Check IP Address...", L"IPアドレス有効性テスト..."},
        {L"IP address was valid", L"有効なIPアドレスです"},
        {L"Invalid IP address", L"無効なIPアドレスです"},
        {L"DNS connection...", L"DNS接続テスト..."},
        {L"DNS connection...Passed", L"DNS接続テスト成功..."},
        {L"DNS connection...Failed", L"DNS接続テスト失敗..."},
        {L"No network port found.", L"有効となるネットワークが見つかりません。"},
        {L"IP Address error\n", L"IPアドレスエラー\n"},
        {L"Open socket failed: %d\n", L"ソケット開始失敗: %d\n"},
        {L"WSASocket() failed: %d\n", L"WSASocket() エラー: %d\n"},
        {L"Connection timeout: %d\n", L"接続タイムアウトエラー: %d\n"},
        {L"Transmit timeout: %d\n", L"送信タイムアウト: %d\n"},
        {L"Alloc error %d\n", L"メモリ確保失敗 %d\n"},
        {L"Request timeout(1)", L"リクエストタイムアウト(1)"},
        {L"Request timeout(2)", L"リクエストタイムアウト(2)"},
        {L"wrong data recieved %s\n", L"受信データが異常です %s\n"},
        {L"[%d] recieved\n", L"[%d] を受信しました\n"},
        {L"Recieved test dsataL: %d bytes : Response: %d msec. ", L"テストデータ受信  %d バイト : レスポンス: %dミリ秒 "},
        {L"someone else's packet!\n", L"someone else's packet!\n"},
        {L"Administrator rights are needed to test the network", L"ネットワークテストには管理者権限が必要です"},
        {L"Receive failed: %d\n", L"受信エラー: %d\n"},
        {L"Internal Test\n\n", L"内部テスト\n\n"},
        {L"Link Test\n\n", L"リンクアップテスト\n\n"},
        {L"External Test\n\n", L"外部接続テスト\n\n"},
        {L"Cancel test\n\n", L"テストキャンセル\n\n"},
    };
    ASSERT_EQ(static_cast<size_t>(NicText::Count), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const NicText t = static_cast<NicText>(i);
        EXPECT_EQ(texts[i].first, CTlan::Text(t, false)) << i;
        EXPECT_EQ(texts[i].second, CTlan::Text(t, true)) << i;
    }
}

// The machine's adapter list (through IP Helper, here recorded) with recorded echoes and links.
class RecordedEchoes : public SystemNicNetwork {
public:
    std::set<std::wstring> answering = {L"127.0.0.1", L"192.168.1.1", L"192.168.1.20"};
    int Ping(NicTestHost&, const std::wstring& target, uint32_t) override {
        if (const int early = PingHostCheck(target)) return early;
        return answering.count(target) ? kPingAnswered : kPingNoAnswer;
    }
    bool LinkUp(const std::wstring&, uint32_t* type) override {
        *type = 6;
        return true;
    }
};

class ListedAdapters : public ::testing::Test {
protected:
    void SetUp() override {
        g_AdaptersInfoQuery = recorded::AdaptersInfo;
        g_PerAdapterInfoQuery = recorded::NoDnsServers;
    }
    void TearDown() override {
        g_AdaptersInfoQuery = ::GetAdaptersInfo;
        g_PerAdapterInfoQuery = ::GetPerAdapterInfo;
        recorded::g_adapters.clear();
    }
};

// Detection and the test read the same adapter records with the same filter: every wired port the
// tile counts at load is tested, also beyond the eighth record, and its sub-light shows its own
// result; a port whose adapter is gone by the run is not tested.
TEST_F(ListedAdapters, TheTestExaminesEveryPortDetectionCounted) {
    using recorded::Adapter;
    const Adapter passing{"QZLAB Ethernet A", MIB_IF_TYPE_ETHERNET, "192.168.1.20", "192.168.1.1"};
    // On a subnet of its own, without gateway: its external checks fail.
    const Adapter failing{"QZLAB Ethernet B", MIB_IF_TYPE_ETHERNET, "198.51.100.2", "0.0.0.0"};
    std::vector<Adapter> virtuals;
    for (int i = 0; i < 7; ++i) virtuals.push_back({"Virtual" + std::to_string(i), MIB_IF_TYPE_ETHERNET});
    auto with = [&](std::vector<Adapter> list, std::initializer_list<Adapter> more) {
        list.insert(list.end(), more);
        return list;
    };
    struct Case {
        const char* name;
        std::vector<Adapter> atLoad, atRun;
        int state;
        std::vector<int> lights;
        std::vector<std::wstring> tested;
    };
    const Case cases[] = {
        {"two ports after seven virtual adapters", with(virtuals, {passing, failing}),
         with(virtuals, {passing, failing}), ITEM_FAIL, {LIGHT_PASS, LIGHT_FAIL},
         {L"QZLAB Ethernet A", L"QZLAB Ethernet B"}},
        {"two ports, the second gone by the run", with(virtuals, {passing, failing}), with(virtuals, {passing}),
         ITEM_PASS, {LIGHT_PASS, LIGHT_NOT_TESTED}, {L"QZLAB Ethernet A"}},
    };
    for (const Case& c : cases) {
        recorded::g_adapters = c.atLoad;
        CStringArray log;
        CStaticBtn tile;
        tile.m_type = L"tLAN";
        tile.m_module = L"tLAN";
        tile.m_option = L"/a33";
        tile.m_state = ITEM_SELECTED;
        tile.m_selectState = ITEM_SELECTED;
        tile.m_pRunLog = &log;
        tile.DetectItem();
        CString ports;
        ports.LoadString(294);
        CString twoPorts;
        twoPorts.Format(ports, 2);
        EXPECT_STREQ(twoPorts.GetString(), tile.m_detail.GetString()) << c.name;
        ASSERT_EQ(2, tile.m_lightCount) << c.name;

        recorded::g_adapters = c.atRun;
        RecordedEchoes network;
        QuickClock quick;
        const int state = RunNetworkTest(tile, [&](CTlan& dlg) {
            dlg.m_network = &network;
            dlg.m_clock = &quick;
        });
        EXPECT_EQ(c.state, state) << c.name;
        EXPECT_EQ(c.lights, std::vector<int>(tile.m_lights, tile.m_lights + 2)) << c.name;
        std::vector<std::wstring> tested;
        for (const CString& line : log)
            if (line.Find(L"  Run test QZLAB") == 0) tested.push_back(line.Mid(11).str());
        EXPECT_EQ(c.tested, tested) << c.name;
    }
}

}  // namespace
