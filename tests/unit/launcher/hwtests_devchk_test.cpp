// The device test's dialog with the shipped bus-device module (over Wine's own devices, and over
// recorded device states through the module's test seam) and with stand-ins that lack a function
// or hold the scan; its runner, which loads the module from the program folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/appdir.h"
#include "hwtests/devchk.h"
#include "itemtests_audio_device.h"
#include "res_device.h"
#include "testkit/captions.h"

namespace {

const UINT_PTR kWatchdog = 99;
const UINT_PTR kDriver = 98;
const wchar_t kFixtureVariable[] = L"BUSRAKE_DEVICE_FIXTURE";

std::wstring ShippedModule() { return std::wstring(DIST_DIR) + L"\\module\\busrake64.dll"; }
std::wstring Standin(const wchar_t* name) { return std::wstring(BUSRAKE_STANDINS) + L"\\" + name; }
std::wstring Recorded(const wchar_t* name) { return std::wstring(FIXTURES_DIR) + L"\\busrake\\" + name; }

// The module's test seam for the length of a test: the recorded list it adds to the machine's.
class ScopedRecordedDevices {
public:
    explicit ScopedRecordedDevices(const std::wstring& path) {
        if (!path.empty()) ::SetEnvironmentVariableW(kFixtureVariable, path.c_str());
    }
    ~ScopedRecordedDevices() { ::SetEnvironmentVariableW(kFixtureVariable, nullptr); }
    ScopedRecordedDevices(const ScopedRecordedDevices&) = delete;
    ScopedRecordedDevices& operator=(const ScopedRecordedDevices&) = delete;
};

struct Row {
    std::wstring name;
    std::wstring condition;
    int image;
    bool operator==(const Row& o) const { return name == o.name && condition == o.condition && image == o.image; }
};
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << fw::Narrow(r.name.c_str()) << ", " << fw::Narrow(r.condition.c_str()) << ", " << r.image << "}";
}

// Presses OK once the scan has ended (unless it finishes by itself), notes what the window shows
// then, and ends itself after 60 seconds when nothing else ended it.
class DrivenDevchk : public Cdevchk {
public:
    bool pressOk = true;
    // Messages posted as soon as the window is up, while the scan still runs.
    std::vector<MSG> early;
    // Set when the early messages have been handled (to let a held scan go on).
    HANDLE afterEarly = nullptr;

    bool okEnabledWhileScanning = true;
    bool progressShownWhileScanning = false;
    bool sawScanning = false;
    std::vector<Row> rows;
    std::wstring status;
    bool progressHidden = false;
    bool okEnabled = false;
    int columnWidths[2] = {0, 0};
    DWORD listExtendedStyle = 0;
    std::vector<std::string> cut;

protected:
    BOOL OnInitDialog() override {
        m_progressStepMs = 10;
        BOOL r = Cdevchk::OnInitDialog();
        okEnabledWhileScanning = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
        progressShownWhileScanning = (::GetWindowLongW(::GetDlgItem(m_hWnd, IDC_DEVICE_PROGRESS), GWL_STYLE) & WS_VISIBLE) != 0;
        sawScanning = Scanning();
        for (const MSG& m : early) ::PostMessageW(m_hWnd, m.message, m.wParam, m.lParam);
        if (afterEarly) ::PostMessageW(m_hWnd, WM_APP + 77, 0, 0);
        SetTimer(kDriver, 20);
        SetTimer(kWatchdog, 60000);
        return r;
    }
    LRESULT OnAfterEarly(WPARAM, LPARAM) {
        ::SetEvent(afterEarly);
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) {
            EndDialog(-7);
        } else if (id == kDriver) {
            if (Scanning() || looked_) return;
            Look();
            if (pressOk) ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else {
            Cdevchk::OnTimer(id);
        }
    }
    LRESULT OnFinishing(WPARAM wp, LPARAM lp) {
        if (!looked_ && !Scanning()) Look();
        return Cdevchk::OnAutoFinish(wp, lp);
    }
    DECLARE_MESSAGE_MAP()

private:
    void Look() {
        looked_ = true;
        for (int i = 0; i < m_list.GetItemCount(); ++i) {
            LVITEMW item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            m_list.SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            rows.push_back({m_list.GetItemText(i, 0).GetString(), m_list.GetItemText(i, 1).GetString(), item.iImage});
        }
        CString text;
        GetDlgItemText(IDC_DEVICE_STATUS, text);
        status = text.GetString();
        progressHidden = !::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_DEVICE_PROGRESS));
        okEnabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK)) != FALSE;
        columnWidths[0] = m_list.GetColumnWidth(0);
        columnWidths[1] = m_list.GetColumnWidth(1);
        listExtendedStyle = m_list.GetExtendedStyle();
        cut = testkit::CutCaptions(m_hWnd);
    }
    bool looked_ = false;
};
BEGIN_MESSAGE_MAP(DrivenDevchk, Cdevchk)
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP + 77, OnAfterEarly)
    ON_MESSAGE(WM_APP + 2, OnFinishing)
