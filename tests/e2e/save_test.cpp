// The Save command of the result screen as a technician uses it: the report in the folder of the
// settings, the first input field required, a folder that cannot be written (the save dialog,
// once), the folder chosen in the shell's browser or its choice cancelled, and a full disk.
//
// Tests whose name holds "Language" also run under LC_ALL=ja_JP.UTF-8.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/launcher_windows.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;
using e2e::WindowsOfClass;

const DWORD kWaitMs = 60000;
const int kResultList = 1004;
const int kInput1 = 1002;
const int kInput2 = 1003;
const int kSave = 1005;

bool Japanese() { return ::GetUserDefaultLCID() == 1041; }

std::string Ansi(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::string Shown(const std::wstring& text) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Today() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    wchar_t text[16];
    swprintf(text, 16, L"%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
    return text;
}

// The names of the files in a folder (path ends with a backslash), sorted.
std::vector<std::wstring> Listing(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
    ::CloseHandle(h);
    return out;
}

// Whether the folder takes a file name outside ASCII. Wine keeps the names in the Unix locale's
// character set: under LC_ALL=ja_JP.UTF-8 on a machine where that locale was never generated, the
// set is ASCII and such a name cannot be created at all (error 2).
bool TakesNamesOutsideAscii(const std::wstring& dir) {
    const std::wstring probe = dir + L"\xFF0Fprobe";
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    ::DeleteFileW(probe.c_str());
    return true;
}

// The tree view of the shell's folder browser; null when it has none (yet).
HWND BrowserTree(HWND browser) {
    HWND tree = nullptr;
    ::EnumChildWindows(
        browser,
        [](HWND h, LPARAM lp) -> BOOL {
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            if (_wcsicmp(cls, WC_TREEVIEWW) != 0) return TRUE;
            *reinterpret_cast<HWND*>(lp) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    return tree;
}

// The shell's folder browser once it has shown with its tree filled: a selection sent to it
// earlier can be lost to its own start.
HWND WaitFolderBrowser(const Program& p, DWORD ms) {
    HWND browser = e2e::WaitWindowOfClass(p, L"#32770", ms);
    if (!browser) return nullptr;
    const bool ready = e2e::WaitUntil(
        [&] {
            HWND tree = BrowserTree(browser);
            return ::IsWindowVisible(browser) && tree && ::SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 0;
        },
        ms);
    return ready ? browser : nullptr;
}

// The name of a shell item as its folder shows it.
std::wstring ShellName(PCIDLIST_ABSOLUTE item) {
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(reinterpret_cast<const wchar_t*>(item), 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_DISPLAYNAME))
        return std::wstring();
    return info.szDisplayName;
}

// The items of the browser's tree at its top and one level below.
std::vector<e2e::TreeItem> TopOfTheTree(HWND tree) {
    std::vector<e2e::TreeItem> items;
    for (const e2e::TreeItem& root : e2e::TreeChildren(tree, nullptr)) {
        items.push_back(root);
        for (const e2e::TreeItem& child : e2e::TreeChildren(tree, root.handle)) items.push_back(child);
    }
    return items;
}

// Chooses an item of the browser's tree by its name, as a click on it does: once the tree has
// listed it (the browser fills its tree as it starts: an item chosen before it is listed is not
// there to choose, and the choice stays on the desktop), at the top of the tree or one level
// below. True when the tree's selection is then that item.
bool ChooseInTheBrowser(HWND browser, const std::wstring& name, DWORD ms) {
    HWND tree = BrowserTree(browser);
    if (!tree || name.empty()) {
        ADD_FAILURE() << "no tree, or no name to choose";
        return false;
    }
    void* item = nullptr;
    auto listed = [&] {
        for (const e2e::TreeItem& i : TopOfTheTree(tree))
            if (i.text == name) item = i.handle;
        return item != nullptr;
    };
    if (!e2e::WaitUntil(listed, ms)) {
        std::string shown;
        for (const e2e::TreeItem& i : TopOfTheTree(tree)) shown += Shown(i.text) + "\n";
        ADD_FAILURE() << "the browser never listed \"" << Shown(name) << "\"; it lists:\n" << shown;
        return false;
    }
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    const e2e::TreeItem selected = e2e::TreeSelection(tree);
    if (selected.handle != item) {
        ADD_FAILURE() << "the browser selected \"" << Shown(selected.text) << "\", not \"" << Shown(name) << "\"";
        return false;
    }
    return true;
}

// Every text of a window's controls, one per line.
std::wstring ControlTexts(HWND window) {
    std::wstring all;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            wchar_t buf[1024] = {};
            ::SendMessageW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf));
            *reinterpret_cast<std::wstring*>(lp) += std::wstring(buf) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

class SaveCommand : public ::testing::Test {
protected:
    void SetUp() override { folder.Copy(L"halvorn.exe"); }

    // The launcher on the result screen of a short run, with these lines in [log] of its settings.
    HWND StartOnTheResultScreen(Program& p, const std::wstring& logLines) {
        folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nadd1=管理番号\r\n" + logLines +
                                           L"[log_eng]\r\nadd1=Asset\r\n");
        folder.WriteIni(L"scr640.ini",
                        L"[COMMON]\r\ncaption=Quick\r\ncaption_eng=Quick\r\nautorun=1\r\nautolog=1\r\nlogfile=auto\r\n"
                        L"[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
        EXPECT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
        HWND main = p.WaitWindow(e2e::kLauncherTitle, kWaitMs);
        if (!main) return nullptr;
        auto written = [&] { return folder.Exists(L"auto.csv") || folder.Exists(L"auto.txt"); };
        if (!e2e::WaitUntil([&] { return written() && ::IsWindowVisible(::GetDlgItem(main, kResultList)); }, kWaitMs) ||
            !e2e::Settled(main, kWaitMs))
            return nullptr;
        ::DeleteFileW(folder.Path(L"auto.csv").c_str());
        ::DeleteFileW(folder.Path(L"auto.txt").c_str());
        model = e2e::ListCellText(::GetDlgItem(main, kResultList), 8, 1);  // the "cModel" row
        return main;
    }
    void Type(HWND main, int id, const std::wstring& text) {
        ::SendMessageW(::GetDlgItem(main, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void PressSave(HWND main) {
        ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kSave, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(main, kSave)));
    }
    // The box of the program with the given title; null when none came (the windows that came
    // instead are noted).
    HWND WaitBox(const Program& p, const std::wstring& title) {
        HWND found = nullptr;
        e2e::WaitUntil(
            [&] {
                for (HWND w : WindowsOfClass(p, L"#32770"))
                    if (e2e::WindowText(w) == title) found = w;
                return found != nullptr;
            },
            kWaitMs);
        if (!found)
            for (HWND w : WindowsOfClass(p, L"#32770"))
                ADD_FAILURE() << "instead: \"" << Shown(e2e::WindowText(w)) << "\": " << Shown(e2e::BoxText(w));
        return found;
    }
    void Answer(HWND box, int id) {
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    }
    void Close(Program& p, HWND main) {
        e2e::PressCloseButton(main);
        DWORD code = 99;
        EXPECT_TRUE(p.WaitExit(kWaitMs, &code));
        EXPECT_EQ(0u, code);
    }
    std::wstring Saved(const std::wstring& path) const {
        return path + (Japanese() ? L" に保存しました。" : L" was saved.");
    }
    static std::wstring SuccessTitle() { return Japanese() ? L"成功" : L"Success"; }
    static std::wstring ErrorTitle() { return Japanese() ? L"エラー" : L"Error"; }
    // The first line of a report: the first input field's row.
    static std::string FirstRow(const std::wstring& value) {
        return Ansi(L"\"" + std::wstring(Japanese() ? L"管理番号" : L"Asset") + L"\",\"" + value + L"\"\r\n");
    }

    ShipFolder folder;
    std::wstring model;
};

// The folder of the settings (its two closing backslashes make one), the name from the first
// field (a slash and a colon in their full-width forms), the model and today; the result list
// shows the fields as saved, and the run's temporary log.txt goes.
TEST_F(SaveCommand, LanguageReportInTheFolderOfTheSettings) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"folder=" + folder.Path(L"reports\\\\") + L"\r\n");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(::CreateDirectoryW(folder.Path(L"reports").c_str(), nullptr));
    folder.WriteIni(L"log.txt", L"temporary");
    // Where the folder cannot hold the full-width forms (see TakesNamesOutsideAscii), the first
    // field holds none of the characters that get them; the English run has them.
    const bool fullWidth = TakesNamesOutsideAscii(folder.Path(L"reports\\"));
    const std::wstring input = fullWidth ? L"A/1:2" : L"A-1-2";
    Type(main, kInput1, input);
    Type(main, kInput2, L"second");
    PressSave(main);

    HWND box = WaitBox(p, SuccessTitle());
    ASSERT_NE(nullptr, box);
    const std::wstring name = (fullWidth ? L"A\xFF0F" L"1\xFF1A" L"2_" : L"A-1-2_") + model + L"_" + Today();
    EXPECT_EQ(Saved(folder.Path(L"reports\\") + name), e2e::BoxText(box)) << Shown(e2e::BoxText(box));
    Answer(box, IDOK);
    EXPECT_EQ(std::vector<std::wstring>{name + L".csv"}, Listing(folder.Path(L"reports\\")));
    const std::string report = ReadFile(folder.Path(L"reports\\" + name + L".csv"));
    EXPECT_EQ(0u, report.find(FirstRow(input) + "\"Note\",\"second\"\r\n")) << report;
    HWND list = ::GetDlgItem(main, kResultList);
    EXPECT_EQ(input, e2e::ListCellText(list, 0, 1));
    EXPECT_EQ(L"second", e2e::ListCellText(list, 1, 1));
    EXPECT_FALSE(folder.Exists(L"log.txt"));
    Close(p, main);
}

