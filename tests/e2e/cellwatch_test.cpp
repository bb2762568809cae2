// The memory tester as a technician and the launcher start it: its switches, a quick run that
// hands its result back and closes, a planted fault, a second run in one process, closing during
// a run, a set-up that fails unattended, a second copy, and memory items of a test script.
//
// This machine runs 64-bit programs only, so the tests run the 64-bit test build of Cellwatch
// (Cellwatch64.exe beside the test programs) under the shipped name. The test build reads two
// environment variables, which the shipped one ignores and which the programs inherit from the
// test: QZ_CELLWATCH_TEST_SECONDS (the run's length in place of 60 or 180 s) and
// QZ_CELLWATCH_TEST_FAULT (a bit flipped in the first page of every pass).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 90000;

// An environment variable of this process (and so of the programs it starts) for one test.
class Environment {
public:
    Environment(const wchar_t* name, const wchar_t* value) : name_(name) { ::SetEnvironmentVariableW(name, value); }
    ~Environment() { ::SetEnvironmentVariableW(name_.c_str(), nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::wstring name_;
};

// The result block as the launcher makes it: 17 bytes, "QZ" in bytes 0 and 1.
class ResultBlock {
public:
    ResultBlock() {
        static int counter = 0;
        name = L"QZ_CELLWATCH_E2E_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 17, name.c_str());
        if (auto* view = static_cast<BYTE*>(::MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 17))) {
            memset(view, 0, 17);
            view[0] = 'Q';
            view[1] = 'Z';
            ::UnmapViewOfFile(view);
        }
    }
    ~ResultBlock() {
        if (mapping_) ::CloseHandle(mapping_);
    }
    ResultBlock(const ResultBlock&) = delete;
    ResultBlock& operator=(const ResultBlock&) = delete;
    // Bytes 0 and 1.
    std::pair<int, int> Head() const {
        std::pair<int, int> head(-1, -1);
        if (auto* view = static_cast<BYTE*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 17))) {
            head = {view[0], view[1]};
            ::UnmapViewOfFile(view);
        }
        return head;
    }
    std::wstring name;

private:
    HANDLE mapping_ = nullptr;
};

const std::pair<int, int> kMarker('Q', 'Z');

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string Utf8(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The result lines in either language.
int ResultLines(const std::wstring& message, bool passed) {
    return passed ? Count(message, L"No error was found.") + Count(message, L"エラーは検出されませんでした。")
                  : Count(message, L"Memory Error was found.") + Count(message, L"エラーが検出されました。");
}

class CellwatchProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"Cellwatch64.exe").c_str(), folder.Path(L"Cellwatch.exe").c_str(),
                                FALSE))
            << "no test build of Cellwatch beside the test programs";
    }
    bool Start(Program& p, const std::wstring& args) { return p.Start(folder.Path(L"Cellwatch.exe"), args, folder.Path()); }
    // The tester's window (the one with the status box).
    HWND Window(const Program& p) { return e2e::FindWindowWithControl(p, 1007, kWaitMs); }
    bool StatusBecomes(HWND w, const std::wstring& text, DWORD ms = kWaitMs) {
        return e2e::WaitUntil([&] { return e2e::ItemText(w, 1007) == text; }, ms);
    }
    ShipFolder folder;
};

TEST_F(CellwatchProgram, QuickRunPassesHandsBackAndCloses) {
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"2");
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a2 /s1 /d10 /r" + block.name));
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(L"Testing...", e2e::ItemText(w, 1007));
    ASSERT_TRUE(StatusBecomes(w, L"PASS"));
    EXPECT_EQ(100, static_cast<int>(::SendMessageW(::GetDlgItem(w, 1015), PBM_GETPOS, 0, 0)));
    EXPECT_EQ(1, ResultLines(e2e::ItemText(w, 1008), true));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(std::make_pair(0x18, 0x00), block.Head());
}

