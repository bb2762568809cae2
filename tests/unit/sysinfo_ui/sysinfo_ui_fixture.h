// A fully equipped machine for the System information report: the record and the scanners'
// answers, the same in every test.
#pragma once

#include "sysinfo/ui/systeminformation.h"

namespace sysinfo_ui_fixture {

// The fixture record behind the full English report. 16384+512 = 16896 MB shows as 16.5 GB, and
// there are two populated slots out of four.
inline SYSINF_INFO FullRecord() {
    SYSINF_INFO info;
    info.pcVendor = L"QZ Computers";
    info.pcModel = L"QZ-Book 14/G2";
    info.pcSerial = L"SN0042";
    info.cpuName = L"Intel(R) Core(TM) i7-1165G7 CPU @ 2.80GHz";
    info.coreCount = 4;
    info.threadCount = 8;
    info.packageCount = 1;
    info.memoryMB = 16384 + 512;
    info.populatedSlotCount = 2;
    info.memoryDeviceCount = 4;
    info.driveCount = 2;
    info.opticalDriveCount = 1;
    info.gpuCount = 2;
    info.gpuNames[0] = L"Intel(R) Iris(R) Xe Graphics";
    info.gpuNames[1] = L"NVIDIA GeForce MX450";
    // Slot 0: 50400 of 56000 mWh full, which shows as 90% deterioration.
    info.batteries[0] = {L"DELL 7FJ9265", 56000, 50400, 12, 0};
    // Slot 2 with no full-charge capacity: the report shows only its designed 42000 mWh, without
    // the name.
    info.batteries[2] = {L"Second", 42000, 0, 0, 2};
    info.digitizerText = L"Touch Screen + Pen Device (10 points)";
    info.usbCameraName = L"Integrated Webcam";
    info.usbCameraCount = 1;
    info.comPortCount = 2;
    info.comPortList = L"COM1 [Communications Port]\nCOM3 [USB Serial Device]";
    info.boardVendor = L"QZ Computers";
    info.boardProduct = L"0X1234";
    info.boardSerial = L"/ABC123/";
    info.biosVendor = L"QZ Firmware";
    info.biosVersion = L"1.12.0";
    info.osName = L"Windows 11 Pro [23H2]";
    // Differs from osName; the report's OS line shows osName, and this value does not appear in
    // it.
    info.productName = L"Windows 10 Pro";
    info.buildNumber = 22631;
    info.computerName = L"QZ-LAB-07";
    info.userName = L"technician";
    return info;
}

// Builds one drive entry; ssd is nonzero for an SSD.
inline DRIVE_INFO Drive(const wchar_t* model, const wchar_t* capacity, const wchar_t* serial, const wchar_t* bus,
                        int ssd) {
    DRIVE_INFO d;
    d.model = model;
    d.capacityText = capacity;
    d.serial = serial;
    d.busName = bus;
    d.isSsd = ssd;
    return d;
}

// Builds one adapter entry from its description, interface type and MAC text.
inline NIC_INFO Adapter(const wchar_t* description, DWORD type, const wchar_t* mac) {
    NIC_INFO n;
    n.description = description;
    n.adapterType = type;
    n.macText = mac;
    return n;
}

// Two of the four adapters are absent from the report: the Hyper-V virtual one and the loopback of
// type 24.
inline SysInfoReportLists FullLists() {
    SysInfoReportLists lists;
    lists.drives = {Drive(L"Samsung SSD 980 PRO 1TB", L"1000 GB", L"S5GXNF0R123456", L"NVMe", 1),
                    Drive(L"WDC WD20EZRZ", L"2000 GB", L"WD-WCC4M1234567", L"SATA", 0)};
    ODD_INFO odd;
    odd.productId = L"DVD+-RW GU90N";
    odd.drive = L"E:\\";
    lists.opticalDrives = {odd};
    lists.adapters = {Adapter(L"Intel(R) Ethernet Connection I219-V", 6, L"00:1b:21:aa:bb:cc"),
                      Adapter(L"Hyper-V Virtual Ethernet Adapter", 6, L"00:15:5d:01:02:03"),
                      Adapter(L"Intel(R) Wi-Fi 6 AX201 160MHz", 71, L"a0:b1:c2:d3:e4:f5"),
                      Adapter(L"Software Loopback Interface 1", 24, L"")};
    // Monitors are given as rectangles. The second spans 1920..3840, so it is shown as 1920 x
    // 1440.
    lists.monitors = {RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3840, 1440}};
    return lists;
}

}  // namespace sysinfo_ui_fixture
