/*
 * Shows one test script's items as tiles and runs the chosen ones one after another, recording the
 * outcome for whoever opened the window. The opener sets the public fields (script path, result
 * record, row and log arrays, log folder, model) before the window is created. OnInitDialog then
 * reads the script with ReadScriptFile, and LoadScript builds one tile per item. Run starts a run
 * by sending WM_RUN_ITEM for item 0, and each WM_ITEM_FINISHED counts that item, adds its result
 * row and starts the next one. EndRun then writes the result code into the shared SCRIPT_RESULT
 * and, when detail logging is on, appends the run to the detail file.
 */
#include "scriptdlg.h"

#include <shlwapi.h>

#include "common/appdir.h"
#include "common/debuglog.h"
#include "common/fonts.h"
#include "common/language.h"
#include "common/profile.h"
#include "common/safename.h"
#include "maindlg.h"
#include "resource.h"
#include "settings.h"
#include "skinwindow.h"
#include "sysinfo/sysinfo.h"

// The message map reads this variable each time it dispatches, so the id that OnInitDialog
// registers takes effect from then on. Until then it holds 0.
UINT ScriptDialog::s_queryCancelAutoPlay = 0;

// Worked example: caption "CPU, fan", state ITEM_PASS and type "hw" give "CPU，fan,Pass, hw". A
// blank follows only the comma before the type.
CString MakeResultRow(const CString& caption, int state, const CString& type) {
    CString safeCaption = caption;
    safeCaption.Replace(L",", L"\xFF0C");
    const wchar_t* word = L",-";
    switch (state) {
        case ITEM_BREAK: word = L",Break"; break;
        case ITEM_PASS: word = L",Pass"; break;
        case ITEM_FAIL: word = L",Fail"; break;
        default: break;
    }
    CString row;
    row.Format(L"%s%s, %s", safeCaption, word, type);
    return row;
}

// Example: no logfile and model "X 1" give "X 1_<yyyymmdd>.log" before MakeSafeFileName. The
// Replace comes after it, so blanks that MakeSafeFileName keeps still become "_", giving
// "X_1_<yyyymmdd>.log".
CString MakeRunLogName(const CString& logfile, const CString& model, const SYSTEMTIME& today) {
    CString name = logfile;
    if (name.IsEmpty()) name.Format(L"%s_%04d%02d%02d.log", model, today.wYear, today.wMonth, today.wDay);
    MakeSafeFileName(name, L"detail");  // the detail file is this name followed by ".detail"
    name.Replace(L' ', L'_');
    return name;
}

BEGIN_MESSAGE_MAP(ScriptDialog, CDialog)
    ON_MESSAGE(WM_RUN_ITEM, OnRunItem)
    ON_MESSAGE(WM_ITEM_FINISHED, OnItemFinished)
    ON_REGISTERED_MESSAGE(ScriptDialog::s_queryCancelAutoPlay, OnQueryCancelAutoPlay)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_WM_MOVE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_SCRIPT_RUN, OnRun)
    ON_BN_CLICKED(IDC_SCRIPT_RUN_HIDDEN, OnRun)
    ON_BN_CLICKED(IDC_SCRIPT_MENU, OnMenuButton)
    ON_BN_CLICKED(IDC_SCRIPT_MENU_HIDDEN, OnMenuHidden)
    ON_BN_CLICKED(IDC_EXIT, OnCloseButton)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_SCRIPT_PROGRESS, OnProgressCustomDraw)
END_MESSAGE_MAP()

ScriptDialog::ScriptDialog() : CDialog(IDD, nullptr) {
    // Every script window detects its items from fresh data.
    GetSystemInformation(g_SysInfo);
}

ScriptDialog::~ScriptDialog() = default;

void ScriptDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCRIPT_RUN_HIDDEN, m_runHidden);
    DDX_Control(dx, IDC_SCRIPT_MENU_HIDDEN, m_menuHidden);
    DDX_Control(dx, IDC_SCRIPT_PROGRESS, m_progressBar);
    DDX_Control(dx, IDC_EXIT, m_closeButton);
}

