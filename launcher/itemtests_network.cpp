#include "itemtests_network.h"

#include "itemrun.h"

// The option carries the port modes and may set the automatic close; ask_result 1 lets the
// technician read the outcome before OK. Each port's code lights its sub-light.
int RunNetworkTest(CStaticBtn& tile, const std::function<void(CTlan&)>& prepare) {
    // A port byte the test does not write is a port not tested.
    BYTE ports[kNicPorts];
    for (BYTE& port : ports) port = kPortNotTested;
    CTlan dlg;
    dlg.m_pRunLog = tile.m_pRunLog;
    dlg.m_option = tile.m_option;
    if (tile.m_askResult == 1) dlg.m_autoClose = 0;
    dlg.m_pPortResults = ports;
    if (prepare) prepare(dlg);
    const INT_PTR r = dlg.DoModal();
    return NetworkItemState(r, ports, tile.m_lightCount, tile.m_lights);
}

int RunNetworkTest(CStaticBtn& tile) { return RunNetworkTest(tile, nullptr); }
