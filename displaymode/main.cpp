// pixmode64.exe: changes the resolution of the primary display, lists its modes or shows the one
// in use. Its exit code is always 1.
#include <windows.h>

#include "display.h"
#include "pixmode.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    SystemDisplay display;
    DisplayModeTool tool(display, instance);
    tool.Scan();
    return tool.Run(DisplayModeCommandLine());
}