int StateForSelect(int select) {
    return ItemStateForSelect(select);
}

// The program folder is tried first; after that the path is used as given, whether absolute or
// relative to the current folder.
bool ReadScriptFile(const CString& path, int japanese, ScriptSpec& out) {
    CString file = GetAppDirectory() + path;
    if (!::PathFileExistsW(file)) {
        file = path;
        if (!::PathFileExistsW(file)) return false;
    }
    // out is reset first so that nothing from an earlier read survives into this one.
    out = ScriptSpec();
    out.title = ReadProfileString(file, L"COMMON", L"caption", L"全体テスト", 511);
    if (!japanese) out.title = ReadProfileString(file, L"COMMON", L"caption_eng", out.title, 511);
    out.logfile = ReadProfileString(file, L"COMMON", L"logfile", L"", 255);
    out.skin = ReadProfileString(file, L"COMMON", L"skin", L"", 511);
    out.autorun = ReadProfileInt(file, L"COMMON", L"autorun", 0);
    out.autolog = ReadProfileInt(file, L"COMMON", L"autolog", 0);
    out.autoExit = ReadProfileInt(file, L"COMMON", L"auto_exit", 0);
    // The text is parsed as a hexadecimal COLORREF value. Parsing stops at the first non-hex
    // character, so text with no hex digits at its start gives 0.
    CString colour = ReadProfileString(file, L"common", L"color_info", L"A90325", 39);
    out.legendColour = static_cast<COLORREF>(wcstoul(colour, nullptr, 16));

    // Only sections ITEM00 to ITEM31 are read, in order, so the spec never holds more than 32
    // items.
    for (int n = 0; n < 32; ++n) {
        CString section;
        section.Format(L"ITEM%02d", n);
        ScriptItemSpec item;
        item.caption = ReadProfileString(file, section, L"caption", L"", 511);
        if (item.caption.IsEmpty()) continue;
        // An English caption falls back to the Japanese one when the key is absent; a caption_eng
        // set to empty drops the item.
        if (!japanese) {
            item.caption = ReadProfileString(file, section, L"caption_eng", item.caption, 511);
            if (item.caption.IsEmpty()) continue;
        }
        // select 4 drops the item altogether. Other values go through StateForSelect when the tile
        // is made.
        item.select = ReadProfileInt(file, section, L"select", 0);
        if (item.select == 4) continue;
        item.module = ReadProfileString(file, section, L"module", L"", 511);
        item.option = ReadProfileString(file, section, L"option", L"", 511);
        item.type = ReadProfileString(file, section, L"type", L"", 511);
        // beep counts only when it is exactly 1, while show_detail counts for any value other than
        // 0 and defaults to 1.
        item.beep = ReadProfileInt(file, section, L"beep", 0) == 1 ? 1 : 0;
        item.timeout = ReadProfileInt(file, section, L"timeout", 0);
        item.show = ReadProfileInt(file, section, L"show_detail", 1) != 0 ? 1 : 0;
        item.askResult = ReadProfileInt(file, section, L"ask_result", 0);
        out.items.push_back(item);
    }
    return true;
}

