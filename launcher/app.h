// The launcher's application object.
#pragma once

#include "fw/afx.h"

// InitInstance runs the main dialog modally, then returns FALSE.
class CqzlaunchApp : public CWinApp {
public:
    CqzlaunchApp();
    BOOL InitInstance() override;
    DECLARE_MESSAGE_MAP()
};

extern CqzlaunchApp theApp;
