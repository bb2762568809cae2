// The disk tester's application object.
#pragma once

#include "fw/afx.h"

// Name of the single-instance mutex.
extern const wchar_t kDiskTesterMutexName[];
// The file in the program folder that takes the line about an exception that ends the program.
extern const wchar_t kFatalErrorFileName[];

class CPlatterunApp : public CWinApp {
public:
    CPlatterunApp();
    BOOL InitInstance() override;
};

extern CPlatterunApp theApp;
