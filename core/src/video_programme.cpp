/*
 * Runs a timed programme of video test patterns and places the window that shows them.
 * RunVideoProgramme walks a programme's rows up to the end marker, has the host start each row,
 * then calls VideoStep every 10 ms until that row's deadline passes. VideoShared is read and
 * written on both sides: closing ends the run at once, while abort stops drawing but lets the
 * current row run out its time before the run stops.
 */
#include "core/video_programme.h"

// The row whose algorithm is kVideoProgrammeEnd ends the walk and must stay last, since the loop
// has no other bound.
const VIDEO_PATTERN kVideoProgramme[] = {
    {0, 0, 4000}, {1, 0, 5000}, {2, 0, 3000}, {3, 1, 3000}, {6, 1, 3000},
    {7, 1, 3000}, {6, 1, 3000}, {4, 1, 5000}, {5, 1, 5000}, {kVideoProgrammeEnd, 0, 0},
};

VideoPlacement PlaceVideoWindow(bool fullScreen, int desktopWidth, int desktopHeight, int virtualX, int virtualY,
                                int virtualWidth, int virtualHeight) {
    VideoPlacement p;
    if (fullScreen) {
        p.x = virtualX;
        p.y = virtualY;
        p.width = virtualWidth;
        p.height = virtualHeight;
        p.areaLeft = virtualX;
        p.areaTop = virtualY;
        p.areaRight = virtualWidth;
        p.areaBottom = virtualHeight;
        p.areaWidth = virtualWidth - virtualX + 1;
        p.areaHeight = virtualHeight - virtualY + 1;
        return p;
    }
    // Windowed mode uses half the desktop each way, offset by a quarter of that: a 1920 by 1080
    // desktop gives a 960 by 540 window at 240, 135.
    const int w = desktopWidth / 2;
    const int h = desktopHeight / 2;
    p.x = w / 4;
    p.y = h / 4;
    p.width = w;
    p.height = h;
    p.areaRight = w + 1;
    p.areaBottom = h + 1;
    p.areaWidth = w + 1;
    p.areaHeight = h + 1;
    return p;
}

VideoStepResult VideoStep(VideoShared& shared, TestClock& clock, VideoHost& host, uint32_t algorithm) {
    // The deadline comes first: a break stops the drawing, never the end of the row.
    if (TickPast(clock.Now(), shared.deadline.load())) {
        shared.running = 0;
        return VideoStepResult::RowOver;
    }
    // An abort skips drawing but leaves running set, so stepping continues until the deadline.
    if (shared.abort.load()) return VideoStepResult::Skipped;
    ++shared.stepCounter;
    host.Draw(algorithm, shared.stepCounter);
    return VideoStepResult::Drawn;
}

void RunVideoProgramme(const VIDEO_PATTERN* programme, VideoShared& shared, TestClock& clock, VideoHost& host) {
    clock.Sleep(500);
    for (int i = 0; programme[i].algorithm != kVideoProgrammeEnd; ++i) {
        if (shared.closing.load()) break;
        shared.stepCounter = 0;
        shared.row = i;
        shared.running = 1;
        if (!host.StartRow(i, programme[i])) break;
        // The deadline is set after StartRow, so row setup does not eat into the row's duration.
        shared.deadline = clock.Now() + programme[i].duration;
        // running is cleared by VideoStep once the deadline passes, or by another holder of
        // shared, ending the row.
        while (shared.running.load() && !shared.closing.load()) {
            VideoStep(shared, clock, host, programme[i].algorithm);
            clock.Sleep(10);
        }
        clock.Sleep(10);
        // abort is checked only after a row finishes, so an aborted row still waits out its
        // deadline.
        if (shared.abort.load()) break;
    }
    // Leaves running cleared however the loop ended.
    shared.running = 0;
}
