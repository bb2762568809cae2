// Resource ids of the launcher: tile.
#pragma once

// The pass/fail question.
#define IDD_PASS_FAIL 156
#define IDC_PF_QUESTION 1032
#define IDS_PF_NO_PROBLEM 187
#define IDS_PF_PROBLEM 188
