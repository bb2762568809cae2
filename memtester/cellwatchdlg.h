// The memory tester's window: the installed memory and its modules, the test-degree slider, the
// full and quick start buttons, the progress bar, the status box and the message box. A run goes
// on a thread of its own (MemTestRun) and posts its progress and its end here; at the end the
// window shows PASS or Fail, adds a message line and hands the result to the launcher's block.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "degreeslider.h"
#include "engine.h"
#include "fw/dialog.h"
#include "memrun.h"
#include "resource.h"
#include "testerkit/metrobutton.h"
#include "testerkit/pngresource.h"
#include "xprogress.h"

// Texts the system gives in Japanese in every language.
extern const wchar_t kSetupErrorText[];
extern const wchar_t kSetupErrorCaption[];

class CCellwatchDlg : public CDialog {
public:
    // memory: where the engine gets its test memory; commandLine: the program's command line
    // (program name first), by default the process's own.
    explicit CCellwatchDlg(MemorySystem& memory = SystemMemory(), const wchar_t* commandLine = nullptr);
    ~CCellwatchDlg() override;

    enum { IDD = IDD_CELLWATCH_DIALOG };
    // The run's messages to the window.
    static const UINT WM_RUN_PROGRESS = WM_APP + 1;  // wParam: percent
    static const UINT WM_RUN_END = WM_APP + 2;       // wParam: MemRunEnd
    // The close delay after the result (the s switch).
    static const UINT_PTR kCloseTimerId = 1;

    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    PngImage m_banner;
    CBrush m_backgroundBrush;
    CMetroButton m_fullButton;   // 1009 "Test Memory"
    CMetroButton m_quickButton;  // 1010 "Test Memory(Quick)"
    CStatic m_title;             // 1004
    CEdit m_message;             // 1008
    CStatic m_status;            // 1007
    CString m_versionText;       // 1000
    CString m_memoryInfo;        // 1011
    CSliderControl m_degreeSlider;
    int m_autoStart = 0;
    int m_degree = 60;
    CXProgressCtrl m_progress;

    // The result block's bytes 0 and 1, the window's life and the switches.
    uint8_t m_statusByte = 0;
    uint8_t m_secondByte = 0;
    bool m_alive = true;
    CString m_resultName;
    int m_closeDelaySec = 0;
    CString m_messageText = L"[Information]\r\n";
    uint32_t m_statusColour = 0xFF00BFFF;  // GDI+ ARGB of the status box
    CString m_commandLine;

    MemTestRun m_run;
    // True from the start of a run until the window has handled its end.
    bool m_runPending = false;
    // The run was started by the a switch: nobody may be asked anything.
    bool m_runUnattended = false;

    // Starts a run (mode 0 full, 1 quick); the buttons are disabled, the slider too when asked.
    void StartMemTestRun(int mode, bool disableSlider = false);

protected:
    // What the window asks of the machine; tests give their own.
    virtual int PagingFileMaxMB();
    virtual bool InstalledMemoryMB(int* mb);
    virtual std::vector<uint8_t> RawSmbios();
    virtual bool RunsUnderWow64();
    virtual ULONGLONG TotalPhysicalMB();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnDestroy();
    void OnClose();
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnBnClickedTestFull();
    void OnBnClickedTestQuick();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    LRESULT OnRunProgress(WPARAM wp, LPARAM lp);
    LRESULT OnRunEnd(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    // Reads the switches; false when the command line cannot be split.
    bool ParseCommandLine();
    void ShowTestResult();
    void SetupFailed();
    void ShowMessageText();
    void SetDegreeLabel();
    // The status box's text, in the largest size up to its own at which it fits.
    void ShowStatus(const wchar_t* text);
    void EnableStart(bool enable);
    CRect ChildRect(int id);
    void ShowMemoryInformation();
};

// The slider's position exchanged with the degree (the slider shows the nearest end for a degree
// outside its range).
void DDX_SliderPos(CDataExchange* dx, int id, int& value);