END_MESSAGE_MAP()

std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (const CString& l : log) lines.push_back(l.GetString());
    return lines;
}

bool English() { return ::GetUserDefaultLCID() != 1041; }

const std::wstring kFinish = L"  Finish MB test";

// The counts and the option masks, over the shipped module.
struct MaskCase {
    const char* name;
    const wchar_t* recorded;  // none: Wine's own devices only
    const wchar_t* option;
    int autoFinish;
    INT_PTR result;
    int disabled, notInstalled, unknown;              // as shown
    int leftDisabled, leftNotInstalled, leftUnknown;  // after the mask
    bool eachLogged;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

const MaskCase kMaskCases[] = {
    {"Wine's devices: nothing to list", L"", L"", 0, 1, 0, 0, 0, 0, 0, 0, false},
    {"started devices only", L"none_listed.txt", L"", 1, 1, 0, 0, 0, 0, 0, 0, false},
    {"one disabled, /m2 masks it", L"one_disabled.txt", L"/m2", 0, 1, 1, 0, 0, 0, 0, 0, false},
    {"one disabled, /m1 does not", L"one_disabled.txt", L"/m1", 0, 2, 1, 0, 0, 1, 0, 0, false},
    {"one disabled, /m1 and a blank masks nothing", L"one_disabled.txt", L"/m1 ", 1, 2, 1, 0, 0, 1, 0, 0, false},
    {"one disabled, no option", L"one_disabled.txt", L"", 1, 2, 1, 0, 0, 1, 0, 0, false},
    {"each condition, no option", L"one_of_each.txt", L"", 1, 2, 1, 2, 2, 1, 2, 2, true},
    {"each condition, /m0", L"one_of_each.txt", L"/m0", 0, 1, 1, 2, 2, 0, 0, 0, true},
    {"each condition, /m3 leaves the disabled", L"one_of_each.txt", L"/m3", 1, 2, 1, 2, 2, 1, 0, 0, true},
    {"each condition, /m2 leaves the not installed", L"one_of_each.txt", L"/m2", 0, 2, 1, 2, 2, 0, 2, 0, true},
};

class DeviceTestMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DeviceTestMasks, CountsAndResult) {
    const MaskCase& c = GetParam();
    const std::vector<std::wstring> eachLog = {
        L"  Disabled [Intel(R) Ethernet Connection (4) I219-LM]",
        L"  Devinst failed:10 [USB Composite Device]",
        L"  Non installed [PCI Simple Communications Controller]",
        L"  Non installed [Generic Bluetooth Adapter]",
        L"  DevInfo failed:5 [Unknown device]",
    };
    ScopedRecordedDevices recorded(*c.recorded ? Recorded(c.recorded) : L"");
    CStringArray log;
    DrivenDevchk dlg;
    dlg.m_pRunLog = &log;
    dlg.m_option = c.option;
    dlg.m_autoFinish = c.autoFinish;
    dlg.m_modulePath = ShippedModule().c_str();
    dlg.pressOk = c.autoFinish == 0;
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(c.leftDisabled, dlg.m_disabledCount);
    EXPECT_EQ(c.leftNotInstalled, dlg.m_notInstalledCount);
    EXPECT_EQ(c.leftUnknown, dlg.m_unknownCount);
    std::vector<std::wstring> expected = {std::wstring(L"Start MB test (") + c.option + L")"};
    if (c.eachLogged) expected.insert(expected.end(), eachLog.begin(), eachLog.end());
    else if (c.disabled) expected.push_back(L"  Disabled [Intel(R) Ethernet Connection (4) I219-LM]");
    expected.push_back(kFinish);  // once, whether OK or the automatic finish ended it
    EXPECT_EQ(expected, Lines(log));
    if (English()) {
        wchar_t summary[128];
        swprintf(summary, 128, L"Disable:%d  Non installed:%d  Unknown:%d", c.disabled, c.notInstalled, c.unknown);
        EXPECT_EQ(summary, dlg.status);
    }
    EXPECT_TRUE(dlg.sawScanning);
    EXPECT_FALSE(dlg.okEnabledWhileScanning);
    EXPECT_TRUE(dlg.progressShownWhileScanning);
    EXPECT_TRUE(dlg.progressHidden);
    EXPECT_TRUE(dlg.okEnabled);
}

