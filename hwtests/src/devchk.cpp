/*
 * Lists the machine's devices with their condition and passes or fails the board test on how many
 * have a problem. A worker loads the bus-device module, calls RakeBusDevs to fill a node list,
 * copies names, states and icons into a DeviceScan, and calls CleanupList before the module is
 * freed. Meanwhile a timer fills a progress bar in steps of 5, and the rows are shown only once
 * the scan has arrived and the bar is full. A module or function that cannot be loaded ends the
 * dialog with its code, 16 to 19; otherwise Finish masks the counts by the option and ends with 1
 * on a pass and 2 otherwise.
 */
#include "hwtests/devchk.h"

#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/appdir.h"
#include "common/fonts.h"
#include "core/devicerules.h"
#include "res_device.h"

namespace {

// A device node as the dialog reads it from the bus-device module; the other bytes are the
// module's own.
struct _DEVICE_INFO_NODE {
    // Bytes 0 to 7 and 24 to 27 are never read; the asserts below pin the four fields that are
    // read to offsets 8, 16, 28 and 32, which compiles only where pointers take 8 bytes.
    BYTE moduleOwn0[8];
    HICON icon;
    const char* name;
    BYTE moduleOwn24[4];
    int problem;
    int status;
};
static_assert(offsetof(_DEVICE_INFO_NODE, icon) == 8, "icon at 8");
static_assert(offsetof(_DEVICE_INFO_NODE, name) == 16, "name at 16");
static_assert(offsetof(_DEVICE_INFO_NODE, problem) == 28, "problem at 28");
static_assert(offsetof(_DEVICE_INFO_NODE, status) == 32, "status at 32");

// The list type handed to the module's exports; its nodes are read only between the rake and the
// cleanup.
typedef CList<_DEVICE_INFO_NODE*, _DEVICE_INFO_NODE*&> DeviceNodeList;
typedef int(WINAPI* RakeBusDevsProc)(DeviceNodeList* list);
typedef int(WINAPI* CleanupListProc)(DeviceNodeList* list);

// The automatic finish after the scan.
const UINT WM_DEVICE_AUTO_FINISH = WM_APP + 2;
// Each tick advances the bar by 5, so 20 ticks fill it.
const UINT_PTR kProgressTimer = 1;
// Bounds of what the module hands over.
const size_t kMaxRows = 4096;
const size_t kMaxNameBytes = 1024;

// Frees the loaded module on the way out, so every return from ScanDevices releases it.
class ModuleRef {
public:
    explicit ModuleRef(HMODULE module) : module_(module) {}
    ~ModuleRef() {
        if (module_) ::FreeLibrary(module_);
    }
    ModuleRef(const ModuleRef&) = delete;
    ModuleRef& operator=(const ModuleRef&) = delete;
    HMODULE Get() const { return module_; }

private:
    HMODULE module_;
};

// Lets a DeviceScan own its image list and destroy it when the scan goes.
struct ImageListDeleter {
    void operator()(HIMAGELIST list) const { ::ImageList_Destroy(list); }
};
using ImageListPtr = std::unique_ptr<_IMAGELIST, ImageListDeleter>;

}  // namespace

// What the worker found.
struct DeviceScan {
    struct Row {
        std::wstring name;
        int status = 0;
        int problem = 0;
        int image = -1;
    };
    int code = 0;  // 0 scanned; 16 not loaded; 17, 18, 19 a function missing
    DWORD loadError = 0;
    // The module could not walk all of the machine's devices; the rows are those it found before.
    bool scanFailed = false;
    DWORD scanError = 0;
    // Which of RakeBusDevs, RescanDevices and CleanupList was not found, in that order.
    bool missing[3] = {false, false, false};
    std::vector<Row> rows;
    // Holds the icons that rows refer to by index; an image of -1 means the row has none.
    ImageListPtr images;
};