// The first field empty: the settings ask for it (the default), so nothing is written and the
// box names the field; with check_add1=0 the report is written, its name starting with "_".
TEST_F(SaveCommand, LanguageFirstFieldRequiredUnlessTheSettingsSayOtherwise) {
    {
        Program p;
        HWND main = StartOnTheResultScreen(p, L"folder=" + folder.Path() + L"\r\n");
        ASSERT_NE(nullptr, main);
        const std::vector<std::wstring> before = Listing(folder.Path());
        PressSave(main);
        HWND box = WaitBox(p, ErrorTitle());
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(Japanese() ? L"管理番号を入力してください" : L"Please fill Asset", e2e::BoxText(box));
        Answer(box, IDOK);
        EXPECT_EQ(before, Listing(folder.Path()));
        Close(p, main);
    }
    {
        Program p;
        HWND main = StartOnTheResultScreen(p, L"folder=" + folder.Path() + L"\r\ncheck_add1=0\r\nlog_format=txt\r\n");
        ASSERT_NE(nullptr, main);
        PressSave(main);
        HWND box = WaitBox(p, SuccessTitle());
        ASSERT_NE(nullptr, box);
        const std::wstring name = L"_" + model + L"_" + Today();
        EXPECT_EQ(Saved(folder.Path() + name), e2e::BoxText(box)) << Shown(e2e::BoxText(box));
        Answer(box, IDOK);
        EXPECT_TRUE(folder.Exists(name + L".txt"));
        Close(p, main);
    }
}

