// The states of a test item and the values of its sub-lights (plain values, no Windows header, so
// that the decoders that produce them can be built and tested on their own).
#pragma once

// The state of a test item.
enum ITEM_STATE : int {
    ITEM_SELECTED = 0,       // runs in the next run ("Stanby")
    ITEM_NOT_SELECTED = 1,
    ITEM_RUNNING = 2,
    ITEM_BLINK = 3,          // blink phase of 2: painted only, never stored
    ITEM_BREAK = 4,
    ITEM_PASS = 5,
    ITEM_FAIL = 6,
    ITEM_UNAVAILABLE = 7,
    ITEM_NO_INFORMATION = 9,  // the battery test found no battery data
};

// Sub-light values.
enum : int {
    LIGHT_NONE = 0,       // no result yet: the tile's back colour
    LIGHT_PASS = 1,
    LIGHT_FAIL = 2,
    LIGHT_CAUTION = 3,
    LIGHT_HIDDEN = 5,     // not drawn
    LIGHT_NOT_TESTED = 6,
};

// A tile has at most this many sub-lights.
const int kMaxLights = 8;