// Returns 0 when the file is missing or holds no items, and OnInitDialog then ends the window with
// 0.
int ScriptDialog::LoadScript(const CString& path) {
    ScriptSpec spec;
    if (!ReadScriptFile(path, m_japanese, spec)) return 0;

    m_title = spec.title;
    // lstrcpynW copies at most 255 characters plus the terminator, which fits the 256-character
    // logfile field.
    if (m_pResult) lstrcpynW(m_pResult->logfile, spec.logfile, 256);
    if (!spec.skin.IsEmpty()) m_skinPath = GetAppDirectory() + spec.skin;
    if (spec.autorun == 1) m_autorun = 1;
    if (m_pResult) m_pResult->autolog = (spec.autolog == 1) ? 1 : 0;
    // Both autolog and auto_exit close the window at the end of a run, but only auto_exit sets the
    // record's auto_exit flag.
    if (spec.autolog == 1) m_autoClose = 1;
    if (spec.autoExit == 1) {
        if (m_pResult) m_pResult->auto_exit = 1;
        m_autoClose = 1;
    }
    m_legendColour = spec.legendColour;

    SYSTEMTIME today;
    ::GetLocalTime(&today);
    m_runLogName = MakeRunLogName(spec.logfile, m_model, today);

    m_itemCount = 0;
    for (const ScriptItemSpec& item : spec.items) {
        // The limit matches the 32 slots of m_items.
        if (m_itemCount >= 32) break;
        auto tile = std::make_unique<CStaticBtn>();
        tile->m_scalingMode = m_scalingMode;
        tile->CreateItem(item.caption, item.module, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW, m_itemCount, this,
                         IDC_ITEM_FIRST + m_itemCount, &m_runState);
        tile->m_index = m_itemCount;
        tile->m_pRunLog = m_pRunLog;
        // A tile gets the run-log name only when detail logging is on.
        if (m_logDetail) tile->m_logName = m_runLogName;
        tile->m_option = item.option;
        tile->m_type = item.type;
        tile->m_beep = item.beep;
        tile->m_timeout = item.timeout;
        tile->m_state = StateForSelect(item.select);
        tile->m_selectState = tile->m_state;
        tile->m_show = item.show;
        tile->m_askResult = item.askResult;
        tile->DetectItem();
        m_items[m_itemCount++] = std::move(tile);
    }
    return m_itemCount;
}

// pos is {x, y, width, height} in unscaled units. Each part is scaled on its own, and right and
// bottom are the scaled start plus the scaled size.
CRect ScriptDialog::ScaledRect(const int pos[4]) const {
    return CRect(ScaleX(pos[0]), ScaleY(pos[1]), ScaleX(pos[0]) + ScaleX(pos[2]), ScaleY(pos[1]) + ScaleY(pos[3]));
}

BOOL ScriptDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // This must come before LoadScript, which picks the Japanese or English captions with it.
    m_japanese = IsJapaneseUser() ? 1 : 0;

    if (LoadScript(m_scriptPath) == 0) {
        EndDialog(0);
        return TRUE;
    }
    CalcDpiScale(m_scalingMode);
    s_queryCancelAutoPlay = ::RegisterWindowMessageW(L"QueryCancelAutoPlay");

    // Like the main window, no title bar: the close button and the top band serve instead.
    RemoveCaption(*this);
    LoadWindowPicture(m_background, IDB_BACKGROUND, m_skinPath);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Measured after RemoveCaption and before the window is fitted. DrawStatus subtracts it from
    // the status box's y so that the box's unscaled position can be given in window coordinates.
    m_nonClientHeight = window.Height() - client.Height();
    FitWindowToPicture(*this, m_background, *this);
    CenterWindow();

    CRect run = ScaledRect(m_runButtonPos);
    CRect menu = ScaledRect(m_menuButtonPos);
    m_runHidden.MoveWindow(&run);
    m_menuHidden.MoveWindow(&menu);
    CRect close = ScaledRect(m_closeButtonPos);
    m_closeButton.MoveWindow(&close);
    m_progressBar.MoveWindow(ScaleX(43), ScaleY(490), ScaleX(700), ScaleY(20));
    // The hidden buttons sit under the drawn ones and carry the same text. They map to OnRun and
    // OnMenuHidden, which act only while no run is going on.
    m_runHidden.ShowWindow(SW_HIDE);
    m_menuHidden.ShowWindow(SW_HIDE);

    CString text;
    text.LoadString(IDS_RUN);
    m_runButton.m_fontSize = 140;
    m_runButton.m_textFormat = DT_CENTER | DT_VCENTER;
    m_runButton.m_textIndent = 0;
    m_runButton.m_tracking = 1;
    m_runButton.m_scalingMode = m_scalingMode;
    m_runButton.SetColors(0xE1E1E1, 0xFAF0E1);
    m_runButton.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY, run, this, IDC_SCRIPT_RUN);
    m_runHidden.SetWindowText(text);

    text.LoadString(m_logScreen ? IDS_LOG_MODE : IDS_MAIN_MENU);
    m_menuButton.m_fontSize = 100;
    m_menuButton.m_textFormat = DT_CENTER | DT_VCENTER;
    m_menuButton.m_textIndent = 0;
    m_menuButton.m_tracking = 1;
    m_menuButton.m_scalingMode = m_scalingMode;
    m_menuButton.SetColors(0xE1E1E1, 0xFAF0E1);
    m_menuButton.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY, menu, this, IDC_SCRIPT_MENU);
    if (m_hideMenu) m_menuButton.ShowWindow(SW_HIDE);

    // Timer 1 fires once, 500 ms later, and OnTimer turns it into an unattended run.
    if (m_autorun) SetTimer(1, 500);
    return TRUE;
}

