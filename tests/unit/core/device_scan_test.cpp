// The device scanners' decisions on recorded device lists: display adapter names, cameras, the
// device list file, registry strings and the serial port list.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "core/device_scan.h"
#include "testkit/smbios_fixture.h"

namespace {

using std::wstring;

// Builds a DeviceRecord from optional properties; the later ones default to std::nullopt, so each
// case names only what it needs and everything else is absent rather than empty.
DeviceRecord Device(std::optional<wstring> cls, std::optional<wstring> hardwareId = std::nullopt,
                    std::optional<wstring> friendly = std::nullopt, std::optional<wstring> description = std::nullopt,
                    std::optional<wstring> service = std::nullopt) {
    DeviceRecord d;
    d.className = cls;
    d.hardwareId = hardwareId;
    d.friendlyName = friendly;
    d.description = description;
    d.service = service;
    return d;
}

// The lower-casing function handed to ScanCameras and MakeDeviceList. It maps each character
// through std::towlower, so the result follows the current C locale.
wstring Lower(const wstring& text) {
    wstring l = text;
    for (wchar_t& c : l) c = static_cast<wchar_t>(std::towlower(c));
    return l;
}

// A full PCI hardware id with vendor, device, subsystem and revision parts. Its SUBSYS_ value
// 8C961462 carries the subsystem id first and the subsystem vendor last, which is why the expected
// parts read 1462 and 8C96.
const wchar_t* const kGeForce = L"PCI\\VEN_10DE&DEV_1C82&SUBSYS_8C961462&REV_A1";

// Vendor and device come from four characters after "VEN_" and "DEV_" in their fixed places behind
// "PCI\"; the subsystem needs all eight characters after "SUBSYS_", the last four being the vendor
// and the first four the id. A part that is short, holds a non-hex character or sits out of place
// is left empty, and so is every part after it, as the "VEN_0x8086" case shows.
TEST(PciHardwareId, PartsAreCutOnlyWhereTheirMarkersStand) {
    struct Case {
        const wchar_t* id;
        const wchar_t *vendor, *device, *subsysVendor, *subsysId;
    };
    const Case cases[] = {
        {kGeForce, L"10DE", L"1C82", L"1462", L"8C96"},
        {L"PCI\\VEN_8086&DEV_3E9B&SUBSYS_08361028", L"8086", L"3E9B", L"1028", L"0836"},
        // Cut short: only the parts that are wholly there.
        {L"PCI\\VEN_8086&DEV_3E9B&SUBSYS_0836102", L"8086", L"3E9B", L"", L""},
        {L"PCI\\VEN_8086&DEV_3E9B&CC_030000", L"8086", L"3E9B", L"", L""},
        {L"PCI\\VEN_8086&DEV_3E9B&SUBSYS_0836102G", L"8086", L"3E9B", L"", L""},
        {L"PCI\\VEN_8086&DEV_3E", L"8086", L"", L"", L""},
        {L"PCI\\VEN_80", L"", L"", L"", L""},
        {L"PCI", L"", L"", L"", L""},
        // Markers elsewhere than at their places.
        {L"PCI\\VEN_0x8086&DEV_3E9B&SUBSYS_08361028", L"", L"", L"", L""},
        {L"PCI\\DEV_3E9B&VEN_8086&SUBSYS_08361028&REV", L"", L"", L"", L""},
        {L"PCIX\\VEN_8086&DEV_3E9B&SUBSYS_08361028", L"", L"", L"", L""},
        {L"ACPI\\VEN_8086&DEV_3E9B&SUBSYS_08361028", L"", L"", L"", L""},
    };
    // Each part is compared on its own, with the id as the failure message, so a failure names the
    // input that broke.
    for (const Case& c : cases) {
        PciIds ids = ParsePciHardwareId(c.id);
        EXPECT_EQ(c.vendor, ids.vendor) << c.id;
        EXPECT_EQ(c.device, ids.device) << c.id;
        EXPECT_EQ(c.subsysVendor, ids.subsysVendor) << c.id;
        EXPECT_EQ(c.subsysId, ids.subsysId) << c.id;
    }
}

// The lookup is tried first with the board key (vendor, device, subsystem vendor and subsystem id;
// for kGeForce "10DE/1C82:1462:8C96"), then with the chip key ("10DE/1C82"). After that the
// friendly name is used, then the description, and last "Unknown[...]" with the four parts joined
// by colons.
TEST(DisplayAdapters, NamesFromTheTableThenFromWindows) {
    struct Case {
        const char* what;
        // Keys join the lookup's section and key with "/", the same way the lambda below builds
        // them.
        std::map<wstring, wstring> table;  // "section/key" -> value
        DeviceRecord device;
        wstring name;
    };
    // Carries both a friendly name and a description, so the cases that use it show which of the
    // two wins.
    const DeviceRecord named = Device(L"Display", wstring(kGeForce), L"Friendly GPU", L"Described GPU");
    // In "nothing cut" every part is empty and the table holds a "Wrong" entry under "/:", so a
    // lookup made from empty ids would show up in the name; the result must still be
    // "Unknown[:::]". Wine's all-zero ids find nothing, so its description is used.
    const Case cases[] = {
        {"board key", {{L"10DE/1C82:1462:8C96", L"Board Name"}, {L"10DE/1C82", L"Chip Name"}}, named, L"Board Name"},
        {"chip key", {{L"10DE/1C82", L"Chip Name"}}, named, L"Chip Name"},
        {"no table entry: friendly name", {}, named, L"Friendly GPU"},
        {"no friendly name: description", {}, Device(L"Display", wstring(kGeForce), std::nullopt, L"Described GPU"),
         L"Described GPU"},
        {"nothing readable", {}, Device(L"Display", wstring(kGeForce)), L"Unknown[10DE:1C82:1462:8C96]"},
        // An id cut short asks the table only with what it has.
        {"no subsystem", {{L"10DE/1C82:1462:8C96", L"Board Name"}, {L"10DE/1C82", L"Chip Name"}},
         Device(L"Display", wstring(L"PCI\\VEN_10DE&DEV_1C82")), L"Chip Name"},
        {"nothing cut", {{L"/:", L"Wrong"}}, Device(L"Display", wstring(L"PCI\\VE")), L"Unknown[:::]"},
        // Wine's adapter: zero ids, a description.
        {"Wine's adapter", {}, Device(L"Display", wstring(L"PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00"),
                                      std::nullopt, L"Wine Adapter"),
         L"Wine Adapter"},
    };
    for (const Case& c : cases) {
        std::vector<wstring> asked;
        // Records every section and key it is asked for before it answers, and returns an empty
        // string for an unknown key, which the scanner treats as no entry.
        auto lookup = [&](const wstring& section, const wstring& key) {
            asked.push_back(section + L"/" + key);
            auto at = c.table.find(section + L"/" + key);
            return at == c.table.end() ? wstring() : at->second;
        };
        // A single device and a limit of 3, so exactly one name must come back whichever fallback
        // produced it.
        std::vector<wstring> names = NameDisplayAdapters({c.device}, 3, lookup);
        ASSERT_EQ(1u, names.size()) << c.what;
        EXPECT_EQ(c.name, names[0]) << c.what;
        // Checks the lookups themselves, not just the result.
        for (const wstring& a : asked) EXPECT_NE(L"/:", a) << c.what << ": asked with empty ids";
    }
}

// Only records whose class is exactly "Display" (the lower-case "display" is dropped) and whose
// hardware id parses as PCI are named, in list order. A missing or empty id, a ROOT id and a
// missing class all exclude the record.
TEST(DisplayAdapters, OnlyPciDisplayDevicesUpToTheLimit) {
    // An empty table, so each name falls back to the description.
    auto none = [](const wstring&, const wstring&) { return wstring(); };
    std::vector<DeviceRecord> devices = {
        Device(L"Monitor", wstring(L"MONITOR\\Default_Monitor"), std::nullopt, L"Generic Monitor"),
        Device(L"Display", wstring(L"ROOT\\BasicDisplay"), std::nullopt, L"Basic Display Driver"),
        Device(L"display", wstring(kGeForce), std::nullopt, L"lower-case class"),
        Device(L"Display", std::nullopt, std::nullopt, L"no hardware id"),
        Device(L"Display", wstring(L""), std::nullopt, L"empty hardware id"),
        Device(std::nullopt, wstring(kGeForce), std::nullopt, L"no class"),
        Device(L"Display", wstring(kGeForce), std::nullopt, L"First"),
        Device(L"Display", wstring(kGeForce), std::nullopt, L"Second"),
        Device(L"Display", wstring(kGeForce), std::nullopt, L"Third"),
        Device(L"Display", wstring(kGeForce), std::nullopt, L"Fourth"),
    };
    EXPECT_EQ((std::vector<wstring>{L"First", L"Second", L"Third"}), NameDisplayAdapters(devices, 3, none));
    EXPECT_EQ((std::vector<wstring>{L"First"}), NameDisplayAdapters(devices, 1, none));
    // A limit of zero or below yields no names at all.
    EXPECT_TRUE(NameDisplayAdapters(devices, 0, none).empty());
    EXPECT_TRUE(NameDisplayAdapters(devices, -1, none).empty());
}

// Keywords are compared with the lower-cased names as they stand. matches counts every device that
// matches, while names keeps only the first matches up to the limit. candidates lists, for each
// Camera or Image device, its service and then its friendly name, or else its description prefixed
// with kDescriptionMarker. The USB and classless devices add nothing.
TEST(Cameras, KeywordsMatchLowerCasedNames) {
    // Starts from the built-in keyword list and adds cases around it.
    std::vector<wstring> keywords(std::begin(kCameraKeywords), std::end(kCameraKeywords));
    keywords.push_back(L"WebCam");  // capitals never match a lower-cased name
    keywords.push_back(L"");        // an empty keyword matches nothing
    keywords.push_back(L"facetime");
    std::vector<DeviceRecord> devices = {
        Device(L"Camera", std::nullopt, L"Integrated Camera", std::nullopt, L"usbvideo"),
        Device(L"Image", std::nullopt, std::nullopt, L"Camera Module"),
        Device(L"Image", std::nullopt, L"HP WebCam HD"),                 // "cam", not "WebCam"
        Device(L"Image", std::nullopt, L"Document Scanner"),
        Device(L"Image", std::nullopt, L"Imaging Signal Processor"),
        Device(L"Camera", std::nullopt, L"FaceTime HD"),
        Device(L"USB", std::nullopt, L"USB Camera Bridge"),              // not an imaging class
        Device(L"Camera", std::nullopt, std::nullopt, std::nullopt, L"svc-only"),  // no name: no match
        Device(std::nullopt, std::nullopt, L"Classless Camera"),
    };
    // A limit of 2 with the all-devices mode off.
    CameraScan scan = ScanCameras(devices, keywords, 2, false, Lower);
    // Five devices match even though only two names are kept.
    EXPECT_EQ(5, scan.matches);
    EXPECT_EQ((std::vector<wstring>{L"Integrated Camera", L"Camera Module"}), scan.names);
    EXPECT_EQ((std::vector<wstring>{L"usbvideo", L"Integrated Camera", wstring(kDescriptionMarker) + L"Camera Module",
                                    L"HP WebCam HD", L"Document Scanner", L"Imaging Signal Processor", L"FaceTime HD",
                                    L"svc-only"}),
              scan.candidates);

    // A keyword with capitals: nothing but its lower-case form would match.
    CameraScan capitals = ScanCameras({Device(L"Image", std::nullopt, L"Vendor WebCam")}, {L"WebCam"}, 1, false, Lower);
    EXPECT_EQ(0, capitals.matches);
    EXPECT_TRUE(capitals.names.empty());
}

// Each line of the report is tagged [S] for the service, [F] for the friendly name or [D] for the
// description, and the text is lower-cased. With the mode on, each device that has a class gets a
// "[Class]" header and is scanned whatever its class. A device with nothing to report, like the
// Monitor, gets just its header, and the classless device gets nothing.
TEST(Cameras, AllDevicesAndTheReportForScanMode3) {
    std::vector<DeviceRecord> devices = {
        Device(L"Camera", std::nullopt, L"USB Camera", std::nullopt, L"usbvideo"),
        Device(L"System", std::nullopt, std::nullopt, L"PCI Bus", L"pci"),
        Device(L"Monitor"),
        Device(std::nullopt, std::nullopt, L"no class"),
    };
    CameraScan plain = ScanCameras(devices, {L"cam"}, 1, false, Lower);
    // With the mode off, only imaging classes are reported and there are no headers.
    EXPECT_EQ(L"  [S]usbvideo\n  [F]usb camera\n", plain.report);
    CameraScan all = ScanCameras(devices, {L"cam", L"bus"}, 1, true, Lower);
    EXPECT_EQ(L"[Camera]\n  [S]usbvideo\n  [F]usb camera\n[System]\n  [S]pci\n  [D]pci bus\n[Monitor]\n", all.report);
    EXPECT_EQ(2, all.matches);  // every device goes on: the bus matches "bus"
    EXPECT_EQ((std::vector<wstring>{L"USB Camera"}), all.names);
}

// JoinCandidates puts a line feed after every entry and writes a marked description as a separate
// "SPDRP_DEVICEDESC" tab line with blank lines around it. Empty entries and entries holding line
// breaks go through unchanged.
TEST(Cameras, CandidatesForTheMessageBoxAndTheKeywordTable) {
    std::vector<wstring> candidates = {L"usbvideo", L"USB Camera", wstring(kDescriptionMarker) + L"Camera Module",
                                       L"", L"\r\n", L"Two\nLines"};
    // CandidateProfileValues removes carriage returns and line feeds from each entry: "Two\nLines"
    // becomes "TwoLines", and "\r\n" becomes empty and is dropped.
    EXPECT_EQ(L"usbvideo\nUSB Camera\n\nSPDRP_DEVICEDESC\tCamera Module\n\n\r\n\nTwo\nLines\n", JoinCandidates(candidates));
    // No line feed reaches the keyword table; entries left empty are not written.
    EXPECT_EQ((std::vector<wstring>{L"usbvideo", L"USB Camera", L"SPDRP_DEVICEDESC\tCamera Module", L"TwoLines"}),
              CandidateProfileValues(candidates));
}

// Each device that has a class first gives "   [Class]" plus its lower-cased service, if it has
// one. Then, if it has a name, it gives "FN [n]" for a friendly name or "DD [n]" for a
// description, with the friendly name preferred, as the Net device shows. n counts only named
// devices from 1, so the acpi line takes no number and named is 3.
TEST(DeviceList, LinesForEveryDeviceWithAClass) {
    std::vector<DeviceRecord> devices = {
        Device(L"Monitor", std::nullopt, std::nullopt, L"Generic Non-PnP Monitor"),
        Device(L"System", std::nullopt, std::nullopt, L"Wine HID bus driver", L"WineBus"),
        Device(L"Net", std::nullopt, L"Ethernet 2", L"Intel Adapter", L"e1dexpress"),
        Device(L"System", std::nullopt, std::nullopt, std::nullopt, L"acpi"),  // a service line only
        Device(std::nullopt, std::nullopt, L"classless"),
    };
    DeviceListText list = MakeDeviceList(devices, Lower);
    EXPECT_EQ(L"DD [1]Generic Non-PnP Monitor\n"
              L"   [System]winebus\nDD [2]Wine HID bus driver\n"
              L"   [Net]e1dexpress\nFN [3]Ethernet 2\n"
              L"   [System]acpi\n",
              list.text);
    EXPECT_EQ(3, list.named);
}

// The data is read as two-byte characters, low byte first, up to the first NUL character or the
// end of the data; a trailing odd byte is dropped. Each buffer is wrapped in a GuardedBytes and
// passed as pointer and size.
TEST(RegistryStrings, EndAtTheirNulOrTheirData) {
    using smbios_fixture::Bytes;
    using smbios_fixture::GuardedBytes;
    struct Case {
        const char* what;
        Bytes data;
        wstring text;
    };
    const Case cases[] = {
        {"ended by NUL", {'C', 0, 'O', 0, 'M', 0, '1', 0, 0, 0}, L"COM1"},
        {"data without NUL", {'C', 0, 'O', 0, 'M', 0, '3', 0}, L"COM3"},
        {"odd byte at the end", {'C', 0, 'O', 0, 'M', 0, '3'}, L"COM"},
        {"text after the NUL", {'A', 0, 0, 0, 'B', 0}, L"A"},
        {"empty", {}, L""},
        {"non-ASCII", {0xB3, 0x30, 0xE0, 0x30}, L"\u30B3\u30E0"},
    };
    for (const Case& c : cases) {
        GuardedBytes bytes(c.data);
        EXPECT_EQ(c.text, RegistryStringData(bytes.data(), bytes.size())) << c.what;
    }
    // Data that fills the 260-byte buffer: 130 characters, none after.
    Bytes full;
    // Letters a to z in turn, each followed by a zero high byte, with no terminating NUL.
    for (int i = 0; i < 130; ++i) full.insert(full.end(), {static_cast<uint8_t>('a' + i % 26), 0});
    GuardedBytes bytes(full);
    EXPECT_EQ(130u, RegistryStringData(bytes.data(), bytes.size()).size());
}

// Each (device name, port) pair becomes "port [name]", and the lines are joined by line feeds with
// none at the end.
TEST(SerialPorts, OneLinePerPortWithoutDeviceFolders) {
    EXPECT_EQ(L"COM1 [Serial0]\nCOM3 [VCP0]",
              SerialPortListText({{L"\\Device\\Serial0", L"COM1"}, {L"\\Device\\VCP0", L"COM3"}}));
    // Every "\Device\" goes, wherever it stands, in one pass over the name; other folders stay.
    EXPECT_EQ(L"COM7 [ProlificSerialx]",
              SerialPortListText({{L"\\Device\\ProlificSerial\\Device\\\\Device\\x", L"COM7"}}));
    // Taking "\Device\" out of "\Dev\Device\ice\" joins its two sides into a new "\Device\", which
    // stays because the name is not scanned again.
    EXPECT_EQ(L"COM8 [\\Device\\]", SerialPortListText({{L"\\Dev\\Device\\ice\\", L"COM8"}}));
    EXPECT_EQ(L"COM2 [BthModem0]", SerialPortListText({{L"\\Device\\BthModem0", L"COM2"}}));
    // A name without "\Device\" is kept whole.
    EXPECT_EQ(L"COM4 [\\Driver\\Port]", SerialPortListText({{L"\\Driver\\Port", L"COM4"}}));
    // An empty list gives an empty string.
    EXPECT_EQ(L"", SerialPortListText({}));
}

}  // namespace
