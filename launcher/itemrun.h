// Dispatch of a test item to its internal test dialog, a program or an external file.
#pragma once

#include "itemtile.h"

// Runs an internal test for the tile (the dialog on the stack, modal) and returns the item's new
// state. The tile's state is ITEM_RUNNING meanwhile.
typedef int (*InternalTestRunner)(CStaticBtn& tile);

struct InternalTest {
    const wchar_t* module;       // exact, case-sensitive
    InternalTestRunner run;      // null: the test is not part of this build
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

// The network test's item state from its per-port result bytes: only ports that were tested count.
// Every port disabled (8) gives Break; otherwise a failing tested port gives Fail, else Pass.
// Also fills the sub-lights (1 pass, 6 not tested, 2 fail) for the first lightCount ports.
int NetworkItemState(const BYTE ports[8], int lightCount, int lights[8]);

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