// A folder that cannot be written: the save dialog is offered, once. Answered with log.txt of the
// program folder, the report goes there and stays (the clean-up of log.txt spares the report);
// cancelled, the save has failed, and no second dialog comes.
TEST_F(SaveCommand, LanguageFolderThatCannotBeWrittenOffersTheSaveDialogOnce) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"folder=" + folder.Path(L"missing\\") + L"\r\n");
    ASSERT_NE(nullptr, main);
    Type(main, kInput1, L"U1");
    PressSave(main);
    const std::wstring dialogTitle = Japanese() ? L"ファイル保存" : L"Save to file";
    HWND dialog = WaitBox(p, dialogTitle);
    ASSERT_NE(nullptr, dialog);
    int nameBox = 1148;  // cmb13: the file name box of the Explorer-style dialog
    if (!::GetDlgItem(dialog, nameBox)) nameBox = 1152;  // edt1
    const std::wstring proposed = L"U1_" + model + L"_" + Today();
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ItemText(dialog, nameBox) == proposed; }, kWaitMs))
        << Shown(e2e::ItemText(dialog, nameBox));
    EXPECT_NE(std::wstring::npos, ControlTexts(dialog).find(Japanese() ? L"CSV ファイル(*.CSV)" : L"CSV File(*.CSV)"))
        << Shown(ControlTexts(dialog));
    const std::wstring chosen = folder.Path(L"log.txt");
    ::SendMessageW(::GetDlgItem(dialog, nameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));

    HWND box = WaitBox(p, SuccessTitle());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Saved(folder.Path(L"log.txt")), e2e::BoxText(box)) << Shown(e2e::BoxText(box));
    EXPECT_EQ(1u, WindowsOfClass(p, L"#32770").size()) << "a second dialog";
    Answer(box, IDOK);
    ASSERT_TRUE(e2e::Settled(main, kWaitMs));
    EXPECT_EQ(0u, ReadFile(folder.Path(L"log.txt")).find(FirstRow(L"U1"))) << ReadFile(folder.Path(L"log.txt"));

    PressSave(main);
    dialog = WaitBox(p, dialogTitle);
    ASSERT_NE(nullptr, dialog);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    box = WaitBox(p, ErrorTitle());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Japanese() ? L"保存に失敗しました。" : L"Save failed.", e2e::BoxText(box));
    EXPECT_EQ(1u, WindowsOfClass(p, L"#32770").size()) << "a second dialog";
    Answer(box, IDOK);
    EXPECT_FALSE(::PathFileExistsW(folder.Path(L"missing").c_str()));
    Close(p, main);
}

