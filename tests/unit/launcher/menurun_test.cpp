// A menu program's run: the stand-in tester started hidden, one message when it has ended or
// could not start, and a run that goes while its program runs on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fw/handle.h"
#include "menurun.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

const DWORD kDeadlineMs = 30000;

std::wstring StandinPath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.rfind(L'\\') + 1) + L"standin.exe";
}

std::wstring Unique(const wchar_t* stem) { return stem + std::to_wstring(::GetCurrentProcessId()); }

bool FileExists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Waits for a file on a 20 ms timer: another process's files have no event to wait on.
bool WaitForFile(const CString& path) {
    fw::Handle tick(::CreateWaitableTimerW(nullptr, FALSE, nullptr));
    LARGE_INTEGER due;
    due.QuadPart = -200000;
    ::SetWaitableTimer(tick.Get(), &due, 20, nullptr, nullptr, FALSE);
    for (DWORD start = ::GetTickCount(); !FileExists(path);) {
        if (::GetTickCount() - start > kDeadlineMs) return false;
        ::WaitForSingleObject(tick.Get(), 1000);
    }
    return true;
}

// A message-only window of this thread that the run posts to.
class Receiver {
public:
    Receiver() : hwnd_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~Receiver() { ::DestroyWindow(hwnd_); }
    HWND Get() const { return hwnd_; }
    // Takes the run's message off the queue when there is one.
    bool Take(MSG& msg) { return ::PeekMessageW(&msg, hwnd_, WM_MENU_PROGRAM_ENDED, WM_MENU_PROGRAM_ENDED, PM_REMOVE) != FALSE; }
    // Waits until the run's message comes, at most until the deadline.
    bool Wait(MSG& msg) {
        for (DWORD start = ::GetTickCount();;) {
            if (Take(msg)) return true;
            DWORD spent = ::GetTickCount() - start;
            if (spent >= kDeadlineMs) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kDeadlineMs - spent, QS_ALLPOSTMESSAGE);
        }
    }

private:
    HWND hwnd_;
};

// Whether the named result block exists (some process still holds it).
std::string ReadBlock(const std::wstring& name) {
    fw::Handle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    if (!mapping) return std::string();
    fw::MappedView view(mapping.Get(), FILE_MAP_READ, 17);
    if (!view) return std::string();
    return std::string(reinterpret_cast<const char*>(view.Get()), 17);
}

struct ProgramFiles {
    TempDir dir;
    CString started = dir.path + L"started.txt";
    CString after = dir.path + L"after.txt";
};

TEST(MenuProgramRun, PostsOneMessageWhenTheProgramHasEnded) {
    ProgramFiles files;
    const std::wstring block = Unique(L"QZ_MENURUN_ENDED_");
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, Unique(L"QZ_MENURUN_RELEASE_").c_str()));
    Receiver receiver;
    auto run = std::make_unique<MenuProgramRun>();
    CString command;
    command.Format(L"\"%s\" /o\"%s\" /e%s /x7", StandinPath().c_str(), files.started.GetString(),
                   Unique(L"QZ_MENURUN_RELEASE_").c_str());
    ASSERT_TRUE(run->Start(command, block.c_str(), receiver.Get()));
    EXPECT_STREQ(command.GetString(), run->CommandLine().GetString());

    // The program runs and the block waits for it, marked; no message while it runs.
    ASSERT_TRUE(WaitForFile(files.started));
    EXPECT_EQ(std::string("QZ\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), ReadBlock(block));
    MSG msg{};
    EXPECT_FALSE(receiver.Take(msg));

    ::SetEvent(release.Get());
    ASSERT_TRUE(receiver.Wait(msg));
    EXPECT_EQ(0u, msg.wParam);
    EXPECT_EQ(7, msg.lParam);  // the program's exit code
    run.reset();
    EXPECT_FALSE(receiver.Take(msg)) << "a second message";
    EXPECT_TRUE(ReadBlock(block).empty()) << "the block outlived its run";
}

TEST(MenuProgramRun, CommandThatCannotStartPostsItsErrorOnce) {
    const wchar_t* commands[] = {L"Z:\\no\\such\\folder\\tester.exe /x0", L"no_such_program_e2a7.exe"};
    for (const wchar_t* command : commands) {
        Receiver receiver;
        auto run = std::make_unique<MenuProgramRun>();
        ASSERT_TRUE(run->Start(command, Unique(L"QZ_MENURUN_FAILED_").c_str(), receiver.Get()));
        MSG msg{};
        ASSERT_TRUE(receiver.Wait(msg)) << command;
        EXPECT_NE(0u, msg.wParam) << command;
        run.reset();
        EXPECT_FALSE(receiver.Take(msg)) << command << ": a second message";

        // The window's message names the command and gives the system's reason.
        CString text = MenuProgramErrorText(command, static_cast<DWORD>(msg.wParam));
        EXPECT_GE(text.Find(command), 0) << text.GetString();
        wchar_t reason[512] = {};
        ASSERT_NE(0u, ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                       static_cast<DWORD>(msg.wParam), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reason,
                                       512, nullptr));
        CString trimmed = reason;
        trimmed.TrimRight();
        EXPECT_GE(text.Find(trimmed), 0) << text.GetString();
    }
}

// The window goes while its program runs: the run ends at once, posts nothing, and the program
// is not killed (it still writes its second file once released).
TEST(MenuProgramRun, GoingWhileTheProgramRunsLetsItRunOn) {
    ProgramFiles files;
    const std::wstring event = Unique(L"QZ_MENURUN_GOING_");
    fw::Handle release(::CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
    Receiver receiver;
    auto run = std::make_unique<MenuProgramRun>();
    CString command;
    command.Format(L"\"%s\" /o\"%s\" /e%s /o\"%s\"", StandinPath().c_str(), files.started.GetString(), event.c_str(),
                   files.after.GetString());
    ASSERT_TRUE(run->Start(command, Unique(L"QZ_MENURUN_GOING_BLOCK_").c_str(), receiver.Get()));
    ASSERT_TRUE(WaitForFile(files.started));

    // Dropped on a thread of its own, so that a hang is a failure here and not a stuck test.
    struct Drop {
        static DWORD WINAPI Entry(LPVOID p) {
            static_cast<std::unique_ptr<MenuProgramRun>*>(p)->reset();
            return 0;
        }
    };
    fw::Handle dropper(::CreateThread(nullptr, 0, Drop::Entry, &run, 0, nullptr));
    ASSERT_TRUE(dropper);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(dropper.Get(), kDeadlineMs)) << "the run waited for its program";
    MSG msg{};
    EXPECT_FALSE(receiver.Take(msg));

    EXPECT_FALSE(FileExists(files.after));
    ::SetEvent(release.Get());
    EXPECT_TRUE(WaitForFile(files.after)) << "the program did not run on";
}

}  // namespace
