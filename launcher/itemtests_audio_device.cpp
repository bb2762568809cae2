#include "itemtests_audio_device.h"

#include "common/appdir.h"
#include "hwtests/audio.h"
#include "hwtests/devchk.h"
#include "itemrun.h"

// Media file = program folder + option; "SYSTEMBEEP" plays the beep scale instead; ask_result is
// the time-out in seconds after which a playing file passes.
int RunAudioTest(CStaticBtn& tile) {
    cAudio dlg;
    dlg.m_timeout = tile.m_askResult;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_mediaPath = GetAppDirectory() + tile.m_option;
    dlg.m_beep = tile.m_option == L"SYSTEMBEEP" ? 1 : 0;
    dlg.m_scalingMode = tile.m_scalingMode;
    return MapModalResult(tile.m_module, dlg.DoModal());
}

// The option masks counts; ask_result 0 lets the dialog finish by itself after the scan.
int RunDeviceTest(CStaticBtn& tile) {
    Cdevchk dlg;
    dlg.m_option = tile.m_option;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_autoFinish = tile.m_askResult == 0 ? 1 : 0;
    dlg.m_modulePath = Cdevchk::DefaultModulePath();
    return MapModalResult(tile.m_module, dlg.DoModal());
}
