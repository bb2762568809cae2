// A tile starts the stand-in tester through the shell, watches it and reads its result block.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fw/handle.h"
#include "itemtile.h"
#include "res_tile.h"
#include "sharemem.h"
#include "testkit/pump.h"
#include "testkit/tempdir.h"

namespace {

using testkit::PumpUntil;
using testkit::TempDir;

std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.rfind(L'\\') + 1);
}

std::wstring StandinPath() { return TestProgramFolder() + L"standin.exe"; }

// The script window's stand-in: it receives WM_ITEM_FINISHED and gives the test a tick of its own.
class TileHost : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> finished;
    std::function<void()> onTick;

    LRESULT OnItemFinished(WPARAM wp, LPARAM lp) {
        finished.emplace_back(wp, lp);
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        if (id == 5 && onTick) onTick();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TileHost, CWnd)
    ON_MESSAGE(WM_ITEM_FINISHED, OnItemFinished)
    ON_WM_TIMER()
END_MESSAGE_MAP()

std::wstring Hex(const std::vector<BYTE>& head) {
    std::wstring line;
    BYTE block[17] = {};
    for (size_t i = 0; i < head.size(); ++i) block[i] = head[i];
    wchar_t buf[8];
    for (BYTE b : block) {
        swprintf(buf, 8, L"%02x ", b);
        line += buf;
    }
    swprintf(buf, 8, L"[%x]", block[0] | (block[1] << 8));
    return line + buf;
}

const std::vector<BYTE> kMarker = {'Q', 'Z'};

class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        shareName = L"QZ_TEST_SHARE_tile_" + std::to_wstring(::GetCurrentProcessId());
        host.CreateEx(0, nullptr, L"tile host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW;
        ASSERT_TRUE(tile.CreateItem(L"Memory check", L"", style, 3, &host, 8003, &runState));
        tile.m_index = 3;
        tile.m_pRunLog = &runLog;
        tile.m_shareName = shareName.c_str();
        tile.m_clock = [this] { return now; };
        tile.m_startTick = now;
        tile.m_launchShow = 0;
        host.SetTimer(5, 100);
    }
    void TearDown() override { host.DestroyWindow(); }

    // Starts the stand-in tester with switches (its block named first).
    void StartStandin(const std::wstring& switches, const wchar_t* type, int askResult = 0) {
        tile.m_type = type;
        tile.m_askResult = askResult;
        tile.m_launchFile = StandinPath().c_str();
        tile.m_launchParams = (L"/r" + shareName + L" " + switches).c_str();
        tile.LaunchModule();
    }
    bool WaitFinished(DWORD ms = 30000) {
        return PumpUntil([this] { return !host.finished.empty(); }, ms);
    }
    std::vector<std::wstring> Log() const {
        std::vector<std::wstring> lines;
        for (int i = 0; i < runLog.GetSize(); ++i) lines.push_back(runLog[i].GetString());
        return lines;
    }
    // A handle of this test's own to the watched program.
    HANDLE Watched() const {
        HANDLE process = nullptr;
        HANDLE self = ::GetCurrentProcess();
        ::DuplicateHandle(self, tile.m_process.Get(), self, &process, SYNCHRONIZE, FALSE, 0);
        return process;
    }
    bool BlockExists() const {
        HANDLE h = ::OpenFileMappingW(FILE_MAP_READ, FALSE, shareName.c_str());
        if (h) ::CloseHandle(h);
        return h != nullptr;
    }
    // The tile is done with the item: one post with its index and state, nothing held any more.
    void ExpectFinishedAs(int state) {
        ASSERT_EQ(1u, host.finished.size());
        EXPECT_EQ(3u, host.finished[0].first);
        EXPECT_EQ(state, static_cast<int>(host.finished[0].second));
        EXPECT_EQ(state, tile.m_state);
        EXPECT_EQ(0, tile.m_watching);
        EXPECT_FALSE(tile.m_process);
        EXPECT_FALSE(tile.m_processes.Held());
        EXPECT_FALSE(tile.m_hShare);
        EXPECT_FALSE(BlockExists());
    }

    std::wstring shareName;
    int runState = RUN_RUNNING;
    DWORD now = 5000000;
    CStringArray runLog;
    TileHost host;
    CStaticBtn tile;
};

