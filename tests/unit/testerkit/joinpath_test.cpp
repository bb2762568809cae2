// Joining a folder and a file name.
#include <gtest/gtest.h>

#include "testerkit/joinpath.h"

namespace {

// Folder and name are joined with exactly one backslash. At most one backslash is dropped from
// each side. An empty folder returns the name unchanged, and an empty name leaves the folder with
// a trailing backslash.
TEST(JoinPath, OneBackslashBetweenFolderAndName) {
    struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    } cases[] = {
        {L"C:\\work\\", L"\\a.txt", L"C:\\work\\a.txt"},
        {L"C:\\work", L"a.txt", L"C:\\work\\a.txt"},
        {L"C:\\work\\", L"a.txt", L"C:\\work\\a.txt"},
        {L"C:\\work", L"\\a.txt", L"C:\\work\\a.txt"},
        {L"", L"a.txt", L"a.txt"},
        {L"", L"\\a.txt", L"\\a.txt"},  // no folder: the name as it is
        {L"", L"", L""},
        {L"C:\\work", L"", L"C:\\work\\"},
        {L"C:\\work\\", L"", L"C:\\work\\"},
        {L"C:\\work", L"\\", L"C:\\work\\"},
        // Only one backslash is dropped on each side.
        {L"C:\\work\\\\", L"\\\\a.txt", L"C:\\work\\\\\\a.txt"},
        {L"\\\\server\\share\\", L"sub\\a.txt", L"\\\\server\\share\\sub\\a.txt"},
        {L"\\", L"a.txt", L"\\a.txt"},
        {L"C:\\作業", L"結果.txt", L"C:\\作業\\結果.txt"},
    };
    for (const auto& c : cases) {
        // Both inputs are printed in UTF-8 so a failing Japanese case is readable.
        EXPECT_STREQ(c.joined, JoinPath(c.folder, c.name).GetString())
            << "folder \"" << fw::Narrow(c.folder, -1, CP_UTF8) << "\", name \"" << fw::Narrow(c.name, -1, CP_UTF8) << "\"";
    }
}

}  // namespace