TEST_F(CellwatchProgram, MismatchFailsAndHandsItBack) {
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"2");
    Environment fault(L"QZ_CELLWATCH_TEST_FAULT", L"1");
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a1 /s1 /d10 /r" + block.name));
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(StatusBecomes(w, L"Fail"));
    EXPECT_EQ(1, ResultLines(e2e::ItemText(w, 1008), false));
    ASSERT_TRUE(p.WaitExit(kWaitMs));
    EXPECT_EQ(std::make_pair(0x08, 0x00), block.Head());
}

// "/a12" and "/A1" start nothing; a degree beyond 100 is 100 (a percentage of the free memory);
// the window waits to be closed.
TEST_F(CellwatchProgram, SwitchesThatStartNothing) {
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a12 /A1 /d99999999999999999999 /s1 /r" + block.name));
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(L"Test Degree : 100%  ", e2e::ItemText(w, 1014));
    EXPECT_EQ(100, static_cast<int>(::SendMessageW(::GetDlgItem(w, 1013), TBM_GETPOS, 0, 0)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, 1009)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, 1010)));
    // Nothing starts, and nothing closes the window by itself.
    EXPECT_FALSE(e2e::WaitUntil([&] { return e2e::ItemText(w, 1007) != L"Ready" || !p.Running(); }, 2500));
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(kMarker, block.Head());
}

// A second run of the same process tests the memory it kept: moving the slider to 100 % before it
// changes nothing (a new set-up at 100 % would take some 1.7 GB).
TEST_F(CellwatchProgram, SecondRunInOneProcessWithoutSetUp) {
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"2");
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a2 /d10 /r" + block.name));
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(StatusBecomes(w, L"PASS"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(w, 1010)) != FALSE; }, kWaitMs));
    HWND slider = ::GetDlgItem(w, 1013);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, 100);
    ::SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(L"Test Degree : 100%  ", e2e::ItemText(w, 1014));
    ::PostMessageW(w, WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(w, 1010)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ResultLines(e2e::ItemText(w, 1008), true) == 2; }, kWaitMs))
        << Utf8(e2e::ItemText(w, 1008));
    EXPECT_EQ(L"PASS", e2e::ItemText(w, 1007));
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, p.Pid());
    ASSERT_NE(nullptr, process);
    PROCESS_MEMORY_COUNTERS_EX counters{};
    ASSERT_TRUE(::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)));
    ::CloseHandle(process);
    // Wine gives another process's resident memory (the locked test memory), not its commit.
    EXPECT_LT(counters.WorkingSetSize, 1024u * 1024 * 1024) << counters.WorkingSetSize;
    EXPECT_GT(counters.WorkingSetSize, 150u * 1024 * 1024) << counters.WorkingSetSize << " " << counters.PagefileUsage
                                                           << " " << counters.PrivateUsage;
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitExit(kWaitMs));
    EXPECT_EQ(std::make_pair(0x18, 0x00), block.Head());
}

// Closing the window during a run stops the run at once; the block says the window was gone,
// which the launcher counts as a break.
TEST_F(CellwatchProgram, ClosingDuringARunStopsIt) {
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a1 /d10 /r" + block.name));  // a full run: 180 s
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    HWND progress = ::GetDlgItem(w, 1015);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ::SendMessageW(progress, PBM_GETPOS, 0, 0) >= 1; }, kWaitMs));
    const ULONGLONG closed = ::GetTickCount64();
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code));
    EXPECT_LT(::GetTickCount64() - closed, 10000u);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(std::make_pair(0x10, 0x00), block.Head());
}

