// The memory tester's application object.
#pragma once

#include "fw/app.h"

// The name of the mutex that lets one memory tester run at a time.
extern const wchar_t kCellwatchMutexName[];

class CCellwatchApp : public CWinApp {
public:
    CCellwatchApp();
    BOOL InitInstance() override;
};