// [log] dialog=1: the folder is chosen in the shell's browser each time. A cancel, or an item
// that is no folder of the file system, saves nothing and says nothing; a folder chosen (one on
// the desktop, which the browser shows from its start) gets the report.
TEST_F(SaveCommand, FolderChosenInTheBrowserOrItsChoiceCancelled) {
    Program p;
    HWND main = StartOnTheResultScreen(p, L"dialog=1\r\nfolder=" + folder.Path(L"unused\\") + L"\r\n");
    ASSERT_NE(nullptr, main);
    Type(main, kInput1, L"F1");
    const std::vector<std::wstring> before = Listing(folder.Path());
    const std::wstring name = L"F1_" + model + L"_" + Today() + L".csv";

    // Cancelled; then "My Computer", which has no path.
    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer));
    for (int round = 0; round < 2; ++round) {
        PressSave(main);
        HWND browser = WaitFolderBrowser(p, kWaitMs);
        ASSERT_NE(nullptr, browser) << round;
        EXPECT_NE(std::wstring::npos, ControlTexts(browser).find(L"フォルダを選択してください")) << round;
        if (round == 0) {
            ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            ASSERT_TRUE(ChooseInTheBrowser(browser, ShellName(computer), kWaitMs));
            ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindow(browser); }, kWaitMs)) << round;
        ASSERT_TRUE(e2e::Settled(main, kWaitMs));
        EXPECT_TRUE(WindowsOfClass(p, L"#32770").empty()) << round << ": a box came";
        EXPECT_EQ(before, Listing(folder.Path())) << round;
        EXPECT_FALSE(::PathFileExistsW((L"C:\\" + name).c_str())) << round << ": the report went to the drive's root";
    }
    ::ILFree(computer);

    // A folder on the desktop, which the browser lists from its start. The desktop may be a folder
    // outside the prefix (Wine links it to the home folder), shared with the tests of other
    // prefixes, whose process ids are much the same: a folder that did not exist before.
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(S_OK, ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop));
    std::wstring chosenName, chosenDir;
    for (int n = 1;; ++n) {
        chosenName = L"qz save " + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(n);
        chosenDir = std::wstring(desktop) + L"\\" + chosenName + L"\\";
        if (::CreateDirectoryW(chosenDir.c_str(), nullptr)) break;
        ASSERT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), ::GetLastError()) << Shown(chosenDir);
    }
    PressSave(main);
    HWND browser = WaitFolderBrowser(p, kWaitMs);
    ASSERT_NE(nullptr, browser);
    // Chosen where the browser lists it from its start: among the desktop's own items.
    if (!ChooseInTheBrowser(browser, chosenName, kWaitMs)) {
        ::RemoveDirectoryW(chosenDir.c_str());
        FAIL();
    }
    ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND box = WaitBox(p, SuccessTitle());
    const std::vector<std::wstring> saved = Listing(chosenDir);
    for (const std::wstring& file : saved) ::DeleteFileW((chosenDir + file).c_str());
    ::RemoveDirectoryW(chosenDir.c_str());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Saved(chosenDir + name.substr(0, name.size() - 4)), e2e::BoxText(box)) << Shown(e2e::BoxText(box));
    Answer(box, IDOK);
    EXPECT_EQ(std::vector<std::wstring>{name}, saved);
    Close(p, main);
}

