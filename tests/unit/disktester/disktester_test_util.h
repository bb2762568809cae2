// What the disk tester's tests share: environment variables set for a while, the stand-in drive
// library bound as the program binds its library, and the stand-in's call log.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "library.h"
#include "settings.h"
#include "testkit/tempdir.h"

namespace disktest {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[2048];
        DWORD length = ::GetEnvironmentVariableW(name, old, 2048);
        had_ = length > 0 && length < 2048;
        if (had_) old_.assign(old, length);
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// The process's library is the stand-in, which answers from the recorded sectors chosen by
// DISKPROBE_DRIVES and writes every call into a log of the test's own; the settings are those of
// an administrator (as Wine always reports) with every feature bit a missing QZDrive.cfg gives.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool bound = BindDriveLibrary(DISKPROBE_STANDIN, g_driveLibrary) != 0;
        ASSERT_TRUE(bound);
        g_settings = DISKTEST_SETTINGS();
        g_settings.isAdmin = true;
        g_settings.features = FEATURE_REMOVABLE | FEATURE_TEST_BUTTON | FEATURE_TEST_QUICK | FEATURE_SMART_BUTTON;
    }
    void TearDown() override { g_settings = DISKTEST_SETTINGS(); }

    // The log's lines so far.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::string text = dir.Read(L"calls.log");
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    // Lines of the log that start with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : Calls())
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    void ClearCalls() { ::DeleteFileW(dir.path + L"calls.log"); }

    testkit::TempDir dir{L"disktester"};
    ScopedEnvironment log{L"DISKPROBE_LOG", (dir.path + L"calls.log").GetString()};
};

}  // namespace disktest
