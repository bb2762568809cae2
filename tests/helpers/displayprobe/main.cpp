// Display probe: writes what the display of the desktop it runs in offers into a file, for the
// tests of the display mode tool. A fresh process reads the desktop's display as it is now (a
// process keeps what it read first of the display of its first desktop).
//
//   displayprobe.exe <file>
//
// First line: the mode in use as "<width>x<height>x<bits per pixel>"; second line: the size of the
// screen as programs of the desktop see it (the system metrics), "<width>x<height>"; then one line
// per offered mode in the order the display offers them. Exit code 0, or 2 when the file cannot be
// written.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "fw/handle.h"

namespace {

std::string Line(const DEVMODEW& m) {
    char text[64];
    snprintf(text, sizeof(text), "%lux%lux%lu\n", m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel);
    return text;
}

bool Read(DWORD index, DEVMODEW& m) {
    m = DEVMODEW{};
    m.dmSize = sizeof(m);
    return ::EnumDisplaySettingsW(nullptr, index, &m) != FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv || count < 2) return 2;
    std::wstring file = argv[1];
    ::LocalFree(argv);

    DEVMODEW m;
    std::string text = Read(ENUM_CURRENT_SETTINGS, m) ? Line(m) : "unknown\n";
    char screen[64];
    snprintf(screen, sizeof(screen), "%dx%d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    text += screen;
    for (DWORD i = 0; i < 1000 && Read(i, m); ++i) text += Line(m);

    fw::Handle out(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    if (!out || !::WriteFile(out.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr)) return 2;
    return 0;
}