// The report folder on a small volume of its own, full (a tmpfs that CTest mounts when the tests
// run as root): the report cannot be written, the save dialog is offered once, and a second
// failure on the same volume ends in "Save failed." with no file left behind.
TEST_F(SaveCommand, FullDiskIsAFailureNeverASave) {
    const std::wstring volume = e2e::TestProgramDir() + L"scratch\\e2e_save\\";
    ULARGE_INTEGER total{};
    if (::GetFileAttributesW((volume + L"scratch.mounted").c_str()) == INVALID_FILE_ATTRIBUTES ||
        !::GetDiskFreeSpaceExW(volume.c_str(), nullptr, &total, nullptr) || total.QuadPart > 16u * 1024 * 1024)
        GTEST_SKIP() << "no small volume at the test programs' scratch\\e2e_save: it is mounted only when the tests "
                        "run as root under CTest";
    const std::wstring filler = volume + L"filler.bin";
    {
        HANDLE h = ::CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        std::string block(64 * 1024, 'f');
        DWORD done = 0;
        while (::WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &done, nullptr) && done > 0) {
        }
        while (::WriteFile(h, block.data(), 1, &done, nullptr) && done > 0) {
        }
        ::CloseHandle(h);
    }
    const std::vector<std::wstring> files = Listing(volume);

    Program p;
    HWND main = StartOnTheResultScreen(p, L"folder=" + volume + L"\r\n");
    ASSERT_NE(nullptr, main);
    Type(main, kInput1, L"D1");
    PressSave(main);
    HWND dialog = WaitBox(p, Japanese() ? L"ファイル保存" : L"Save to file");
    ASSERT_NE(nullptr, dialog);
    int nameBox = 1148;
    if (!::GetDlgItem(dialog, nameBox)) nameBox = 1152;
    const std::wstring chosen = volume + L"second.csv";
    ::SendMessageW(::GetDlgItem(dialog, nameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    HWND box = WaitBox(p, ErrorTitle());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Japanese() ? L"保存に失敗しました。" : L"Save failed.", e2e::BoxText(box));
    EXPECT_EQ(1u, WindowsOfClass(p, L"#32770").size()) << "a second dialog";
    Answer(box, IDOK);
    EXPECT_EQ(files, Listing(volume)) << "a file was left on the full volume";
    Close(p, main);
    ::DeleteFileW(filler.c_str());
}

}  // namespace
