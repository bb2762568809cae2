// The network adapter test (module "tLAN"): for every wired adapter, as far as the option's mode
// of its port asks, an echo over the loopback path, the link state, an echo to the gateway, the
// adapter's own address and the DNS servers. Each port gets a result code in the runner's port
// array (0 passed; 1 loopback, 2 link, 4 gateway, address or DNS failed; 8 not tested, also for
// every port the run does not reach); the modal result is their OR, or 1 when no adapter or no
// wired port was there, or 3 after Esc once the run is over.
//
// A worker runs the checks (core's RunNicTest over NicNetwork). It never touches the window: it
// queues its log lines, texts and result and posts one message, and the window's thread does the
// rest. The window cannot close while the worker runs (OK stays disabled, Esc and Enter never
// reach the dialog manager, a close request is refused), and a window destroyed from outside
// stops the worker and waits for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/nic_test.h"
#include "hwtests/nic_network.h"
#include "hwtests/test_dialog.h"
#include "hwtests/worker_updates.h"

class CTlan : public TestDialog, private NicTestHost {
public:
    explicit CTlan(CWnd* parent = nullptr);
    ~CTlan() override;
    enum { IDD = 162 };
    enum : UINT { WM_NIC_EVENTS = WM_APP + 0x40 };

    // Set by the runner (and m_pRunLog).
    CString m_option;
    int m_autoClose = 1;           // 1: the dialog ends by itself after the run; 0: it waits for OK
    BYTE* m_pPortResults = nullptr;  // the runner's 8 bytes; byte n is port n's code

    // Where the test reads adapters, sends echoes and sees links: the machine's, or a test's.
    NicNetwork* m_network;
    // m_clock paces the fixed pauses that let each step be read.
    // One press and release of Shift at the end, so that no screen saver cuts in.
    std::function<void()> m_pressShift;

    // m_result: the run's code once it is over; 3 after Esc.
    int m_modes[kNicPorts] = {};
    int m_japanese = 0;
    CString m_adapterText;
    CString m_statusText;
    CString m_detailsText;
    CStatic m_adapter;
    CStatic m_status;
    CStatic m_details;
    // The adapter's and the status's texts, in the suite's face of kTextFont or the largest smaller
    // size at which each fits its place.
    static const int kTextFont = 100;
    static void ShowText(CStatic& control, const CString& text);
    CButton m_okButton;

    // A text of the test in English or Japanese, whatever the user interface's language.
    static CString Text(NicText text, bool japanese);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    LRESULT OnNicEvents(WPARAM wp, LPARAM lp);
    void OnWorkerDone() override;
    // Esc gives 3; while the run goes on, its result replaces that when it comes.
    void OnKeptKey(const MSG& msg) override;
    void EndTest() override { Finish(); }
    DECLARE_MESSAGE_MAP()

private:
    struct Event {
        enum Kind { LogLine, Status, Adapter, Details } kind;
        std::wstring text;
    };
    void Finish();
    void Queue(Event event);
    CString Text(NicText text) const { return Text(text, m_japanese != 0); }

    // The run's side (the worker's thread).
    std::vector<NicAdapter> Adapters(int limit) override;
    int Ping(const std::wstring& host, uint32_t timeoutMs) override;
    bool LinkUp(const std::wstring& macText, uint32_t* ifType) override;
    void Log(const std::wstring& line) override;
    void Status(NicText text, int a, int b) override;
    void Status(NicText text, const std::wstring& s) override;
    void AdapterName(const std::wstring& description) override;
    void Details(int mode, bool dhcp, const std::wstring& address, const std::wstring& gateway) override;
    void Pause(uint32_t ms) override;
    bool Stopping() override { return StopRequested(); }

    bool m_finished = false;
    WorkerUpdates<std::vector<Event>> m_events{WM_NIC_EVENTS};  // from the worker
    // The run's result, from the worker.
    int m_runResult = 0;
    BYTE m_runPorts[kNicPorts] = {kPortNotTested, kPortNotTested, kPortNotTested, kPortNotTested,
                                  kPortNotTested, kPortNotTested, kPortNotTested, kPortNotTested};
};