std::string CaseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceTestMasks, ::testing::ValuesIn(kMaskCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return CaseName(info.param.name); });

// Each device in its row with its icon and condition, in the user's language (this test runs in
// English and, through its own test entry, under LC_ALL=ja_JP.UTF-8).
TEST(DeviceTest, RowsAndSummaryInTheUsersLanguage) {
    ScopedRecordedDevices recorded(Recorded(L"one_of_each.txt"));
    DrivenDevchk dlg;
    dlg.m_modulePath = ShippedModule().c_str();
    EXPECT_EQ(2, dlg.DoModal());
    const bool en = English();
    const std::vector<Row> expected = {
        {L"Intel(R) Ethernet Connection (4) I219-LM", en ? L"Disable(22)" : L"無効(22)", 0},
        {L"USB Composite Device", en ? L"Unknown(10)" : L"不明(10)", 1},
        {L"PCI Simple Communications Controller", en ? L"Not installed(28)" : L"未インストール(28)", 2},
        {L"Generic Bluetooth Adapter", en ? L"Not installed(0)" : L"未インストール(0)", 3},
        {L"Unknown device", en ? L"Unknown(5-0)" : L"不明(5-0)", 4},
    };
    EXPECT_EQ(expected, dlg.rows);
    EXPECT_EQ(en ? L"Disable:1  Non installed:2  Unknown:2" : L"無効デバイス:1  未インストール:2  不明デバイス:2",
              dlg.status);
    // Two columns: name and condition.
    EXPECT_EQ(270, dlg.columnWidths[0]);
    EXPECT_EQ(150, dlg.columnWidths[1]);
    const DWORD styles = LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;
    EXPECT_EQ(styles, dlg.listExtendedStyle & styles);
}

// The summary and the window's other texts fit their places in the face actually selected, in
// either language; the test runs again where the suite's face is missing.
TEST(CaptionsFit, DeviceTestDialogLanguage) {
    ScopedRecordedDevices recorded(Recorded(L"one_of_each.txt"));
    DrivenDevchk dlg;
    dlg.m_modulePath = ShippedModule().c_str();
    EXPECT_EQ(2, dlg.DoModal());
    EXPECT_EQ(std::vector<std::string>(), dlg.cut);
}

