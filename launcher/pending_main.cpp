// Main-window parts whose windows and files come with their own sources. Here they do nothing
// and report that nothing was found or done.
#include "maindlg.h"

void CqzlaunchDlg::SwitchWifi(bool on) { (void)on; }
