// The video drawing test's programme and its pacing, apart from the drawing itself: which
// algorithm runs for how long in which window size, where the window and its drawing area go,
// and the worker's loop over the rows with its deadline, break and step rules. No Windows header;
// the dialog draws and the clock gives the time.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/testclock.h"

// One row of the programme.
struct VIDEO_PATTERN {
    uint32_t algorithm;   // the drawing of each step; kVideoProgrammeEnd ends the table
    uint32_t fullScreen;  // 0: the half-size window, 1: the whole virtual screen
    uint32_t duration;    // milliseconds
};
const uint32_t kVideoProgrammeEnd = 0xFFFFFFFF;
// The programme, ended by the row whose algorithm is kVideoProgrammeEnd.
extern const VIDEO_PATTERN kVideoProgramme[];

// Where the window goes for a row and the area it draws in (client coordinates).
struct VideoPlacement {
    int x = 0, y = 0, width = 0, height = 0;                // the window
    int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    int areaWidth = 0, areaHeight = 0;                      // the range of random positions
};
// Full screen: the whole virtual screen, the area from its metrics as they stand. Half size: a
// window half the primary desktop's size at a quarter of that size from its top left corner.
VideoPlacement PlaceVideoWindow(bool fullScreen, int desktopWidth, int desktopHeight, int virtualX, int virtualY,
                                int virtualWidth, int virtualHeight);

// State shared by the worker and the window's thread.
struct VideoShared {
    std::atomic<int> running{0};   // the current row may go on
    std::atomic<int> abort{0};     // Enter, Esc or Q: no row after the current one
    std::atomic<int> speck{0};     // the speck algorithms 4 and 5 may go on
    std::atomic<int> closing{0};   // the window goes: the worker leaves at once
    std::atomic<int> row{-1};      // the row the worker runs
    std::atomic<uint32_t> deadline{0};
    int stepCounter = 0;           // drawing steps of the current row (the worker's own)
};

// What the programme asks of the window (called on the worker's thread).
class VideoHost {
public:
    virtual ~VideoHost() = default;
    // The row starts: the window logs it, times it, takes its place for it and clears its area.
    // False when the window is going and nothing more should be drawn.
    virtual bool StartRow(int row, const VIDEO_PATTERN& pattern) = 0;
    // One drawing step of an algorithm; stepCounter counts the row's steps from 1.
    virtual void Draw(uint32_t algorithm, int stepCounter) = 0;
};

enum class VideoStepResult { RowOver, Skipped, Drawn };
// One step: past the row's deadline the row is over (also after a break); after a break nothing
// is drawn; otherwise the step counter goes up and the host draws.
VideoStepResult VideoStep(VideoShared& shared, TestClock& clock, VideoHost& host, uint32_t algorithm);

// The worker: a pause of 500 ms, then each row until the end row: started by the host, stepped
// every 10 ms until its deadline (or until the window clears the running flag), then a 10 ms
// pause; a break leaves after the row it came in, a closing window at once.
void RunVideoProgramme(const VIDEO_PATTERN* programme, VideoShared& shared, TestClock& clock, VideoHost& host);
