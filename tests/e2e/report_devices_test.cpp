// A script run's report names the machine's drives, graphics adapters and network adapters as this
// machine gives them under Wine: its fake disk, its display adapter and the adapters of IP Helper.
#include <gtest/gtest.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"

namespace {

const DWORD kWaitMs = 60000;

std::string Hex(const BYTE* bytes, UINT length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (UINT i = 0; i < length && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i) {
        if (i) text += ':';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// The network rows a report should hold: wired and wireless adapters, without virtual or
// Bluetooth ones, up to ten adapters, as IP Helper lists them to this test.
std::vector<std::string> ExpectedNetworkRows() {
    std::vector<std::string> rows;
    ULONG size = 0;
    if (::GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return rows;
    std::vector<BYTE> buffer(size);
    auto* first = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    if (::GetAdaptersInfo(first, &size) != ERROR_SUCCESS) return rows;
    int read = 0;
    for (PIP_ADAPTER_INFO a = first; a && read < 10; a = a->Next, ++read) {
        std::string description = a->Description;
        if (description.find("Virtual") != std::string::npos || description.find("Bluetooth") != std::string::npos)
            continue;
        if (a->Type != MIB_IF_TYPE_ETHERNET && a->Type != IF_TYPE_IEEE80211) continue;
        rows.push_back("\"Network" + std::to_string(rows.size() + 1) + "\",\"" + description + " [" +
                       Hex(a->Address, a->AddressLength) + "]\"");
    }
    return rows;
}

TEST(ReportDevices, DrivesGraphicsAndAdaptersOfThisMachine) {
    std::vector<std::string> network = ExpectedNetworkRows();
    ASSERT_FALSE(network.empty()) << "IP Helper lists no adapter to compare with";

    e2e::ShipFolder folder;
    folder.Copy(L"halvorn.exe");
    folder.WriteIni(L"config.ini", L"[script64]\r\nexec1=internal\r\n[log]\r\nshow=0\r\nlog_format=csv\r\n");
    folder.WriteIni(L"scr640.ini",
                    L"[COMMON]\r\ncaption=Devices\r\ncaption_eng=Devices\r\nautorun=1\r\nauto_exit=1\r\n"
                    L"logfile=devices\r\n[ITEM00]\r\ncaption=Missing\r\nselect=1\r\nmodule=no_such.exe\r\ntype=tCPU\r\n");
    e2e::Program p;
    ASSERT_TRUE(p.Start(folder.Path(L"halvorn.exe"), L"/scr:0", folder.Path()));
    ASSERT_TRUE(p.WaitExit(kWaitMs)) << "the launcher did not end by itself";

    const std::string report = folder.Read(L"devices.csv");
    std::vector<std::string> lines = e2e::Lines(report);
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    const long none = static_cast<long>(lines.size());

    // Wine's one drive: its geometry's capacity, no model or serial number.
    long storage = at("\"Storage1\",\"\"");
    EXPECT_LT(storage, none) << report;
    EXPECT_EQ(storage + 1, at("\"Capacity1\",\"82 GB\"")) << report;
    EXPECT_EQ(storage + 2, at("\"Serial#1\",\"\"")) << report;
    EXPECT_EQ(none, at("\"Storage2\",\"\"")) << report;
    // Wine's display adapter, named by its description; no second one.
    long video = at("\"Video1\",\"Wine Adapter\"");
    EXPECT_LT(video, none) << report;
    EXPECT_EQ(video + 1, at("\"Video2\",\"\"")) << report;
    // The adapters, in IP Helper's order, right after the graphics rows.
    for (size_t i = 0; i < network.size(); ++i)
        EXPECT_EQ(video + 2 + static_cast<long>(i), at(network[i])) << network[i] << "\n" << report;
    EXPECT_EQ(video + 2 + static_cast<long>(network.size()), at("\"WebCam\",\"\"")) << report;
    // No optical drive letters under Wine: no optical rows.
    EXPECT_EQ(std::string::npos, report.find("Optical Drive")) << report;
}

}  // namespace