namespace {

std::unique_ptr<DeviceScan> ScanDevices(const CString& modulePath) {
    std::unique_ptr<DeviceScan> scan(new DeviceScan);
    ::SetLastError(0);
    ModuleRef module(::LoadLibraryW(modulePath));
    if (!module.Get()) {
        scan->code = 16;
        scan->loadError = ::GetLastError();
        return scan;
    }
    const char* const names[3] = {"RakeBusDevs", "RescanDevices", "CleanupList"};
    FARPROC procs[3];
    // All three names are looked up before giving up, so each missing one is recorded; code keeps
    // the last, for example 19 when RescanDevices and CleanupList are both missing.
    for (int i = 0; i < 3; ++i) {
        procs[i] = ::GetProcAddress(module.Get(), names[i]);
        if (!procs[i]) {
            scan->missing[i] = true;
            scan->code = 17 + i;
        }
    }
    if (scan->code) return scan;
    // The FARPROC is cast through a plain function pointer to the exports' own signatures.
    auto rake = reinterpret_cast<RakeBusDevsProc>(reinterpret_cast<void (*)()>(procs[0]));
    auto cleanup = reinterpret_cast<CleanupListProc>(reinterpret_cast<void (*)()>(procs[2]));

    // 16 by 16 icons with a mask, room for 2, growing by 1; if creation fails, every row keeps
    // image -1.
    scan->images.reset(::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1));
    DeviceNodeList list;
    // The module says so when its scan failed: a negative count, the reason in the last error.
    ::SetLastError(0);
    if (rake(&list) < 0) {
        scan->scanError = ::GetLastError();
        scan->scanFailed = true;
    }
    POSITION pos = list.GetHeadPosition();
    // Takes at most the list's count and at most 4096 rows, stopping early if the position runs
    // out; null nodes are skipped without a row.
    for (INT_PTR i = 0; pos && i < list.GetCount() && scan->rows.size() < kMaxRows; ++i) {
        const _DEVICE_INFO_NODE* node = list.GetNext(pos);
        if (!node) continue;
        DeviceScan::Row row;
        if (node->name) {
            // A name is read up to 1024 bytes even without a terminator, and is widened with the
            // thread's ANSI code page.
            const size_t n = ::strnlen(node->name, kMaxNameBytes);
            row.name = fw::Widen(node->name, static_cast<int>(n), CP_THREAD_ACP);
        }
        row.status = node->status;
        row.problem = node->problem;
        // ImageList_AddIcon copies the icon, so the rows keep their pictures after CleanupList and
        // after the module is released.
        if (node->icon && scan->images) row.image = ::ImageList_AddIcon(scan->images.get(), node->icon);
        scan->rows.push_back(std::move(row));
    }
    // Called even when the rake failed, after whatever rows it gave have been copied.
    cleanup(&list);
    return scan;  // the module is released here, after its nodes
}

}  // namespace

BEGIN_MESSAGE_MAP(Cdevchk, TestDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_DEVICE_AUTO_FINISH, OnAutoFinish)
END_MESSAGE_MAP()

// Neither Enter, Esc nor Alt reaches the dialog manager.
Cdevchk::Cdevchk(CWnd* parent) : TestDialog(IDD, parent, kKeepEnter | kKeepEsc | kKeepAlt) {}

Cdevchk::~Cdevchk() { StopWorker(); }

CString Cdevchk::DefaultModulePath() { return GetAppDirectory() + L"module\\busrake64.dll"; }

void Cdevchk::ShowStatus() {
    SetDlgItemText(IDC_DEVICE_STATUS, m_statusText);
    if (CWnd* status = GetDlgItem(IDC_DEVICE_STATUS)) FitSuiteFont(*status, kStatusFont);
}

BOOL Cdevchk::OnInitDialog() {
    TestDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_DEVICE_PROGRESS, this);
    m_list.SubclassDlgItem(IDC_DEVICE_LIST, this);
    m_okButton.SubclassDlgItem(IDOK, this);

    // OK stays disabled until the scan is shown.
    m_okButton.EnableWindow(FALSE);
    m_progress.SetRange(0, 100);
    if (CWnd* status = GetDlgItem(IDC_DEVICE_STATUS)) status->SetFont(&SuiteFont(kStatusFont));
    m_statusText.LoadString(IDS_DEVICE_SCANNING);
    CString line;
    line.Format(L"Start MB test (%s)", m_option);
    AddLog(line);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    CString heading;
    heading.LoadString(IDS_DEVICE_NAME);
    m_list.InsertColumn(0, heading, LVCFMT_LEFT, 270);
    heading.LoadString(IDS_DEVICE_CONDITION);
    m_list.InsertColumn(1, heading, LVCFMT_LEFT, 150);
    ShowStatus();

    // An empty path falls back to the module beside the program.
    if (m_modulePath.IsEmpty()) m_modulePath = DefaultModulePath();
    m_scanning = true;
    m_progressPos = 0;
    m_progress.SetPos(0);
    // With a step of 100 ms, for example, the bar fills in about 2 seconds, and the scan is not
    // shown before then.
    SetTimer(kProgressTimer, m_progressStepMs);
    const CString path = m_modulePath;
    // The path is copied so the worker never reads the member; the result waits in m_pending until
    // OnWorkerDone takes it.
    const bool started = StartWorker([this, path] { m_pending = ScanDevices(path); });
    if (!started) {
        // No thread, no scan: as a module that cannot be loaded.
        std::unique_ptr<DeviceScan> scan(new DeviceScan);
        // GetLastError here is the error of the failed thread start.
        scan->code = 16;
        scan->loadError = ::GetLastError();
        m_pending = std::move(scan);
        PostWorkerDone();
    }
    return TRUE;
}

void Cdevchk::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) return;
    // Starting at 0 and adding 5, the bar reaches exactly 100, where the timer stops.
    m_progressPos += 5;
    m_progress.SetPos(m_progressPos);
    if (m_progressPos >= 100) {
        KillTimer(kProgressTimer);
        m_progressDone = true;
        // If the scan has already come, it shows now; otherwise OnWorkerDone shows it when it
        // arrives.
        ShowScanWhenReady();
    }
}

