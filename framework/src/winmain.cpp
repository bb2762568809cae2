// Entry point of the programs built on the framework (linked with -municode).
#include "fw/app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int cmdShow) {
    return fw::AppMain(instance, cmdLine, cmdShow);
}
