// Hot spots of the main window: rectangles in design units that the mouse acts on.
#pragma once

#include "common/dpiscale.h"

struct HOTSPOT {
    int left, top, right, bottom, id;
};

// The main window's table: the logo (id 2), then the end entry (id -1).
extern const HOTSPOT kMainHotspots[];

// The id of the first entry of table (ended by an entry with id -1) whose scaled rectangle holds
// the client point strictly inside its bounds; -1 when none does.
int HitTestHotspot(int x, int y, const HOTSPOT* table, const DpiScaled& scale);
