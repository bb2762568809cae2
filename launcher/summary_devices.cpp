// The devices that the result summary scans anew at every run.
#include <vector>

#include "report_summary.h"
#include "sysinfo/drives.h"
#include "sysinfo/network.h"

// Resets out first, so entries from an earlier call never remain. Each scanner fills a fixed
// buffer and returns a count; every loop stops at the smaller of the two, so 9 found with 8 slots
// lists 8, and a zero or negative count lists none.
void CollectSummaryDevices(int opticalCount, SUMMARY_DEVICES& out) {
    out = SUMMARY_DEVICES();

    const int kDrives = 8;
    std::vector<DRIVE_INFO> drives(kDrives);
    int found = scandrive(drives.data(), kDrives, 0);
    for (int i = 0; i < found && i < kDrives; ++i) {
        const DRIVE_INFO& d = drives[static_cast<size_t>(i)];
        out.drives.push_back({d.model, d.capacityText, d.serial});
    }

    // With no optical count the optical scan is skipped and opticalIds stays empty.
    if (opticalCount > 0) {
        std::vector<ODD_INFO> optical(static_cast<size_t>(opticalCount));
        int read = scanODD(optical.data(), opticalCount);
        for (int i = 0; i < read && i < opticalCount; ++i) out.opticalIds.push_back(optical[static_cast<size_t>(i)].productId);
    }

    const int kAdapters = 10;
    std::vector<NIC_INFO> adapters(kAdapters);
    int read = GetNicInfo(adapters.data(), kAdapters);
    for (int i = 0; i < read && i < kAdapters; ++i) {
        const NIC_INFO& a = adapters[static_cast<size_t>(i)];
        out.adapters.push_back({a.description, a.macText, a.adapterType});
    }
}
