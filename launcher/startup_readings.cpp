#include "startup_readings.h"

#include "sysinfo/activation.h"

StartupReadingSources g_StartupReadingSources = {GetSystemInformation, ReadWindowsActivationValue,
                                                 ReadWindowsIdentity};

void StartupReadings::Start() {
    if (started_) return;
    started_ = true;
    if (!recordReader_.Start([this] { ReadRecord(); })) ReadRecord();
    if (!activationReader_.Start([this] { ReadActivation(); })) ReadActivation();
}

void StartupReadings::ReadRecord() {
    g_StartupReadingSources.fillRecord(record_);
    recordIn_.store(true);
    Post();
}

void StartupReadings::ReadActivation() {
    activation_ = g_StartupReadingSources.readActivation();
    activationIn_.store(true);
    Post();
}

void StartupReadings::Post() {
    // A reading stored before the window is known is posted by Notify: each side stores first and
    // looks at the other's after, so one of them at least posts (twice does no harm).
    const HWND window = window_.load();
    if (window) ::PostMessageW(window, message_.load(), 0, 0);
}

void StartupReadings::Notify(HWND window, UINT message) {
    if (!window) {
        window_.store(nullptr);
        return;
    }
    message_.store(message);
    window_.store(window);
    if (recordIn_.load() || activationIn_.load()) ::PostMessageW(window, message, 0, 0);
}

void StartupReadings::WaitAll() {
    for (fw::WorkerThread* reader : {&recordReader_, &activationReader_})
        if (reader->Get()) fw::WaitPumping(reader->Get());
}