void Cdevchk::OnWorkerDone() {
    m_scan = std::move(m_pending);
    if (!m_scan) return;
    if (m_scan->code == 16) {
        CString line;
        line.Format(L"  Load DLL error(%d)", static_cast<int>(m_scan->loadError));
        AddLog(line);
    } else if (m_scan->code) {
        static const wchar_t* const lines[3] = {L"  Load Func1 error", L"  Load Func2 error", L"  Load Func3 error"};
        for (int i = 0; i < 3; ++i)
            if (m_scan->missing[i]) AddLog(lines[i]);
    }
    // Any load failure stops the bar and ends the dialog with its code, 16 to 19, without showing
    // rows.
    if (m_scan->code) {
        KillTimer(kProgressTimer);
        m_scanning = false;
        EndDialog(m_scan->code);
        return;
    }
    ShowScanWhenReady();
}

void Cdevchk::ShowScanWhenReady() {
    // Needs a scan, a full bar and no show yet; ShowScan sets m_scanning false, so it runs only
    // once.
    if (m_scan && m_progressDone && m_scanning) ShowScan();
}

void Cdevchk::ShowScan() {
    DeviceScan& scan = *m_scan;
    // The same image list serves both icon sizes, and each row's image indexes it.
    m_list.SetImageList(scan.images.get(), LVSIL_SMALL);
    m_list.SetImageList(scan.images.get(), LVSIL_NORMAL);
    m_list.DeleteAllItems();
    DeviceCounts counts;
    CString line, condition;
    for (size_t i = 0; i < scan.rows.size(); ++i) {
        const DeviceScan::Row& row = scan.rows[i];
        const CString name = row.name.c_str();
        const DeviceCondition c = ClassifyDevice(row.status, row.problem);
        // Each condition gives its own log line, a column text formatted from its resource string,
        // and a count.
        switch (c) {
            case DeviceCondition::Disabled:
                line.Format(L"  Disabled [%s]", name);
                condition.Format(IDS_DEVICE_DISABLED, row.problem);
                break;
            case DeviceCondition::Failed:
                line.Format(L"  Devinst failed:%d [%s]", row.problem, name);
                condition.Format(IDS_DEVICE_UNKNOWN, row.problem);
                break;
            case DeviceCondition::NotInstalled:
                line.Format(L"  Non installed [%s]", name);
                condition.Format(IDS_DEVICE_NOT_INSTALLED, row.problem);
                break;
            case DeviceCondition::QueryFailed:
                line.Format(L"  DevInfo failed:%d [%s]", row.status, name);
                condition.Format(IDS_DEVICE_QUERY_FAILED, row.status, row.problem);
                break;
        }
        AddLog(line);
        CountDevice(c, counts);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(i);
        item.iImage = row.image;
        item.pszText = const_cast<wchar_t*>(name.GetString());
        // Inserted through LVM_INSERTITEMW with the wide item, and the returned index, not i, is
        // where the condition text goes.
        const int at = static_cast<int>(m_list.SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        m_list.SetItemText(at, 1, condition);
    }
    m_disabledCount = counts.disabled;
    m_notInstalledCount = counts.notInstalled;
    m_unknownCount = counts.unknown;

    m_scanFailed = scan.scanFailed;
    if (m_scanFailed) {
        // Devices the scan never reached may have a problem: the test cannot pass.
        line.Format(L"  Device scan failed(%d)", static_cast<int>(scan.scanError));
        AddLog(line);
        m_statusText.Format(IDS_DEVICE_SCAN_FAILED, static_cast<int>(scan.scanError));
    } else {
        m_statusText.Format(IDS_DEVICE_SUMMARY, m_disabledCount, m_notInstalledCount, m_unknownCount);
    }
    m_progress.ShowWindow(SW_HIDE);
    ShowStatus();
    m_okButton.EnableWindow(TRUE);
    m_scanning = false;
    // Posted, so Finish runs after this returns and only if the dialog has not ended in the
    // meantime.
    if (m_autoFinish == 1) PostMessage(WM_DEVICE_AUTO_FINISH);
}

void Cdevchk::Finish() {
    DeviceCounts counts;
    counts.disabled = m_disabledCount;
    counts.notInstalled = m_notInstalledCount;
    counts.unknown = m_unknownCount;
    // The option decides which counts still count, and the masked counts replace the members.
    const DeviceCounts left = MaskDeviceCounts(counts, m_option.str());
    m_disabledCount = left.disabled;
    m_notInstalledCount = left.notInstalled;
    m_unknownCount = left.unknown;
    AddLog(L"  Finish MB test");
    // A failed scan fails whatever the counts are: 1 only when the scan completed and the masked
    // counts pass, and 2 otherwise.
    EndDialog(!m_scanFailed && DeviceCountsPass(left) ? 1 : 2);
}

LRESULT Cdevchk::OnAutoFinish(WPARAM wp, LPARAM lp) {
    (void)wp;
    (void)lp;
    // Ignored while the scan is still being shown or after the dialog has ended.
    if (!m_scanning && !m_bEnded) Finish();
    return 0;
}

void Cdevchk::OnDestroy() {
    // A window destroyed for another reason (the program ends) still waits for its worker, which
    // holds the module until it has returned.
    StopWorker();
    // The timer is killed as well, in case the window goes before the bar has filled.
    KillTimer(kProgressTimer);
    TestDialog::OnDestroy();
}