// A scan that could not walk every device of the machine fails the test whatever the option masks
// (a device it never reached may have a problem), with a run-log line and a status that say why,
// in the user's language. The devices found before the failure are still shown. A walk that ends
// at the end of the list is no failure.
TEST(DeviceTest, AFailedScanFailsTheTestInTheUsersLanguage) {
    const bool en = English();
    const std::wstring disabled = L"Intel(R) Ethernet Connection (4) I219-LM";
    struct {
        const char* what;
        const wchar_t* recorded;
        const wchar_t* option;
        int autoFinish;
        INT_PTR result;
        std::vector<std::wstring> log;  // between the start and the end
        std::wstring status;
        std::vector<Row> rows;
    } cases[] = {
        {"the device set cannot be opened", L"scan_not_opened.txt", L"", 1, 2, {L"  Device scan failed(8)"},
         en ? L"Device scan failed(8)" : L"デバイスのスキャンに失敗しました(8)", {}},
        {"the device set cannot be opened, every count masked", L"scan_not_opened.txt", L"/m0", 0, 2,
         {L"  Device scan failed(8)"}, en ? L"Device scan failed(8)" : L"デバイスのスキャンに失敗しました(8)", {}},
        {"the walk fails, the disabled device masked", L"walk_fails.txt", L"/m2", 1, 2,
         {L"  Disabled [" + disabled + L"]", L"  Device scan failed(87)"},
         en ? L"Device scan failed(87)" : L"デバイスのスキャンに失敗しました(87)",
         {{disabled, en ? L"Disable(22)" : L"無効(22)", 0}}},
        {"the walk ends at the end of the list", L"walk_ends_early.txt", L"/m0", 0, 1, {},
         en ? L"Disable:0  Non installed:0  Unknown:0" : L"無効デバイス:0  未インストール:0  不明デバイス:0", {}},
    };
    for (const auto& c : cases) {
        ScopedRecordedDevices recorded(Recorded(c.recorded));
        CStringArray log;
        DrivenDevchk dlg;
        dlg.m_pRunLog = &log;
        dlg.m_option = c.option;
        dlg.m_autoFinish = c.autoFinish;
        dlg.pressOk = c.autoFinish == 0;
        dlg.m_modulePath = ShippedModule().c_str();
        EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
        EXPECT_EQ(c.result != 1, dlg.ScanFailed()) << c.what;
        std::vector<std::wstring> expected = {std::wstring(L"Start MB test (") + c.option + L")"};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        expected.push_back(kFinish);
        EXPECT_EQ(expected, Lines(log)) << c.what;
        EXPECT_EQ(c.status, dlg.status) << c.what;
        EXPECT_EQ(c.rows, dlg.rows) << c.what;
        EXPECT_TRUE(dlg.progressHidden) << c.what;
        EXPECT_TRUE(dlg.okEnabled) << c.what;
    }
}

// The runner fails the item of a scan that failed, whatever its option.
TEST(DeviceTest, RunnerFailsTheItemOfAFailedScan) {
    ScopedRecordedDevices recorded(Recorded(L"walk_fails.txt"));
    CStringArray log;
    CStaticBtn tile;
    tile.m_module = L"tMB";
    tile.m_option = L"/m0";
    tile.m_askResult = 0;
    tile.m_pRunLog = &log;
    EXPECT_EQ(ITEM_FAIL, RunDeviceTest(tile));
    ASSERT_EQ(4, log.GetSize());
    EXPECT_EQ(L"  Device scan failed(87)", std::wstring(log[2].GetString()));
}

// The module is missing or lacks a function: the scan does not run and the code says why.
TEST(DeviceTest, ModuleChecks) {
    struct {
        const char* name;
        std::wstring module;
        INT_PTR result;
        std::vector<std::wstring> log;
    } cases[] = {
        {"no module", Standin(L"no_such_module.dll"), 16, {L"  Load DLL error(126)"}},
        {"no RakeBusDevs", Standin(L"busrake_no_rake.dll"), 17, {L"  Load Func1 error"}},
        {"no RescanDevices", Standin(L"busrake_no_rescan.dll"), 18, {L"  Load Func2 error"}},
        {"no CleanupList", Standin(L"busrake_no_cleanup.dll"), 19, {L"  Load Func3 error"}},
        // A DLL with none of the three: the last code stands.
        {"none of them", L"C:\\windows\\system32\\version.dll", 19,
         {L"  Load Func1 error", L"  Load Func2 error", L"  Load Func3 error"}},
        {"the stand-in with all three", Standin(L"busrake_blocking.dll"), 2,
         {L"  Disabled [Standin device]", kFinish}},
    };
    for (const auto& c : cases) {
        CStringArray log;
        DrivenDevchk dlg;
        dlg.m_pRunLog = &log;
        dlg.m_modulePath = c.module.c_str();
        dlg.m_autoFinish = 1;
        dlg.pressOk = false;
        EXPECT_EQ(c.result, dlg.DoModal()) << c.name;
        std::vector<std::wstring> expected = {L"Start MB test ()"};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(expected, Lines(log)) << c.name;
    }
}

