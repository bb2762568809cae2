// The readings of the machine that the main window's start needs and that take long: the machine
// record and the Windows activation value. Each is read on a worker of its own into a value of its
// own, while the main window is on the screen; the window takes both over on the user-interface
// thread once they are in. The workers touch no window: they post.
#pragma once

#include <windows.h>

#include <atomic>

#include "fw/worker.h"
#include "sysinfo/sysinfo.h"

// Posted to the main window when a reading is in (no parameters).
const UINT WM_STARTUP_READING = WM_APP + 21;

// Where the readings come from: Windows' own readers, or a test's.
struct StartupReadingSources {
    int (*fillRecord)(SYSINF_INFO& info);
    int (*readActivation)();
    // The Windows part of the record, read at once on the window's thread: the WinPE flag that
    // the settings depend on.
    void (*readWindows)(SYSINF_INFO& info);
};
extern StartupReadingSources g_StartupReadingSources;

class StartupReadings {
public:
    StartupReadings() = default;
    ~StartupReadings() { Notify(nullptr, 0); }
    StartupReadings(const StartupReadings&) = delete;
    StartupReadings& operator=(const StartupReadings&) = delete;

    // Starts both readers, the first time only; a reader whose thread cannot be made reads here and
    // now.
    void Start();
    // The window that hears of the readings: message is posted to it for each reading that comes
    // in, and at once when one is in already. Null stops the messages.
    void Notify(HWND window, UINT message);
    bool AllIn() const { return recordIn_.load() && activationIn_.load(); }
    // Waits until both are in while this thread's messages go on being handled.
    void WaitAll();
    // The record read; the caller may take it over once AllIn.
    SYSINF_INFO& Record() { return record_; }
    // The activation value: 1 licensed, 0 unlicensed, -1 unknown.
    int Activation() const { return activation_; }

private:
    void ReadRecord();
    void ReadActivation();
    void Post();

    bool started_ = false;
    SYSINF_INFO record_;
    int activation_ = -1;
    std::atomic<bool> recordIn_{false};
    std::atomic<bool> activationIn_{false};
    std::atomic<UINT> message_{0};
    std::atomic<HWND> window_{nullptr};
    // Last: the readers end (they are waited for) before the values they write go.
    fw::WorkerThread recordReader_;
    fw::WorkerThread activationReader_;
};