// Appends "<what> yyyy/mm/dd hh:mm:ss" to the run log; nothing happens when there is no run log.
void ScriptDialog::LogTime(const wchar_t* what) {
    if (!m_pRunLog) return;
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    CString line;
    line.Format(L"%s %04d/%02d/%02d %02d:%02d:%02d\n", what, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    m_pRunLog->Add(line);
}

void ScriptDialog::OnRun() { Run(false); }

void ScriptDialog::Run(bool unattended) {
    // A second press during a run only requests the break, which OnItemFinished applies once the
    // current item finishes. While the request is pending, further presses do nothing.
    if (m_runState == RUN_RUNNING) {
        m_runState = RUN_BREAK_REQUESTED;
        return;
    }
    if (m_runState != RUN_IDLE) return;

    int count = 0;
    for (int i = 0; i < m_itemCount; ++i)
        if (m_items[i]->m_state == ITEM_SELECTED || m_items[i]->m_state == ITEM_BREAK) ++count;
    // Started by the script itself, nobody may be there to answer a box: a run with nothing to
    // run goes ahead, gives every item its row and ends as Break (nothing was tested).
    if (count == 0 && !unattended) {
        CString text, caption;
        text.LoadString(IDS_SELECT_ITEMS);
        caption.LoadString(IDS_RUN_TEST);
        ::MessageBoxW(m_hWnd, text, caption, MB_OK);
        return;
    }

    // Rows and log lines from the previous run are dropped; the opener owns both arrays.
    if (m_pResultRows) m_pResultRows->RemoveAll();
    if (m_pRunLog) {
        m_pRunLog->RemoveAll();
        m_pRunLog->Add(L"Script \"" + m_title + L"\"\n");
    }
    LogTime(L"Start");

    CString text;
    text.LoadString(IDS_BREAK);
    m_runButton.m_text = text;
    m_runButton.SetWindowText(text);
    m_runButton.Invalidate(FALSE);
    m_menuButton.SetEnable(0);
    m_menuHidden.EnableWindow(FALSE);
    m_closeButton.EnableWindow(FALSE);
    m_runHidden.SetWindowText(text);

    // The range is the number of runnable items, and OnItemFinished advances the bar only for
    // items that end as Break, Pass or Fail.
    m_progressBar.SetRange32(0, count);
    m_progressBar.SetPos(0);
    m_progressBar.m_barColour = 0x00FF0063;
    m_progress = 0;

    // A run started by hand makes the autorun tick that is still to come pointless.
    KillTimer(1);
    m_runState = RUN_RUNNING;
    m_brokenOff = false;
    m_fails = 0;
    m_breaks = 0;
    m_runnable = count;
    m_status = STATUS_RUNNING;
    m_current = 0;
    Invalidate(FALSE);

    m_startTick = ::GetTickCount();
    m_elapsedSeconds = 0;
    SetTimer(2, 1000);
    // SendMessage starts item 0 before Run returns. The run always walks from the first tile, and
    // each finished tile brings on the next.
    SendMessage(WM_RUN_ITEM);
}

// The bounds check keeps a stray message from indexing an empty slot.
LRESULT ScriptDialog::OnRunItem(WPARAM, LPARAM) {
    if (m_current >= 0 && m_current < m_itemCount) m_items[m_current]->RunItem();
    return 0;
}

LRESULT ScriptDialog::OnItemFinished(WPARAM, LPARAM) {
    // A late or stray message outside a run changes nothing.
    if (m_runState == RUN_IDLE || m_current < 0 || m_current >= m_itemCount) return 0;
    CStaticBtn* item = m_items[m_current].get();
    switch (item->m_state) {
        case ITEM_BREAK:
            ++m_breaks;
            ++m_progress;
            break;
        case ITEM_PASS:
            ++m_progress;
            break;
        case ITEM_FAIL:
            ++m_fails;
            ++m_progress;
            break;
        default:
            break;
    }
    if (m_pResultRows) m_pResultRows->Add(MakeResultRow(item->m_caption, item->m_state, item->m_type));
    m_progressBar.SetPos(m_progress);

    // After a break request the run ends with the item that just finished. In a run of five items
    // broken during item 1, only items 0 and 1 get rows.
    if (m_runState == RUN_BREAK_REQUESTED) m_brokenOff = true;
    ++m_current;
    if (m_current < m_itemCount && m_runState != RUN_BREAK_REQUESTED) {
        m_items[m_current]->RunItem();
    } else {
        EndRun();
        // With auto-close the window ends here, so the repaint below is skipped.
        if (m_autoClose) {
            EndDialog(0);
            return 0;
        }
    }
    Invalidate(FALSE);
    return 0;
}

// The result code follows SCRIPT_RESULT: 1 pass, 2 fail, 0 break. Example: one fail and no break
// gives 2, while the same run broken off gives 0, because the Break check comes last and
// overrides.
void ScriptDialog::EndRun() {
    SetFocus();
    KillTimer(2);
    LogTime(L"Finish");

    UINT32 result;
    if (m_fails == 0) {
        result = 1;
        m_status = STATUS_PASS;
        m_progressBar.m_barColour = 0x0000C800;
    } else {
        result = 2;
        m_status = STATUS_FAIL;
        m_progressBar.m_barColour = 0x000000C8;
    }
    // A run that was broken off ends as Break, whatever the items before gave.
    if (m_breaks > 0 || m_brokenOff || m_runnable == 0) {
        result = 0;
        m_status = STATUS_BREAK;
        m_progressBar.m_barColour = 0x0000C8FF;
    }
    if (m_pResult) m_pResult->result = result;

    m_runState = RUN_IDLE;
    CString text;
    text.LoadString(IDS_RUN);
    m_runButton.m_text = text;
    m_runButton.SetWindowText(text);
    m_runButton.Invalidate(FALSE);
    m_runHidden.SetWindowText(text);
    m_menuButton.SetEnable(1);
    m_menuHidden.EnableWindow(TRUE);
    m_closeButton.EnableWindow(TRUE);
    m_progressBar.Invalidate(FALSE);

    // The detail file is written after the window is already back to idle.
    if (m_logDetail && !WriteDetailFile()) DebugLog(L"Detail file not written: " + DetailFilePath(), 0);
}

// Trailing backslashes are trimmed, so exactly one separator joins folder and name. An empty
// folder yields "\<name>.detail", a path from the root of the current drive.
CString ScriptDialog::DetailFilePath() const {
    CString folder = m_logFolder;
    folder.TrimRight(L'\\');
    CString path;
    path.Format(L"%s\\%s.detail", folder, m_runLogName);
    return path;
}

bool ScriptDialog::WriteDetailFile() {
    CStdioFile file;
    // modeCreate together with modeNoTruncate creates the file when it is absent and keeps
    // existing content, and SeekToEnd then appends. Each run adds its log, a results header, its
    // rows and a line of 30 "=".
    if (!file.Open(DetailFilePath(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite |
                                         CFile::typeText))
        return false;
    file.SeekToEnd();
    if (m_pRunLog)
        for (const CString& line : *m_pRunLog) file.WriteString(line + L"\n");
    file.WriteString(L"\n=== Results ===\n");
    if (m_pResultRows)
        for (const CString& row : *m_pResultRows) file.WriteString(row + L"\n");
    file.WriteString(CString(L'=', 30) + L"\n");
    return file.Close() != FALSE;
}

void ScriptDialog::OnTimer(UINT_PTR id) {
    if (id == 1) {
        KillTimer(1);
        // Only a run of its own: on a running run OnRun would be the Break button.
        if (m_runState == RUN_IDLE) Run(true);
    } else if (id == 2) {
        // The unsigned subtraction stays correct across a GetTickCount wrap. For example, 125
        // elapsed seconds show as "2:05".
        int s = static_cast<int>((::GetTickCount() - m_startTick) / 1000);
        m_elapsedSeconds = s;
        CString text;
        text.Format(L"%d:%02d", s / 60, s % 60);
        m_progressBar.SetWindowText(text);
    }
    CDialog::OnTimer(id);
}

// The menu commands end the window with 0, whereas the close commands end it with 1, so the opener
// can tell them apart.
void ScriptDialog::OnMenuButton() {
    // Only when no run is going on: a running item's program is still watched by its tile.
    if (m_runState == RUN_IDLE) EndDialog(0);
}

void ScriptDialog::OnMenuHidden() {
    if (m_runState == RUN_IDLE) EndDialog(0);
}

void ScriptDialog::OnCancel() {
    // Esc and Alt+F4 do not end the window; the close button does, when no run is going on.
}

void ScriptDialog::OnClose() {
    if (m_runState == RUN_IDLE) EndDialog(1);
}

void ScriptDialog::OnCloseButton() {
    if (m_runState == RUN_IDLE) EndDialog(1);
}

// Returning nonzero to the shell's QueryCancelAutoPlay message cancels AutoPlay while this window
// is in front.
LRESULT ScriptDialog::OnQueryCancelAutoPlay(WPARAM, LPARAM) { return 1; }

void ScriptDialog::OnProgressCustomDraw(NMHDR* nm, LRESULT* result) {
    (void)nm;
    *result = CDRF_DODEFAULT;
}

// to must be a valid tile index. The old cursor's focus is hidden only when the old index is in
// range.
void ScriptDialog::MoveCursor(int to) {
    if (m_cursor >= 0 && m_cursor < m_itemCount) m_items[m_cursor]->HideFocus();
    m_cursor = to;
    m_items[m_cursor]->ShowFocus();
}

BOOL ScriptDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_MENU) {
        // Alt goes to the window as it is, past the dialog manager.
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
    UINT key = static_cast<UINT>(msg->wParam);
    // Enter and Esc are swallowed in every state, so the dialog manager never turns them into OK
    // or Cancel.
    if (key == VK_RETURN || key == VK_ESCAPE) return TRUE;
    // With no tiles, m_items[c] would be empty, so keys go to the default handling. The same
    // happens during a run.
    if (m_runState == RUN_RUNNING || m_itemCount == 0) return CDialog::PreTranslateMessage(msg);

    // The first arrow or Space on an unfocused tile only shows the focus; the next key moves or
    // clicks.
    int c = m_cursor < 0 || m_cursor >= m_itemCount ? 0 : m_cursor;
    bool focused = m_items[c]->m_focused != 0;
    switch (key) {
        case VK_SPACE:
            if (focused) m_items[c]->OnClicked();
            else MoveCursor(c);
            return TRUE;
        // Left and Right step by five indexes, for example from 7 to 2, or from 7 to 12 when there
        // are at least 13 items. Up and Down step by one.
        case VK_LEFT:
            if (!focused) MoveCursor(c);
            else if (c >= 5) MoveCursor(c - 5);
            return TRUE;
        case VK_RIGHT:
            if (!focused) MoveCursor(c);
            else if (c + 5 < m_itemCount) MoveCursor(c + 5);
            return TRUE;
        case VK_UP:
            if (!focused) MoveCursor(c);
            else if (c > 0) MoveCursor(c - 1);
            return TRUE;
        case VK_DOWN:
            if (!focused) MoveCursor(c);
            else if (c < m_itemCount - 1) MoveCursor(c + 1);
            return TRUE;
        case 'Q':
            // Only when no run is going on (also not while a Break is pending).
            if (m_runState == RUN_IDLE) EndDialog(0);
            return TRUE;
        case 'R':
            // Only from idle, so this key never acts as the Break button.
            if (m_runState == RUN_IDLE) OnRun();
            return TRUE;
        default:
            return CDialog::PreTranslateMessage(msg);
    }
}

LRESULT ScriptDialog::OnNcHitTest(CPoint point) {
    CPoint p = point;
    ScreenToClient(&p);
    return CaptionBandHitTest(p, CDialog::OnNcHitTest(point), *this);
}

void ScriptDialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // The main window follows, so that both stay in one place on the screen.
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd && main != this && IsWindowVisible()) {
        CRect me;
        GetWindowRect(&me);
        main->SetWindowPos(nullptr, me.left, me.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Static controls draw with a transparent background and a null brush, so the background picture
// shows through them.
HBRUSH ScriptDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// OnPaint covers the whole client area with the picture, so erasing first would only make it
// flicker.
BOOL ScriptDialog::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return TRUE;
}

void ScriptDialog::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBackgroundPicture(dc, m_background, client, m_scaleX < 1.0 && g_IsAdmin == 1, COLORONCOLOR);

    // Colours under the legend and the title, sampled once from the painted picture.
    if (m_legendBack == 0xFFFFFFFF) m_legendBack = dc.GetPixel(ScaleX(806), ScaleY(183));
    if (m_captionBack == 0xFFFFFFFF) m_captionBack = dc.GetPixel(ScaleX(51), ScaleY(126));

    static const COLORREF kLegend[5] = {0x00DE9C21, 0x00FF0063, 0x0000C800, 0x000000C8, 0x0000C8FF};
    dc.SetTextColor(m_legendColour);
    dc.SetBkColor(m_legendBack);
    dc.SetBkMode(OPAQUE);
    // Five legend rows are drawn 15 units apart, with their words taken from five consecutive
    // string ids starting at IDS_LEGEND_STANDBY.
    for (int i = 0; i < 5; ++i) {
        int x = 790, y = 187 + 15 * i;
        dc.FillSolidRect(ScaleX(x), ScaleY(y), ScaleX(10), ScaleY(10), kLegend[i]);
        CString word;
        word.LoadString(IDS_LEGEND_STANDBY + i);
        CRect text(ScaleX(x + 16), ScaleY(y - 4), ScaleX(890), ScaleY(287));
        DrawSuiteText(dc, word, text, DT_LEFT | DT_TOP | DT_SINGLELINE, 90);
    }

    // The tile area is filled with a colour a little darker than the legend's background.
    COLORREF area = DarkenColour(m_legendBack, 0x080808);
    CPen pen(PS_SOLID, 2, area);
    CBrush brush(area);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(ScaleX(45), ScaleY(180), ScaleX(745), ScaleY(480));
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    dc.SetTextColor(0xFFFFFF);
    dc.SetBkColor(m_captionBack);
    CRect title(ScaleX(51), ScaleY(126), ScaleX(351), ScaleY(151));
    DrawSuiteText(dc, m_title, title, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 120);

    DrawStatus(dc, m_status);
}

// Anything other than the four named statuses is shown as Standby.
void ScriptDialog::DrawStatus(CDC& dc, int status) {
    UINT word = IDS_STATUS_STANDBY;
    COLORREF fill = 0x00DE9B21;
    switch (status) {
        case STATUS_RUNNING: word = IDS_STATUS_RUNNING; fill = 0x00FF0064; break;
        case STATUS_BREAK: word = IDS_BREAK; fill = 0x0000C8FF; break;
        case STATUS_PASS: word = IDS_STATUS_PASS; fill = 0x0000C800; break;
        case STATUS_FAIL: word = IDS_STATUS_FAIL; fill = 0x000000C8; break;
        default: break;
    }
    int top = m_statusPos[1] - m_nonClientHeight;
    CRect box(ScaleX(m_statusPos[0]), ScaleY(top), ScaleX(m_statusPos[0]) + ScaleX(m_statusPos[2]),
              ScaleY(top) + ScaleY(m_statusPos[3]));
    dc.FillSolidRect(&box, fill);
    dc.SetTextColor(0x000A0A0A);
    dc.SetBkMode(TRANSPARENT);
    CString text;
    text.LoadString(word);
    DrawSuiteText(dc, text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 180);
}