// While the module scans, nothing closes the window: Esc, Enter, Alt+F4, the system menu's Close,
// WM_CLOSE, IDCANCEL and OK all wait; the scan's result decides in the end.
TEST(DeviceTest, WindowCannotCloseWhileTheModuleScans) {
    const std::wstring name = L"busrake_standin_" + std::to_wstring(::GetCurrentProcessId());
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(release);
    CStringArray log;
    DrivenDevchk dlg;
    dlg.m_pRunLog = &log;
    dlg.m_modulePath = Standin(L"busrake_blocking.dll").c_str();
    dlg.m_option = L"/m2";  // the stand-in's disabled device is masked: a close taken would give 2
    dlg.m_autoFinish = 1;
    dlg.pressOk = false;
    const LPARAM altDown = 1 << 29;
    dlg.early = {
        MSG{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}},
        MSG{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}},
        MSG{nullptr, WM_SYSKEYDOWN, VK_MENU, altDown, 0, {}},
        MSG{nullptr, WM_SYSKEYDOWN, VK_F4, altDown, 0, {}},
        MSG{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}},
        MSG{nullptr, WM_CLOSE, 0, 0, 0, {}},
        MSG{nullptr, WM_COMMAND, IDCANCEL, 0, 0, {}},
        MSG{nullptr, WM_COMMAND, IDOK, 0, 0, {}},
        MSG{nullptr, WM_APP + 2, 0, 0, 0, {}},
    };
    dlg.afterEarly = release.Get();
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_EQ((std::vector<std::wstring>{L"Start MB test (/m2)", L"  Disabled [Standin device]", kFinish}), Lines(log));
}

// The runner: the module from module\ in the program folder by its full path (the tests' current
// folder is another), the option and the automatic finish from the item.
TEST(DeviceTest, RunnerLoadsTheModuleFromTheProgramFolder) {
    ASSERT_EQ(GetAppDirectory() + L"module\\busrake64.dll", Cdevchk::DefaultModulePath());
    ASSERT_TRUE(::PathFileExistsW(Cdevchk::DefaultModulePath()));
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_NE(GetAppDirectory(), CString(current) + L"\\");
    struct {
        const wchar_t* recorded;
        const wchar_t* option;
        int state;
    } cases[] = {
        {L"one_disabled.txt", L"/m2", ITEM_PASS},
        {L"one_disabled.txt", L"", ITEM_FAIL},
        {L"none_listed.txt", L"", ITEM_PASS},
    };
    for (const auto& c : cases) {
        ScopedRecordedDevices recorded(Recorded(c.recorded));
        CStringArray log;
        CStaticBtn tile;
        tile.m_module = L"tMB";
        tile.m_option = c.option;
        tile.m_askResult = 0;  // the dialog finishes by itself
        tile.m_pRunLog = &log;
        EXPECT_EQ(c.state, RunDeviceTest(tile)) << c.recorded << " " << c.option;
        ASSERT_FALSE(log.IsEmpty());
        EXPECT_EQ(CString(L"Start MB test (") + c.option + L")", log[0]);
        EXPECT_EQ(kFinish, log[log.GetSize() - 1].GetString());
    }
}

// The texts of the audio and device tests, as the string tables give them in each language.
TEST(HardwareTestTexts, StringTablesInTheUsersLanguage) {
    struct {
        UINT id;
        const wchar_t* english;
        const wchar_t* japanese;
    } cases[] = {
        {244, L"Audio test", L"サウンドテスト"},
        {245, L"Audio device not found", L"サウンドデバイスが見つかりません"},
        {246, L"No media file", L"メディアファイルが見つかりません"},
        {247, L"Are you sure to cancel the mute?", L"ミュートを解除しますか？"},
        {248, L"Yes", L"はい"},
        {249, L"No", L"いいえ"},
        {250, L"Can you hear the music?", L"音声は再生されていますか？"},
        {251, L"Scanning", L"スキャン中"},
        {252, L"Device name", L"デバイス名"},
        {253, L"Condition", L"状態"},
        {254, L"Disable(%d)", L"無効(%d)"},
        {255, L"Unknown(%d)", L"不明(%d)"},
        {256, L"Not installed(%d)", L"未インストール(%d)"},
        {257, L"Unknown(%d-%d)", L"不明(%d-%d)"},
        {258, L"Disable:%d  Non installed:%d  Unknown:%d", L"無効デバイス:%d  未インストール:%d  不明デバイス:%d"},
        {4510, L"Device scan failed(%d)", L"デバイスのスキャンに失敗しました(%d)"},
    };
    for (const auto& c : cases) {
        CString text;
        ASSERT_TRUE(text.LoadString(c.id)) << c.id;
        EXPECT_EQ(English() ? c.english : c.japanese, text) << c.id;
    }
}

}  // namespace
