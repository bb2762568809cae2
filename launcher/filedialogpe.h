// The file dialog of the WinPE system menu: the framework's open dialog, one for the whole run.
#pragma once

#include "fw/filedialog.h"

class CFileDialogPE : public CFileDialog {
public:
    // An open dialog: no default extension, no file name, no filter, no parent.
    CFileDialogPE()
        : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr, 0, TRUE) {}
    BOOL OnInitDialog() override {
        CFileDialog::OnInitDialog();
        return TRUE;
    }
};