struct RunCase {
    const char* name;
    const wchar_t* switches;
    const wchar_t* type;
    int askResult;
    int lightCount;
    int state;
    DWORD exitCode;
    std::vector<BYTE> block;  // what the log's hex line shows
    std::vector<std::wstring> decodeLines;
    std::vector<int> lights;  // the first lightCount lights afterwards
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LaunchRun : public Launch, public ::testing::WithParamInterface<RunCase> {};

TEST_P(LaunchRun, EndsWithTheStateOfItsBlockAndExitCode) {
    const RunCase& c = GetParam();
    tile.m_lightsOn = 1;
    tile.m_lightCount = c.lightCount;
    for (int i = 0; i < c.lightCount; ++i) tile.m_lights[i] = LIGHT_NONE;
    StartStandin(c.switches, c.type, c.askResult);
    EXPECT_EQ(ITEM_RUNNING, tile.m_state);
    EXPECT_EQ(1, tile.m_watching);
    EXPECT_TRUE(BlockExists());
    ASSERT_TRUE(WaitFinished());
    ExpectFinishedAs(c.state);
    EXPECT_EQ(c.exitCode, tile.m_exitCode);
    std::vector<std::wstring> expected = {L"  End module", Hex(c.block)};
    expected.insert(expected.end(), c.decodeLines.begin(), c.decodeLines.end());
    EXPECT_EQ(expected, Log());
    for (int i = 0; i < c.lightCount; ++i)
        EXPECT_EQ(c.lights[static_cast<size_t>(i)], tile.m_lights[i]) << "light " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Standin, LaunchRun,
    ::testing::Values(
        RunCase{"MemoryPassed", L"/w1800", L"tMEMORY", 0, 0, ITEM_PASS, 0, {0x18, 0x00}, {L"  status 1:1:0"}, {}},
        RunCase{"ReadTestFailed", L"/w0900 /x0", L"tCPU", 0, 0, ITEM_FAIL, 0, {0x09, 0x00}, {L"  status 1:0:0"}, {}},
        RunCase{"TwoOfThreeDrives", L"/w18C700C7", L"tHDD", 0, 3, ITEM_PASS, 0, {0x18, 0xC7, 0x00, 0xC7},
                {L"  status 1:1:0", L"  Drv 0:PASS", L"  Drv 2:PASS"}, {LIGHT_PASS, LIGHT_NONE, LIGHT_PASS}},
        RunCase{"DriveCautionAndFileTestFailed", L"/w1917", L"tHDD", 0, 1, ITEM_PASS, 0, {0x19, 0x17},
                {L"  status 1:1:0", L"  Drv 0:FAIL"}, {LIGHT_FAIL}},
        RunCase{"Ports", L"/w18220300", L"tCOM", 0, 3, ITEM_PASS, 0, {0x18, 0x22, 0x03, 0x00}, {L"  status 1:1:0"},
                {LIGHT_FAIL, LIGHT_PASS, LIGHT_NONE}},
        RunCase{"WroteNothing", L"/x0", L"tHDD", 0, 2, ITEM_BREAK, 0, kMarker, {L"  status Break"},
                {LIGHT_NONE, LIGHT_NONE}},
        RunCase{"NoResultBit", L"/w1000", L"tCPU", 0, 0, ITEM_BREAK, 0, {0x10, 0x00}, {L"  status 0:1:0"}, {}},
        RunCase{"Crashed", L"/c", L"tCPU", 0, 0, ITEM_BREAK, 0xC0000005, kMarker, {L"  status Break"}, {}},
        RunCase{"ExternalExitZero", L"/x0", L"tEXT", 0, 0, ITEM_PASS, 0, kMarker, {L"  status Break"}, {}},
        RunCase{"ExternalExitOne", L"/w1800 /x1", L"tEXT", 0, 0, ITEM_FAIL, 1, {0x18, 0x00}, {L"  status 1:1:0"}, {}},
        RunCase{"AskResultTwoPassesAFailure", L"/w0900 /x4", L"tCPU", 2, 0, ITEM_PASS, 4, {0x09, 0x00},
                {L"  status 1:0:0"}, {}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// ask_result 1: the technician's answer decides, whatever the block says.
TEST_F(Launch, AskResultOneAsksWithTheCaption) {
    std::wstring asked;
    host.onTick = [&asked] {
        // The question is a window of this thread with the question's static.
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM lp) -> BOOL {
                if (!::IsWindowVisible(w) || !::GetDlgItem(w, IDC_PF_QUESTION)) return TRUE;
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (!found || !asked.empty()) return;
        wchar_t text[256] = {};
        ::GetDlgItemTextW(found, IDC_PF_QUESTION, text, 256);
        asked = text;
        ::PostMessageW(found, WM_COMMAND, MAKEWPARAM(8001, STN_CLICKED), 0);  // the problem button
    };
    StartStandin(L"/w1800", L"tMEMORY", 1);
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(L"Memory check", asked);
    ExpectFinishedAs(ITEM_FAIL);
}

// The item's time-out (through the tile's clock) breaks the whole run off; the program is
// stopped, and a stopped program ends as Break even when its exit code or ask_result would pass.
TEST_F(Launch, TimeoutBreaksTheRunAndEndsAsBreak) {
    tile.m_timeout = 1;
    StartStandin(L"/s120000", L"tEXT", 2);
    ASSERT_TRUE(PumpUntil([this] { return tile.m_ticks >= 1; }, 10000));
    EXPECT_EQ(RUN_RUNNING, runState);  // not a minute yet
    EXPECT_EQ(0, tile.m_elapsed);
    now += 60000;
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(RUN_BREAK_REQUESTED, runState);
    EXPECT_EQ(1, tile.m_elapsed);
    EXPECT_EQ(1, tile.m_stopped);
    ExpectFinishedAs(ITEM_BREAK);
    EXPECT_EQ((std::vector<std::wstring>{L"  End module", Hex(kMarker), L"  status Break"}), Log());
}

TEST_F(Launch, BreakStopsTheProgramAndEndsAsBreak) {
    StartStandin(L"/s120000", L"tEXT", 0);
    HANDLE process = Watched();
    ASSERT_NE(nullptr, process);
    runState = RUN_BREAK_REQUESTED;
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 0));  // it was stopped, not left running
    ::CloseHandle(process);
    ExpectFinishedAs(ITEM_BREAK);
}

// Exit code 259 reads as "still running": such a program is watched until Break.
TEST_F(Launch, ExitCode259CountsAsRunningUntilBreak) {
    StartStandin(L"/x259", L"tEXT", 0);
    HANDLE process = Watched();
    ASSERT_NE(nullptr, process);
    ASSERT_TRUE(PumpUntil([process] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 20000, process));
    ::CloseHandle(process);
    int ticks = tile.m_ticks;
    ASSERT_TRUE(PumpUntil([this, ticks] { return tile.m_ticks >= ticks + 2; }, 10000));
    EXPECT_TRUE(host.finished.empty());
    EXPECT_EQ(1, tile.m_watching);
    runState = RUN_BREAK_REQUESTED;
    ASSERT_TRUE(WaitFinished());
    ExpectFinishedAs(ITEM_BREAK);
}

// The tile's copy of the block is reset before each read: a read that fails cannot bring back
// the result of the item before.
TEST_F(Launch, FailedReadDoesNotRepeatThePreviousResult) {
    tile.m_result[0] = 0x18;
    tile.m_result[1] = 0x00;
    StartStandin(L"/w1800", L"tCPU", 0);
    tile.m_shareName = L"QZ_TEST_SHARE_no_such_block";
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ((std::vector<std::wstring>{L"  End module", Hex(kMarker), L"  status Break"}), Log());
    EXPECT_EQ(ITEM_BREAK, tile.m_state);
    tile.m_shareName = shareName.c_str();
}

TEST_F(Launch, MissingFileIsBreakAtOnce) {
    tile.m_launchFile = L"Z:\\no\\such\\program.exe";
    tile.LaunchModule();
    EXPECT_EQ(ITEM_BREAK, tile.m_state);
    ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
    ExpectFinishedAs(ITEM_BREAK);
    EXPECT_TRUE(Log().empty());
}

// The shell finds nothing to open the file with: a start failure, and no error box waits for a
// technician (the test would hang there).
TEST_F(Launch, FileWithoutProgramIsBreakWithoutAnErrorBox) {
    TempDir folder(L"tile unknown");
    tile.m_launchFile = folder.Write(L"result.qzunknown", L"nothing");
    tile.m_type = L"tEXT";
    tile.LaunchModule();
    ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
    ExpectFinishedAs(ITEM_BREAK);
}

// A registry file goes to the system's reg.exe with its full path in quotation marks.
TEST_F(Launch, RegistryFileIsImportedByRegExe) {
    const wchar_t* key = L"Software\\QZTileTest";
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key);
    std::wstring value = L"imported by " + std::to_wstring(::GetCurrentProcessId());
    TempDir folder(L"tile reg");
    CString file = folder.Write(L"set value.reg", L"Windows Registry Editor Version 5.00\r\n\r\n"
                                                       L"[HKEY_CURRENT_USER\\Software\\QZTileTest]\r\n"
                                                       L"\"Imported\"=\"" + value + L"\"\r\n\r\n");
    // Relative to the current folder, as a script names it.
    wchar_t old[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, old);
    ::SetCurrentDirectoryW(folder.path.str().c_str());
    tile.m_type = L"tEXT";
    tile.m_launchFile = L"set value.reg";
    tile.LaunchModule();
    ::SetCurrentDirectoryW(old);
    EXPECT_EQ(1, tile.m_reg);
    EXPECT_EQ(0, tile.m_inf);
    wchar_t system[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(0, _wcsicmp((std::wstring(system) + L"\\reg.exe").c_str(), tile.m_startPath));
    ASSERT_TRUE(WaitFinished(60000));
    ExpectFinishedAs(ITEM_PASS);
    EXPECT_EQ(0u, tile.m_exitCode);
    wchar_t data[128] = {};
    DWORD size = sizeof(data);
    LONG read = ::RegGetValueW(HKEY_CURRENT_USER, key, L"Imported", RRF_RT_REG_SZ, nullptr, data, &size);
    ASSERT_EQ(ERROR_SUCCESS, read);
    EXPECT_EQ(value, data);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

// A full path that does not fit MAX_PATH - 1 characters is refused, not cut to another name.
TEST_F(Launch, RegistryFileWithTooLongAPathIsRefused) {
    TempDir base(L"tile long");
    if (base.path.str().size() > 200) GTEST_SKIP() << "the temporary folder is too deep already";
    std::wstring deep = base.path.str() + std::wstring(240 - base.path.str().size(), L'd');
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    std::wstring name = L"a-registry-file-with-a-long-name.reg";
    std::wstring full = L"\\\\?\\" + deep + L"\\" + name;
    HANDLE h = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ::CloseHandle(h);
    wchar_t old[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, old);
    ASSERT_TRUE(::SetCurrentDirectoryW(deep.c_str()));
    bool seen = ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    tile.m_type = L"tEXT";
    tile.m_launchFile = name.c_str();
    tile.LaunchModule();
    ::SetCurrentDirectoryW(old);
    ::DeleteFileW(full.c_str());
    ::RemoveDirectoryW(deep.c_str());
    if (!seen) GTEST_SKIP() << "the file cannot be reached through its relative name here";
    EXPECT_EQ(L'\0', tile.m_startPath[0]);  // reg.exe was not even looked for
    ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
    ExpectFinishedAs(ITEM_BREAK);
}

// This system has no InfDefaultInstall.exe: a driver file cannot be installed.
TEST_F(Launch, DriverFileWithoutInfDefaultInstallIsBreak) {
    wchar_t system[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    std::wstring installer = std::wstring(system) + L"\\InfDefaultInstall.exe";
    if (::GetFileAttributesW(installer.c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "InfDefaultInstall.exe is here";
    TempDir folder(L"tile inf");
    tile.m_type = L"tEXT";
    tile.m_launchFile = folder.Write(L"driver.inf", L"[Version]\r\nSignature=\"$Windows NT$\"\r\n");
    tile.LaunchModule();
    EXPECT_EQ(1, tile.m_inf);
    EXPECT_EQ(0, _wcsicmp(installer.c_str(), tile.m_startPath));
    ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
    ExpectFinishedAs(ITEM_BREAK);
}

// A tile that goes while its program still runs stops the program and lets go of everything.
TEST_F(Launch, TileDestroyedWhileRunningStopsItsProgram) {
    StartStandin(L"/s120000", L"tCPU", 0);
    HANDLE process = Watched();
    ASSERT_NE(nullptr, process);
    tile.DestroyWindow();
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 10000));
    ::CloseHandle(process);
    EXPECT_EQ(0, tile.m_watching);
    EXPECT_FALSE(tile.m_process);
    EXPECT_FALSE(tile.m_processes.Held());
    EXPECT_FALSE(tile.m_hShare);
    EXPECT_FALSE(BlockExists());
    EXPECT_TRUE(host.finished.empty());
}

// A folder is no module: an item whose module names one ends as Break with "Load module %s error",
// and nothing is opened (the shell would show a folder window, which passed once it was closed).
TEST_F(Launch, FolderIsNoModule) {
    TempDir folder(L"tile folder");
    const std::wstring dir = folder.path.str().substr(0, folder.path.str().size() - 1);
    struct Case {
        const wchar_t* type;
        std::wstring module;
    } cases[] = {
        {L"tEXT", dir},
        {L"xtEXTy", folder.path.str()},
        {L"tCPU", dir},
        {L"tHDD", dir},
        {L"tEXT", L"system32"},  // a folder of a PATH folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.type).GetString() + std::string(" ") + CStringA(c.module.c_str()).GetString());
        host.finished.clear();
        runLog.RemoveAll();
        tile.m_state = ITEM_SELECTED;
        tile.m_type = c.type;
        tile.m_module = c.module.c_str();
        tile.m_lightCount = 1;
        tile.RunItem();
        ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
        ExpectFinishedAs(ITEM_BREAK);
        EXPECT_EQ(std::vector<std::wstring>{L"Load module " + c.module + L" error"}, Log());
    }
    // Nor is a folder started when it reaches the start directly.
    host.finished.clear();
    runLog.RemoveAll();
    tile.m_launchFile = dir.c_str();
    tile.LaunchModule();
    ASSERT_TRUE(PumpUntil([this] { return !host.finished.empty(); }, 5000));
    ExpectFinishedAs(ITEM_BREAK);
    EXPECT_TRUE(Log().empty());
}

// A program that starts another one and returns, or goes on: the other one ends with the item
// too, however the item ends, and before the item is reported over, so that nothing of it can
// write into the result block of the next item.
enum class ItemEnd { ByItself, Break, Timeout, TileDestroyed };
struct EndCase {
    const char* name;
    ItemEnd end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ChildOfTheProgram : public Launch, public ::testing::WithParamInterface<EndCase> {
protected:
    // Waits until the named event is set (the test's messages go on meanwhile).
    bool WaitSet(const fw::Handle& event) {
        return PumpUntil([&event] { return ::WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0; }, 30000,
                         event.Get());
    }
    // The process whose id a stand-in wrote into file; the test ends it when the launcher did not.
    fw::Handle OpenWritten(const std::wstring& file) {
        fw::Handle h(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        char text[32] = {};
        DWORD got = 0;
        if (h) ::ReadFile(h.Get(), text, sizeof(text) - 1, &got, nullptr);
        DWORD id = static_cast<DWORD>(strtoul(text, nullptr, 10));
        fw::Handle process(id ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id) : nullptr);
        HANDLE mine = nullptr;
        if (process && ::DuplicateHandle(::GetCurrentProcess(), process.Get(), ::GetCurrentProcess(), &mine, 0, FALSE,
                                         DUPLICATE_SAME_ACCESS))
            leftovers.emplace_back(mine);
        return process;
    }
    void TearDown() override {
        for (const auto& p : leftovers) ::TerminateProcess(p.Get(), 1);
        Launch::TearDown();
    }
    std::vector<fw::Handle> leftovers;
    std::wstring Tag(const wchar_t* what) const {
        return std::wstring(L"QZ_tile_") + what + L"_" + std::to_wstring(::GetCurrentProcessId());
    }
};

TEST_P(ChildOfTheProgram, EndsWithTheItem) {
    const EndCase& c = GetParam();
    const std::wstring ready = Tag(L"ready"), go = Tag(L"go");
    fw::Handle readyEvent(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
    fw::Handle goEvent(::CreateEventW(nullptr, TRUE, FALSE, go.c_str()));
    TempDir folder(L"tile child");
    const std::wstring idFile = (folder.path + L"child id.txt").str();
    if (c.end == ItemEnd::Timeout) tile.m_timeout = 1;
    // The program starts a child that would run for two minutes, tells its id and waits for go.
    StartStandin(L"/b/s120000 \"/i" + idFile + L"\" /g" + ready + L" /e" + go, L"tCPU");
    fw::Handle program(Watched());
    ASSERT_TRUE(program);
    ASSERT_TRUE(WaitSet(readyEvent));
    fw::Handle child = OpenWritten(idFile);
    ASSERT_TRUE(child);
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(child.Get(), 0));
    switch (c.end) {
        case ItemEnd::ByItself:
            ::SetEvent(goEvent.Get());  // the program returns and leaves its child behind
            break;
        case ItemEnd::Break:
            runState = RUN_BREAK_REQUESTED;
            break;
        case ItemEnd::Timeout:
            now += 60000;
            break;
        case ItemEnd::TileDestroyed:
            tile.DestroyWindow();
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(child.Get(), 0)) << "the child still runs";
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(program.Get(), 0));
            EXPECT_FALSE(tile.m_processes.Held());
            EXPECT_TRUE(host.finished.empty());
            return;
    }
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(child.Get(), 0)) << "the child still runs";
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(program.Get(), 0));
    ExpectFinishedAs(ITEM_BREAK);  // neither wrote a result
}

INSTANTIATE_TEST_SUITE_P(Ends, ChildOfTheProgram,
                         ::testing::Values(EndCase{"ByItself", ItemEnd::ByItself}, EndCase{"Break", ItemEnd::Break},
                                           EndCase{"Timeout", ItemEnd::Timeout},
                                           EndCase{"TileDestroyed", ItemEnd::TileDestroyed}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A file that the shell opens (a batch file here) is held the same way: what its program starts
// ends with the item.
TEST_F(ChildOfTheProgram, ChildOfAFileOpenedByTheShellEndsWithTheItem) {
    const std::wstring ready = Tag(L"shell_ready");
    fw::Handle readyEvent(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
    TempDir folder(L"tile shell");
    const std::wstring idFile = (folder.path + L"child id.txt").str();
    std::wstring line = L"@\"" + StandinPath() + L"\" \"/i" + idFile + L"\" /g" + ready + L" /s120000\r\n";
    tile.m_type = L"tEXT";
    tile.m_launchFile = folder.WriteBytes(L"start child.bat", std::string(line.begin(), line.end()));
    tile.LaunchModule();
    ASSERT_EQ(ITEM_RUNNING, tile.m_state);
    EXPECT_TRUE(tile.m_processes.Held());
    ASSERT_TRUE(WaitSet(readyEvent));
    fw::Handle child = OpenWritten(idFile);
    ASSERT_TRUE(child);
    runState = RUN_BREAK_REQUESTED;
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(child.Get(), 0)) << "the child still runs";
    ExpectFinishedAs(ITEM_BREAK);
}

}  // namespace
