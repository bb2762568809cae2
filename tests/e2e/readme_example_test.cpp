// The README's example script, as a reader takes it from there: saved as example.ini beside the
// shipped launcher and its settings, started as `halvorn.exe example.ini`; the report it writes
// holds the rows the README shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

using e2e::Program;
using e2e::ShipFolder;

const DWORD kWaitMs = 120000;

std::vector<std::string> ReadmeLines() {
    std::ifstream in(std::filesystem::path(README_FILE));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The first indented block after the line holding `after` (the sentence that introduces it may go
// on over more lines), without its indent; blank lines inside it kept, none at its end.
std::vector<std::string> BlockAfter(const std::vector<std::string>& lines, const std::string& after) {
    std::vector<std::string> block;
    size_t i = 0;
    while (i < lines.size() && lines[i].find(after) == std::string::npos) ++i;
    for (++i; i < lines.size() && lines[i].compare(0, 4, "    ") != 0; ++i) {}
    for (; i < lines.size() && (lines[i].empty() || lines[i].compare(0, 4, "    ") == 0); ++i)
        block.push_back(lines[i].empty() ? "" : lines[i].substr(4));
    while (!block.empty() && block.back().empty()) block.pop_back();
    return block;
}

TEST(ReadmeExample, ScriptRunsAsWrittenAndReportsTheRowsShown) {
    const std::vector<std::string> readme = ReadmeLines();
    ASSERT_FALSE(readme.empty()) << "README.md not read";
    const std::vector<std::string> script = BlockAfter(readme, "save this as `example.ini`");
    const std::vector<std::string> rows = BlockAfter(readme, "report ends with these rows:");
    ASSERT_GE(script.size(), 5u);
    ASSERT_GE(rows.size(), 1u);

    ShipFolder folder;
    for (const wchar_t* name : {L"halvorn.exe", L"config.ini", L"module\\busrake64.dll"}) folder.Copy(name);
    {
        std::ofstream out(std::filesystem::path(folder.Path(L"example.ini")), std::ios::binary);
        for (const std::string& line : script) out << line << "\r\n";
    }
    Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"example.ini", folder.Path()));
    DWORD code = 99;
    ASSERT_TRUE(p.WaitExit(kWaitMs, &code)) << "auto_exit did not end the launcher";
    EXPECT_EQ(0u, code);

    const std::string report = folder.Read(L"example.csv");
    size_t at = 0;
    for (const std::string& row : rows) {
        const size_t found = report.find(row, at);
        EXPECT_NE(std::string::npos, found) << "no row " << row << " (in this order) in\n" << report;
        if (found != std::string::npos) at = found + row.size();
    }
}

}  // namespace
