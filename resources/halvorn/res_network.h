// Resource ids of the launcher: the network adapter test.
#pragma once

#define IDD_NETWORK_TEST 162
#define IDC_NIC_ADAPTER 1028
#define IDC_NIC_STATUS 1029
#define IDC_NIC_DETAILS 1030
// The test's texts, in the order of its NicText values (core/nic_test.h): the first at
// IDS_NIC_FIRST, each next one at the following id. The dialog loads them in the language that
// the user's default locale picks.
#define IDS_NIC_FIRST 4600
