// The video drawing test's programme run by its worker loop on a clock moved by hand: the rows in
// order with their window sizes, each drawn until its deadline, a break, a closing window.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/video_programme.h"

namespace {

// Time moves only when the worker pauses. After far more pauses than any programme makes, the
// clock closes the window so that a loop that never ends fails the test instead of hanging it.
class HandClock : public TestClock {
public:
    explicit HandClock(VideoShared& shared, uint32_t start = 1000000) : shared_(shared), now(start) {}
    uint32_t Now() override { return now; }
    void Sleep(uint32_t ms) override {
        now += ms;
        if (++pauses > 100000) {
            runaway = true;
            shared_.closing = 1;
        }
    }
    VideoShared& shared_;
    uint32_t now;
    int pauses = 0;
    bool runaway = false;
};

struct RowStart {
    int row;
    uint32_t algorithm, fullScreen, at;
};
struct Drawing {
    int row;
    uint32_t algorithm;
    int step;
    uint32_t at;
};

class RecordingHost : public VideoHost {
public:
    RecordingHost(VideoShared& shared, HandClock& clock) : shared_(shared), clock_(clock) {}
    bool StartRow(int row, const VIDEO_PATTERN& p) override {
        starts.push_back({row, p.algorithm, p.fullScreen, clock_.now});
        return !refuseRow || row < *refuseRow;
    }
    void Draw(uint32_t algorithm, int step) override {
        draws.push_back({shared_.row.load(), algorithm, step, clock_.now});
        if (onDraw) onDraw(draws.back());
    }
    std::vector<RowStart> starts;
    std::vector<Drawing> draws;
    std::function<void(const Drawing&)> onDraw;
    const int* refuseRow = nullptr;

private:
    VideoShared& shared_;
    HandClock& clock_;
};

std::vector<Drawing> DrawsOfRow(const std::vector<Drawing>& draws, int row) {
    std::vector<Drawing> out;
    for (const auto& d : draws)
        if (d.row == row) out.push_back(d);
    return out;
}

TEST(VideoProgramme, RowsOfTheProgramme) {
    const VIDEO_PATTERN expected[] = {{0, 0, 4000}, {1, 0, 5000}, {2, 0, 3000}, {3, 1, 3000}, {6, 1, 3000},
                                      {7, 1, 3000}, {6, 1, 3000}, {4, 1, 5000}, {5, 1, 5000}, {0xFFFFFFFF, 0, 0}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(expected[i].algorithm, kVideoProgramme[i].algorithm) << i;
        EXPECT_EQ(expected[i].fullScreen, kVideoProgramme[i].fullScreen) << i;
        EXPECT_EQ(expected[i].duration, kVideoProgramme[i].duration) << i;
    }
}

// Every row is drawn every 10 ms from its start to its deadline (the deadline itself still draws),
// the first step past it ends the row, and 20 ms of pauses lie between that step and the next row.
TEST(VideoProgramme, OrderAndDurationsOnAHandClock) {
    VideoShared shared;
    HandClock clock(shared);
    RecordingHost host(shared, clock);
    const uint32_t begin = clock.now;
    RunVideoProgramme(kVideoProgramme, shared, clock, host);
    ASSERT_FALSE(clock.runaway);

    const uint32_t algorithms[] = {0, 1, 2, 3, 6, 7, 6, 4, 5};
    const uint32_t fullScreen[] = {0, 0, 0, 1, 1, 1, 1, 1, 1};
    const uint32_t durations[] = {4000, 5000, 3000, 3000, 3000, 3000, 3000, 5000, 5000};
    ASSERT_EQ(9u, host.starts.size());
    uint32_t at = begin + 500;  // the worker's first pause
    for (int row = 0; row < 9; ++row) {
        const RowStart& s = host.starts[row];
        EXPECT_EQ(row, s.row);
        EXPECT_EQ(algorithms[row], s.algorithm) << row;
        EXPECT_EQ(fullScreen[row], s.fullScreen) << row;
        EXPECT_EQ(at, s.at) << row;
        std::vector<Drawing> d = DrawsOfRow(host.draws, row);
        ASSERT_EQ(durations[row] / 10 + 1, d.size()) << row;
        for (size_t k = 0; k < d.size(); ++k) {
            EXPECT_EQ(algorithms[row], d[k].algorithm) << row;
            EXPECT_EQ(static_cast<int>(k) + 1, d[k].step) << row;  // the step counter starts again each row
            EXPECT_EQ(at + 10 * k, d[k].at) << row;
        }
        at += durations[row] + 30;
    }
    EXPECT_EQ(at, clock.now);
    EXPECT_EQ(0, shared.running.load());
    // 34 s of rows after the half-second start.
    EXPECT_EQ(500u + 34000u + 9u * 30u, clock.now - begin);
}

// A break stops the drawing at once but not the row: it ends at its own deadline (the loop must
// not wait for a window timer that may never come) and no later row starts.
TEST(VideoProgramme, BreakEndsAfterTheRowsDeadline) {
    const struct {
        const char* what;
        int breakAtStep;  // 0: before the first row
    } cases[] = {{"before the first row", 0}, {"in the third step", 3}};
    for (const auto& c : cases) {
        VideoShared shared;
        HandClock clock(shared);
        RecordingHost host(shared, clock);
        if (c.breakAtStep == 0) shared.abort = 1;
        host.onDraw = [&](const Drawing& d) {
            if (d.step == c.breakAtStep) shared.abort = 1;
        };
        const uint32_t begin = clock.now;
        RunVideoProgramme(kVideoProgramme, shared, clock, host);
        ASSERT_FALSE(clock.runaway) << c.what;
        ASSERT_EQ(1u, host.starts.size()) << c.what;
        EXPECT_EQ(static_cast<size_t>(c.breakAtStep), host.draws.size()) << c.what;
        // The same end as an unbroken row 0.
        EXPECT_EQ(begin + 500 + 4000 + 30, clock.now) << c.what;
    }
}

// The window's row timer clears the running flag: the row ends there, the next one starts.
TEST(VideoProgramme, WindowTimerEndsARowEarly) {
    VideoShared shared;
    HandClock clock(shared);
    RecordingHost host(shared, clock);
    host.onDraw = [&](const Drawing& d) {
        if (d.row == 0 && d.step == 5) shared.running = 0;
    };
    RunVideoProgramme(kVideoProgramme, shared, clock, host);
    ASSERT_EQ(9u, host.starts.size());
    EXPECT_EQ(5u, DrawsOfRow(host.draws, 0).size());
    EXPECT_EQ(host.starts[0].at + 40 + 20, host.starts[1].at);
}

TEST(VideoProgramme, ClosingWindowEndsTheWorkerAtOnce) {
    {
        VideoShared shared;
        HandClock clock(shared);
        RecordingHost host(shared, clock);
        host.onDraw = [&](const Drawing& d) {
            if (d.row == 1 && d.step == 2) shared.closing = 1;
        };
        RunVideoProgramme(kVideoProgramme, shared, clock, host);
        EXPECT_FALSE(clock.runaway);
        EXPECT_EQ(2u, host.starts.size());
        EXPECT_EQ(2u, DrawsOfRow(host.draws, 1).size());
        EXPECT_EQ(0, shared.running.load());
    }
    {
        // The window refuses a row (it is going): nothing of it is drawn.
        VideoShared shared;
        HandClock clock(shared);
        RecordingHost host(shared, clock);
        const int refuse = 3;
        host.refuseRow = &refuse;
        RunVideoProgramme(kVideoProgramme, shared, clock, host);
        EXPECT_EQ(4u, host.starts.size());
        EXPECT_TRUE(DrawsOfRow(host.draws, 3).empty());
        EXPECT_EQ(0, shared.running.load());
    }
}

// The tick count wraps at 2^32 in the middle of a row.
TEST(VideoProgramme, DeadlineAcrossTheWrapOfTheTickCount) {
    VideoShared shared;
    HandClock clock(shared, 0xFFFFFFFFu - 500 - 2000);
    RecordingHost host(shared, clock);
    RunVideoProgramme(kVideoProgramme, shared, clock, host);
    ASSERT_FALSE(clock.runaway);
    EXPECT_EQ(401u, DrawsOfRow(host.draws, 0).size());
    EXPECT_EQ(9u, host.starts.size());
}

TEST(VideoProgramme, WindowPlacement) {
    const struct {
        const char* what;
        bool full;
        int desktopW, desktopH, vx, vy, vw, vh;
        VideoPlacement p;
    } cases[] = {
        {"half of 1024 x 768", false, 1024, 768, 0, 0, 1024, 768,
         {128, 96, 512, 384, 0, 0, 513, 385, 513, 385}},
        {"half of an odd desktop", false, 1365, 767, 0, 0, 1365, 767,
         {170, 95, 682, 383, 0, 0, 683, 384, 683, 384}},
        {"one screen", true, 1024, 768, 0, 0, 1024, 768, {0, 0, 1024, 768, 0, 0, 1024, 768, 1025, 769}},
        {"second screen on the left", true, 1920, 1080, -1280, 0, 3200, 1080,
         {-1280, 0, 3200, 1080, -1280, 0, 3200, 1080, 4481, 1081}},
        // The half-size window stays on the primary screen whatever lies beside it.
        {"half with a second screen", false, 1920, 1080, -1280, 0, 3200, 1080,
         {240, 135, 960, 540, 0, 0, 961, 541, 961, 541}},
    };
    for (const auto& c : cases) {
        VideoPlacement p = PlaceVideoWindow(c.full, c.desktopW, c.desktopH, c.vx, c.vy, c.vw, c.vh);
        EXPECT_EQ(c.p.x, p.x) << c.what;
        EXPECT_EQ(c.p.y, p.y) << c.what;
        EXPECT_EQ(c.p.width, p.width) << c.what;
        EXPECT_EQ(c.p.height, p.height) << c.what;
        EXPECT_EQ(c.p.areaLeft, p.areaLeft) << c.what;
        EXPECT_EQ(c.p.areaTop, p.areaTop) << c.what;
        EXPECT_EQ(c.p.areaRight, p.areaRight) << c.what;
        EXPECT_EQ(c.p.areaBottom, p.areaBottom) << c.what;
        EXPECT_EQ(c.p.areaWidth, p.areaWidth) << c.what;
        EXPECT_EQ(c.p.areaHeight, p.areaHeight) << c.what;
    }
}

}  // namespace
