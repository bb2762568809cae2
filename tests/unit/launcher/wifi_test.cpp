// The Wi-Fi notice's texts by what netsh did, and the launcher's own runner of hidden programs.
#include <gtest/gtest.h>

#include "syscommands.h"
#include "wifi_message.h"

namespace {

// A run that started and ended with `code` as its exit code; only started and exitCode are set,
// and the other fields keep HiddenRun's defaults.
HiddenRun Exited(DWORD code) {
    HiddenRun run;
    run.started = true;
    run.exitCode = code;
    return run;
}

// A run that never started, with `error` holding the system error code; ERROR_FILE_NOT_FOUND shows
// up in the message as "netsh: error 2".
HiddenRun NotStarted(DWORD error) {
    HiddenRun run;
    run.error = error;
    return run;
}

// A run that started but gave no exit code in time; WAIT_TIMEOUT in error is what the notice turns
// into "no answer".
HiddenRun NoAnswer() {
    HiddenRun run;
    run.started = true;
    run.error = WAIT_TIMEOUT;
    return run;
}

// The title depends only on the language. Only a run that exited with 0 gets the "turned off"
// head, and only in Japanese does it also get a body; every failure leaves the body empty. The
// exit code is printed unsigned, so 0xC0000005 appears as 3221225477.
TEST(WifiNotice, SaysWhatNetshDid) {
    const CString kDoneHeadJapanese =
        L"ツール起動の際にWi-FiをOFFにしました。\n以降のテストや情報表示ではWi-Fi機能を対象としません。";
    const CString kDoneBodyJapanese =
        L"※本ツールをダウンロードできた時点で、本PCのWi-Fi機能は\n　確認できているとご判断ください。\n\n"
        L"※個別で確認したい場合は、各種の自動アップデートを無効にした上で、\n"
        L"　PCのWi-Fi機能をONにして「マニュアルテスト」を実施してください。";
    const struct {
        const char* name;
        bool japanese;
        HiddenRun run;
        const wchar_t* head;
        CString body;
    } cases[] = {
        {"switched off, English", false, Exited(0),
         L"WiFi items will be turned off for subsequent tests and information display.", L""},
        {"switched off, Japanese", true, Exited(0), kDoneHeadJapanese, kDoneBodyJapanese},
        {"netsh refused, English", false, Exited(1),
         L"Wi-Fi could not be turned off (netsh: exit code 1).\nWiFi items stay on for subsequent tests and information "
         L"display.",
         L""},
        {"netsh refused, Japanese", true, Exited(0xC0000005),
         L"Wi-FiをOFFにできませんでした（netsh: exit code 3221225477）。\n以降のテストや情報表示ではWi-Fi機能も対象となります。",
         L""},
        {"netsh missing", false, NotStarted(ERROR_FILE_NOT_FOUND),
         L"Wi-Fi could not be turned off (netsh: error 2).\nWiFi items stay on for subsequent tests and information display.",
         L""},
        {"netsh hanging", false, NoAnswer(),
         L"Wi-Fi could not be turned off (netsh: no answer).\nWiFi items stay on for subsequent tests and information "
         L"display.",
         L""},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failed expectation with the case name, because every case runs
        // inside this one test.
        SCOPED_TRACE(c.name);
        WifiNoticeTexts texts = MakeWifiNotice(c.japanese, c.run);
        EXPECT_EQ(CString(c.japanese ? L"【Wi-Fi機能が搭載されているPCについて】" : L"Turn off Wi-Fi on this PC"), texts.title);
        EXPECT_EQ(CString(c.head), texts.head);
        EXPECT_EQ(c.body, texts.body);
    }
}

// The adapter name is quoted so that netsh takes "Wi-Fi" as one argument; only the last word
// changes with the flag.
TEST(WifiSwitch, NetshArgumentsNameTheAdapter) {
    EXPECT_EQ(CString(L"interface set interface \"Wi-Fi\" disable"), WifiSwitchArguments(false));
    EXPECT_EQ(CString(L"interface set interface \"Wi-Fi\" enable"), WifiSwitchArguments(true));
}

// The system's runner (what the shipped launcher runs netsh with): a program of the system folder
// by its full path, its exit code read after its end; a missing program is an error, not an exit.
TEST(HiddenRunner, ExitCodeOrWhyItDidNotStart) {
    // SystemProgramPath joins the system folder and the file name with a backslash, which the next
    // lines check against GetSystemDirectoryW.
    const CString cmd = SystemProgramPath(L"cmd.exe");
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    EXPECT_EQ(CString(folder) + L"\\cmd.exe", cmd);
    // The test stops here if cmd.exe is missing, because every run below needs it.
    ASSERT_TRUE(::GetFileAttributesW(cmd) != INVALID_FILE_ATTRIBUTES);

    HiddenRun ok = g_RunHiddenSource(cmd, L"/c exit 0");
    EXPECT_TRUE(ok.started);
    EXPECT_TRUE(ok.Succeeded());

    HiddenRun refused = g_RunHiddenSource(cmd, L"/c exit 3");
    EXPECT_TRUE(refused.started);
    // A nonzero exit still counts as a started run with no error; Succeeded() is false because the
    // exit code is not 0.
    EXPECT_EQ(0u, refused.error);
    EXPECT_EQ(3u, refused.exitCode);
    EXPECT_FALSE(refused.Succeeded());

    // The arguments reach the program as given, quotes included.
    HiddenRun quoted = g_RunHiddenSource(cmd, L"/c if \"Wi-Fi\"==\"Wi-Fi\" exit 7");
    EXPECT_EQ(7u, quoted.exitCode);

    // The path names no file, so the process is never created: started stays false and error is 2
    // for the missing file.
    HiddenRun missing = g_RunHiddenSource(SystemProgramPath(L"no-such-tool.exe"), L"interface");
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), missing.error);
    EXPECT_FALSE(missing.Succeeded());
}

}  // namespace
