// An exception that a program's code lets out ends the program with the framework's exit code and
// one line in its log, wherever it was thrown: the helper program fatalchild.exe throws it in the
// place its command line names.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "fw/afx.h"
#include "testkit/tempdir.h"

namespace {

using testkit::TempDir;

CString TestProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString p = path;
    return p.Left(p.ReverseFind(L'\\') + 1);
}

// Runs the program with the arguments and waits for its end (at most 30 s); its exit code, or
// STILL_ACTIVE when it did not end in time (it is stopped then).
DWORD RunToEnd(const CString& exe, const CString& args) {
    CString cmd = L"\"" + exe + L"\" " + args;
    std::vector<wchar_t> line(cmd.GetString(), cmd.GetString() + cmd.GetLength() + 1);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xFFFFFFFF;
    fw::Handle process(pi.hProcess);
    fw::Handle thread(pi.hThread);
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.Get(), &code);
    else ::TerminateProcess(process.Get(), 99);
    return code;
}

struct FatalCase {
    const char* name;
    const wchar_t* where;
    std::string line;  // what the log holds afterwards
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalError : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalError, EndsTheProgramWithItsCodeAndOneLogLine) {
    const FatalCase& c = GetParam();
    TempDir dir;
    CString log = dir.path + L"fatal.log";
    DWORD code = RunToEnd(TestProgramFolder() + L"fatalchild.exe", CString(c.where) + L" file \"" + log + L"\"");
    EXPECT_EQ(static_cast<DWORD>(fw::kFatalErrorExitCode), code);
    EXPECT_EQ(c.line + "\r\n", dir.Read(L"fatal.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Thrown, FatalError,
    ::testing::Values(
        FatalCase{"InAMessageHandler", L"window",
                  "Unhandled exception in message 0x8000 to a window of class FwWnd: thrown by a message handler"},
        FatalCase{"NotAStdException", L"nonstd",
                  "Unhandled exception in message 0x8000 to a window of class FwWnd: an exception that is not a "
                  "std::exception"},
        FatalCase{"InOnInitDialog", L"dialog",
                  "Unhandled exception in message 0x0110 to a window of class #32770: thrown by OnInitDialog"},
        FatalCase{"InAnAfxBeginThreadThread", L"thread",
                  "Unhandled exception in a thread of AfxBeginThread: thrown by a thread"},
        FatalCase{"InAWorkerThread", L"worker", "Unhandled exception in a worker thread: thrown by a worker"},
        FatalCase{"InInitInstance", L"startup", "Unhandled exception in the program's main thread: thrown by InitInstance"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// Without a logger of the program's own the line goes to the debugger output; the end is the same.
TEST(FatalErrorLogger, DefaultStillEndsWithTheCode) {
    EXPECT_EQ(static_cast<DWORD>(fw::kFatalErrorExitCode), RunToEnd(TestProgramFolder() + L"fatalchild.exe", L"window default"));
}

// The launcher's logger: the debug log (hvrlog1.txt in the program's folder) gets the line even
// though nothing switched the log on before. The program runs from a folder of its own, so that
// the log is its alone.
TEST(FatalErrorLogger, DebugLogGetsTheLineWhileTheLogWasOff) {
    TempDir dir;
    CString exe = dir.path + L"fatalchild.exe";
    ASSERT_TRUE(::CopyFileW(TestProgramFolder() + L"fatalchild.exe", exe, FALSE));
    EXPECT_EQ(static_cast<DWORD>(fw::kFatalErrorExitCode), RunToEnd(exe, L"window debuglog"));
    std::regex line(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}  Unhandled exception in message 0x8000 to a window of )"
                    R"(class FwWnd: thrown by a message handler\r\n)");
    std::string text = dir.Read(L"hvrlog1.txt");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

}  // namespace