// A set-up that fails in an unattended run asks nobody: the window closes after its delay and the
// block keeps the launcher's marker.
TEST_F(CellwatchProgram, UnattendedSetupFailureCloses) {
    ResultBlock block;
    Program p;
    ASSERT_TRUE(Start(p, L"/a2 /s1 /d0 /r" + block.name));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(30000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(kMarker, block.Head());
}

TEST_F(CellwatchProgram, SecondCopyEndsAtOnce) {
    Program first;
    ASSERT_TRUE(Start(first, L""));
    HWND w = Window(first);
    ASSERT_NE(nullptr, w);
    Program second;
    ASSERT_TRUE(Start(second, L"/a2"));
    DWORD code = 99;
    ASSERT_TRUE(second.WaitExit(30000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.Running());
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.WaitExit(kWaitMs));
}

class CellwatchLanguage : public CellwatchProgram {};

// The texts of the string table in the user's language (the e2e tests run in English and in
// Japanese).
TEST_F(CellwatchLanguage, VersionAndResultLine) {
    const bool japanese = ::GetUserDefaultUILanguage() == 0x411;
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"1");
    Program p;
    ASSERT_TRUE(Start(p, L"/a2 /d10"));
    HWND w = Window(p);
    ASSERT_NE(nullptr, w);
    ASSERT_TRUE(StatusBecomes(w, L"PASS"));
    EXPECT_EQ(japanese ? L"バージョン : 2.1.0.3" : L"Version: 2.1.0.3", e2e::ItemText(w, 1000));
    const std::wstring message = e2e::ItemText(w, 1008);
    EXPECT_EQ(1, Count(message, japanese ? L"エラーは検出されませんでした。\r\n" : L"No error was found.\r\n"));
    // The paging-file warning is in Japanese in every language (Wine's paging file has 77 MB).
    EXPECT_EQ(1, Count(message, L"--警告 : 仮想メモリ最大値: "));
    ::PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

// Memory items of a test script: the launcher starts the tester with the item's option, the
// tester hands its verdict back through the block and ends by itself.
class CellwatchFromLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Copy(L"halvorn.exe");
        ASSERT_TRUE(::CopyFileW((e2e::TestProgramDir() + L"Cellwatch64.exe").c_str(), folder.Path(L"Cellwatch.exe").c_str(),
                                FALSE));
        folder.WriteIni(L"config.ini",
                        L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
        folder.WriteIni(L"scr640.ini",
                        L"[COMMON]\r\ncaption=Memory\r\ncaption_eng=Memory\r\nautorun=1\r\nautolog=1\r\nlogfile=mem.log\r\n"
                        L"[ITEM00]\r\ncaption=Memory\r\ncaption_eng=Memory\r\nselect=1\r\nmodule=Cellwatch.exe\r\n"
                        L"option=/a2 /s1 /d10 /rQZ_TEST_SHARE\r\ntype=tMEMORY\r\ntimeout=3\r\n");
    }
    // Runs the script to its result screen; the detail file.
    std::string RunScript() {
        Program p;
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
        HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
        EXPECT_NE(nullptr, main);
        if (!main) return std::string();
        EXPECT_TRUE(e2e::WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(main, 1004)) != FALSE; }, kWaitMs));
        std::string detail = folder.Read(L"mem.log.detail");
        e2e::PressCloseButton(main);
        EXPECT_TRUE(p.WaitExit(kWaitMs));
        return detail;
    }
    ShipFolder folder;
};

TEST_F(CellwatchFromLauncher, MemoryItemPasses) {
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"2");
    const std::string detail = RunScript();
    EXPECT_NE(std::string::npos,
              detail.find("Load module Cellwatch.exe\r\n  End module\r\n"
                          "18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [18]\r\n  status 1:1:0\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nMemory,Pass, tMEMORY\r\n")) << detail;
}

TEST_F(CellwatchFromLauncher, FaultedMemoryItemFails) {
    Environment seconds(L"QZ_CELLWATCH_TEST_SECONDS", L"2");
    Environment fault(L"QZ_CELLWATCH_TEST_FAULT", L"1");
    const std::string detail = RunScript();
    EXPECT_NE(std::string::npos,
              detail.find("Load module Cellwatch.exe\r\n  End module\r\n"
                          "08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 [8]\r\n  status 1:0:0\r\n"))
        << detail;
    EXPECT_NE(std::string::npos, detail.find("=== Results ===\r\nMemory,Fail, tMEMORY\r\n")) << detail;
}

}  // namespace
