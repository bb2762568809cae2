// The summary's device scans come with the drive, optical drive and adapter scanners. Until then
// nothing is found, so the summary has no rows of drives or adapters and empty optical drive rows.
#include "report_summary.h"

void CollectSummaryDevices(int opticalCount, SUMMARY_DEVICES& out) {
    (void)opticalCount;
    out = SUMMARY_DEVICES();
}
