// Dispatch of a test item to its internal test dialog, a program or an external file.
#pragma once

#include "itemtile.h"

// Runs an internal test for the tile (the dialog on the stack, modal) and returns the item's new
// state. The tile's state is ITEM_RUNNING meanwhile.
typedef int (*InternalTestRunner)(CStaticBtn& tile);

struct InternalTest {
    const wchar_t* module;       // exact, case-sensitive
    InternalTestRunner run;
};

// The internal tests by module name; null when the module names none.
const InternalTest* FindInternalTest(const CString& module);

// How an item whose module names no internal test is handled, by its type.
enum class ItemKind { Program, ExternalFile, Unknown };
ItemKind ClassifyItemType(const CString& type);

// The parameters of a program item: the option, and for "tHDD" the disk tester's report switch
// "%s /l%s.hdd" when the tile has a run-log name (its blanks turned into "_").
CString ProgramParameters(const CString& option, const CString& type, const CString& logName);

// The leading decimal number of an option (0 when it has none).
int LeadingNumber(const CString& option);

// The network test's item state from its modal result and the port bytes it left. The runner and
// the test set the 8 bytes to 8 (not tested), then the test writes one code per port it tests,
// from port 0 on: 0 passed, 1, 2 or 4 a failed check, 8 disabled; its result is the OR of those
// codes, or 1 when it found no adapter or no port to test. A byte the test did not write stays 8:
// a port it never reached (its adapter gone since load) is not tested, never passed.
//   result -1 (the dialog could not be made): Break, whatever the bytes say;
//   a failure bit in the result (1 no adapter, 2, 4, 3 after Esc) or a failed port: Fail;
//   otherwise a port that passed gives Pass (beside ports not tested too), and no port that
//   passed Break.
// Fills the sub-lights of the first lightCount ports from their bytes: 1 pass, 6 not tested, 2
// fail; no result (0) for every port after result -1.
int NetworkItemState(INT_PTR result, const BYTE ports[8], int lightCount, int lights[8]);

// Maps an internal test's modal result to the item state; -1 (the dialog could not be created)
// is always Break.
int MapModalResult(const CString& module, INT_PTR result);

// Battery thresholds from the option ("80 /u95 /d60 /a1").
struct BatteryOptions {
    int lower = -1;          // -1: the dialog's default
    int upper = -1;
    int deterioration = -1;
    int noInfoIsSkip = 0;
};
BatteryOptions ParseBatteryOptions(const CString& option);
