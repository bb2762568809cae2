// What the launcher shows of this machine under Wine: the main window's summary field, and the
// tiles of a script whose hardware Wine does not have.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 60000;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

// The build of the running Windows, whatever this test program's manifest declares.
DWORD WindowsBuild() {
    typedef LONG(WINAPI * RtlGetVersionCall)(OSVERSIONINFOW*);
    auto call = reinterpret_cast<RtlGetVersionCall>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    return call && call(&v) == 0 ? v.dwBuildNumber : 0;
}

std::wstring ComputerName() {
    wchar_t name[256];
    DWORD size = 256;
    return ::GetComputerNameW(name, &size) ? name : L"";
}

std::wstring UserName() {
    wchar_t name[256];
    DWORD size = 256;
    return ::GetUserNameW(name, &size) ? name : L"";
}

bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Runs in English and, through the Japanese entry of the end-to-end tests, in Japanese.
TEST(LauncherSummary, LanguageOfThisMachinesSummaryUnderWine) {
    const bool jp = Japanese();
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"", folder.Path()));
    HWND w = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, w);
    // The window shows first; the field is filled once the machine record is in.
    std::wstring text;
    EXPECT_TRUE(e2e::WaitUntil([&] { return !(text = e2e::ItemText(w, 1042)).empty(); }, kWaitMs));
    e2e::PressCloseButton(w);
    EXPECT_TRUE(p.WaitExit(kWaitMs));

    const std::string shown(text.begin(), text.end());  // for messages only
    EXPECT_EQ(0u, text.find(jp ? L"メーカー \t" : L"Manufacturer\t")) << shown;
    // Wine's firmware tables hold no strings: the record's own placeholder.
    EXPECT_TRUE(Holds(text, jp ? L"機種\tNull String\r\n" : L"Model\tNull String\r\n")) << shown;
    std::wsmatch cpu;
    ASSERT_TRUE(std::regex_search(text, cpu, std::wregex(L"\r\nCPU\t([^\r]*)\r\n"))) << shown;
    EXPECT_FALSE(Holds(cpu[1], L"(R)") || Holds(cpu[1], L"(TM)")) << shown;
    EXPECT_TRUE(std::regex_search(text, std::wregex(jp ? L"\r\n\t\\d+ コア \\d+ スレッド  \\d+ ソケット\r\n"
                                                       : L"\r\n\t\\d+ Cores \\d+ Threads  \\d+ Sockets\r\n")))
        << shown;
    // Wine's one drive with its geometry's capacity.
    EXPECT_TRUE(Holds(text, jp ? L"\r\nドライブ 1台\t82 GB\r\n\r\n" : L"\r\n1 drive(s)\t82 GB\r\n\r\n")) << shown;
    // Wine's licensing products carry no product key: the activation state is unknown, no word.
    std::wstring build = (jp ? L"\tビルド " : L"\tBuild ") + std::to_wstring(WindowsBuild()) + L"  \r\n";
    EXPECT_TRUE(Holds(text, build)) << shown;
    EXPECT_TRUE(Holds(text, (jp ? L"PC名\t" : L"PC name\t") + ComputerName() + L"\r\n")) << shown;
    EXPECT_TRUE(Holds(text, (jp ? L"ユーザー名\t" : L"User name\t") + UserName() + L"\r\n")) << shown;
    // Wine starts its programs as a legacy BIOS does.
    const std::wstring end = jp ? L"\r\n\r\n現在のシステム\t64bit BIOS" : L"\r\n\r\nWorking on \t64bit BIOS";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(end, text.substr(text.size() - end.size())) << shown;
}

// Items whose hardware Wine lacks are unavailable from the start: the run passes them by (they
// are never started) and reports them without a result; an item whose hardware is there runs.
TEST(ScriptDetection, ItemsWithoutTheirHardwareAreNotRun) {
    ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini",
                    L"[common]\r\nlog_detail=1\r\n[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=T\r\ncaption_eng=T\r\nautorun=1\r\nautolog=1\r\nlogfile=run.log\r\n"
                    L"[ITEM00]\r\ncaption=Battery\r\nselect=1\r\nmodule=tBATTERY\r\ntype=tBATTERY\r\n"
                    L"[ITEM01]\r\ncaption=Optical\r\nselect=1\r\nmodule=tODD\r\ntype=tODD\r\n"
                    L"[ITEM02]\r\ncaption=Camera\r\nselect=1\r\nmodule=camera.exe\r\ntype=tWEBCAM\r\n"
                    L"[ITEM03]\r\ncaption=Bluetooth\r\nselect=1\r\nmodule=tBLUETOOTH\r\ntype=tEXT\r\n"
                    L"[ITEM04]\r\ncaption=Touch\r\nselect=1\r\nmodule=touch.exe\r\ntype=tTOUCHSCREEN\r\n"
                    L"[ITEM05]\r\ncaption=Processor\r\nselect=1\r\nmodule=no_cpu_tester.exe\r\ntype=tCPU\r\n");
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    HWND main = p.WaitWindow(L"QZコンソール", kWaitMs);
    ASSERT_NE(nullptr, main);
    // autolog closes the script window at the end of the run; the result screen comes up.
    ASSERT_TRUE(e2e::WaitUntil([&] { HWND list = ::GetDlgItem(main, 1004); return list && ::IsWindowVisible(list); },
                               kWaitMs));
    std::string detail = std::regex_replace(folder.Read(L"run.log.detail"),
                                            std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})"), "T");
    EXPECT_EQ("Script \"T\"\r\n\r\n"
              "Start T\r\n\r\n"
              "Load module no_cpu_tester.exe error\r\n"
              "Finish T\r\n\r\n"
              "\r\n=== Results ===\r\n"
              "Battery,-, tBATTERY\r\n"
              "Optical,-, tODD\r\n"
              "Camera,-, tWEBCAM\r\n"
              "Bluetooth,-, tEXT\r\n"
              "Touch,-, tTOUCHSCREEN\r\n"
              "Processor,Break, tCPU\r\n"
              "==============================\r\n",
              detail);
    e2e::PressCloseButton(main);
    EXPECT_TRUE(p.WaitExit(kWaitMs));
}

}  // namespace
