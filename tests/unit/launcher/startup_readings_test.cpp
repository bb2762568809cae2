// The readings of the start (machine record, activation value) on workers: the window hears of each
// by a message, takes them only when both are in, and an action that needs them waits with its
// messages handled.
#include <gtest/gtest.h>

#include "fw/handle.h"
#include "startup_readings.h"

namespace {

const DWORD kDeadlineMs = 30000;
const UINT kReadingMessage = WM_APP + 77;

// The fake readers: each holds until its event is set. The record is filled in two halves around
// the wait, so that a record taken too early shows as half filled.
fw::Handle g_recordGo;
fw::Handle g_activationGo;

int FillRecordWhenReleased(SYSINF_INFO& info) {
    info.pcVendor = L"Vendor";
    ::WaitForSingleObject(g_recordGo.Get(), kDeadlineMs);
    info.pcModel = L"Model 7";
    info.driveCount = 3;
    return 1;
}

int ActivationWhenReleased() {
    ::WaitForSingleObject(g_activationGo.Get(), kDeadlineMs);
    return 1;
}

void NoWindows(SYSINF_INFO&) {}

// A message-only window of this thread that the readings post to.
class Receiver {
public:
    Receiver() : hwnd_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~Receiver() { ::DestroyWindow(hwnd_); }
    HWND Get() const { return hwnd_; }
    bool Take() {
        MSG msg;
        return ::PeekMessageW(&msg, hwnd_, kReadingMessage, kReadingMessage, PM_REMOVE) != FALSE;
    }
    // Waits until a reading's message comes, at most until the deadline.
    bool Wait() {
        for (DWORD start = ::GetTickCount();;) {
            if (Take()) return true;
            DWORD spent = ::GetTickCount() - start;
            if (spent >= kDeadlineMs) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kDeadlineMs - spent, QS_ALLPOSTMESSAGE);
        }
    }
    void Drain() {
        while (Take()) {
        }
    }

private:
    HWND hwnd_;
};

class StartupReadingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_StartupReadingSources;
        g_recordGo.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        g_activationGo.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        g_StartupReadingSources = {FillRecordWhenReleased, ActivationWhenReleased, NoWindows};
    }
    void TearDown() override {
        // No reader is left waiting: the readings' owner waits for its workers when it goes.
        ::SetEvent(g_recordGo.Get());
        ::SetEvent(g_activationGo.Get());
        g_StartupReadingSources = saved_;
    }
    StartupReadingSources saved_{};
};

TEST_F(StartupReadingsTest, EachReadingPostsAndBothMustBeInBeforeTheRecordIsTaken) {
    Receiver window;
    StartupReadings readings;
    readings.Start();
    readings.Notify(window.Get(), kReadingMessage);
    EXPECT_FALSE(readings.AllIn());

    // The record first: its message comes, but the activation value is still out.
    ::SetEvent(g_recordGo.Get());
    ASSERT_TRUE(window.Wait());
    EXPECT_FALSE(readings.AllIn());

    ::SetEvent(g_activationGo.Get());
    ASSERT_TRUE(window.Wait());
    ASSERT_TRUE(readings.AllIn());
    EXPECT_STREQ(L"Vendor", readings.Record().pcVendor);
    EXPECT_STREQ(L"Model 7", readings.Record().pcModel);
    EXPECT_EQ(3, readings.Record().driveCount);
    EXPECT_EQ(1, readings.Activation());
}

// A window that asks after the readings are in hears of them at once; one that has gone hears of
// nothing more.
TEST_F(StartupReadingsTest, NotifyAfterTheReadingsPostsAtOnceAndNullStopsTheMessages) {
    ::SetEvent(g_recordGo.Get());
    ::SetEvent(g_activationGo.Get());
    Receiver window;
    {
        StartupReadings readings;
        readings.Start();
        readings.WaitAll();
        ASSERT_TRUE(readings.AllIn());
        readings.Notify(window.Get(), kReadingMessage);
        EXPECT_TRUE(window.Take());
    }
    window.Drain();

    ::ResetEvent(g_recordGo.Get());
    ::ResetEvent(g_activationGo.Get());
    StartupReadings readings;
    readings.Start();
    readings.Notify(window.Get(), kReadingMessage);
    readings.Notify(nullptr, 0);
    ::SetEvent(g_recordGo.Get());
    ::SetEvent(g_activationGo.Get());
    readings.WaitAll();
    EXPECT_TRUE(readings.AllIn());
    EXPECT_FALSE(window.Take());
}

// An action that needs the record waits for both readers while the thread's messages are handled:
// here a timer's message, handled during the wait, is what lets the readers finish.
TEST_F(StartupReadingsTest, WaitAllHandlesMessagesUntilBothAreIn) {
    StartupReadings readings;
    readings.Start();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        ::SetEvent(g_recordGo.Get());
        ::SetEvent(g_activationGo.Get());
    });
    ASSERT_NE(0u, timer);
    readings.WaitAll();
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(readings.AllIn());
    EXPECT_STREQ(L"Model 7", readings.Record().pcModel);
    EXPECT_EQ(1, readings.Activation());
}

// The readers start the first time only: a second Start reads nothing again.
TEST_F(StartupReadingsTest, StartTwiceReadsOnce) {
    static int fills = 0;
    fills = 0;
    g_StartupReadingSources.fillRecord = [](SYSINF_INFO& info) {
        ++fills;
        info.pcModel = L"once";
        return 1;
    };
    g_StartupReadingSources.readActivation = [] { return 0; };
    StartupReadings readings;
    readings.Start();
    readings.WaitAll();
    readings.Start();
    readings.WaitAll();
    EXPECT_EQ(1, fills);
    EXPECT_TRUE(readings.AllIn());
    EXPECT_EQ(0, readings.Activation());
}

}  // namespace
