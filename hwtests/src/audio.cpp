/*
 * Runs the audio check. With the beep option it plays a fixed scale through the system beep;
 * otherwise it plays a media file and asks whether it was heard. Before playing, it checks for a
 * wave-out device, for the file and for a muted default endpoint, and offers to unmute through the
 * endpoint volume interface. A worker thread checks the file's wave header against the wave
 * mapper, starts asynchronous playback and records 1 or 2 in m_playback; the window's thread
 * reacts to that in OnWorkerDone and in the answer timer. Yes ends with 1, No with 0, a time-out
 * with 1, and a file that cannot be played with 0.
 */
#include "hwtests/audio.h"

#include <mmsystem.h>
#include <objbase.h>
#include <shlwapi.h>

#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <vector>

#include "common/fonts.h"
#include "core/audiorules.h"
#include "fw/handle.h"
#include "res_audio.h"

namespace {

// The only timer here: once set, it ticks every time-out period until it is killed, so ticks may
// come while the worker still runs.
const UINT_PTR kAnswerTimer = 1;
// The most of a media file read to check its header.
const DWORD kHeaderBytes = 64 * 1024;

// The class and interface identifiers passed to CoCreateInstance and IMMDevice::Activate in
// EndpointMute.
const CLSID kMMDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const IID kIMMDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
const IID kIAudioEndpointVolume = {0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};

// A COM interface pointer, released when it goes.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const { return p_; }
    // Out serves calls that fill a void** (CoCreateInstance, Activate) and OutTyped those that
    // take T**; either expects an empty slot, since a pointer already held would be overwritten
    // without Release.
    void** Out() { return reinterpret_cast<void**>(&p_); }
    T** OutTyped() { return &p_; }

private:
    T* p_ = nullptr;
};

// COM on this thread for the length of a call.
class ComScope {
public:
    // S_FALSE (already initialised in the same mode) counts as success and is therefore balanced
    // by CoUninitialize.
    ComScope() : hr_(::CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE means COM already runs on this thread in another apartment mode: it is
    // usable, but the destructor must not uninitialise it.
    bool ok() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr_;
};

}  // namespace

// Any command id from 8000 to 8999 goes to OnFlatButton, which acts only on the two flat buttons'
// ids.
BEGIN_MESSAGE_MAP(cAudio, TestDialog)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_COMMAND_RANGE(8000, 8999, OnFlatButton)
END_MESSAGE_MAP()

// Enter presses nothing.
cAudio::cAudio(CWnd* parent) : TestDialog(IDD, parent, kKeepEnter) {}

// A playback still going when the dialog goes is stopped; the worker is waited for first.
cAudio::~cAudio() {
    // The worker is joined before the sound is stopped, so a PlaySound call it is about to make
    // cannot start after the stop.
    StopWorker();
    if (m_playback == 1) ::PlaySoundW(nullptr, nullptr, SND_FILENAME | SND_ASYNC);
}

// The time-out in seconds times m_secondMs, computed in 64 bits and then clamped to
// USER_TIMER_MAXIMUM; for example, 30 s at 1000 ms gives 30000, and a time-out of 0 or below gives
// 0.
UINT cAudio::TimeoutMs() const {
    const unsigned long long ms = static_cast<unsigned long long>(m_timeout > 0 ? m_timeout : 0) * m_secondMs;
    return ms > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : static_cast<UINT>(ms);
}

// The rectangle is given in unscaled units and passes through ScaleX and ScaleY; SS_NOTIFY makes
// the static send its clicks as commands with the given id.
void cAudio::CreateFlatButton(scriptbtn& button, UINT textId, int left, int top, int right, int bottom,
                              COLORREF hover, UINT id) {
    CString text;
    text.LoadString(textId);
    button.m_scalingMode = m_scalingMode;
    button.m_textFormat = DT_CENTER | DT_VCENTER;
    button.m_textIndent = 0;
    button.SetColors(0x00E1E1E1, hover);
    button.SetEnable(1);
    button.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_SIMPLE,
                  CRect(ScaleX(left), ScaleY(top), ScaleX(right), ScaleY(bottom)), this, id);
}

BOOL cAudio::OnInitDialog() {
    TestDialog::OnInitDialog();
    CalcDpiScale(m_scalingMode);
    // Sizes the window to 378 by 168 units scaled for DPI, keeping its place and Z order.
    SetWindowPos(nullptr, 0, 0, ScaleX(378), ScaleY(168), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    AddLog(L"Start Audio test");

    CreateFlatButton(m_yesButton, IDS_AUDIO_YES, 29, 89, 179, 148, 0x0000C800, IDC_YES_BUTTON);
    CreateFlatButton(m_noButton, IDS_AUDIO_NO, 199, 89, 349, 148, 0x000000C8, IDC_NO_BUTTON);

    m_question.LoadString(IDS_AUDIO_QUESTION);
    SetDlgItemText(IDC_AUDIO_QUESTION, m_question);
    const struct {
        int id;
        UINT text;
    } templateButtons[] = {{IDOK, IDS_AUDIO_YES}, {IDCANCEL, IDS_AUDIO_NO}};
    // The template's own OK and Cancel get the same captions but stay hidden; Space reaches OnOK
    // and OnCancel through PreTranslateMessage instead.
    for (const auto& b : templateButtons) {
        CString caption;
        caption.LoadString(b.text);
        if (CWnd* button = GetDlgItem(b.id)) {
            button->SetWindowText(caption);
            button->ShowWindow(SW_HIDE);
        }
    }

    // Beep blocks for each note, so the whole scale plays before the dialog shows; this path
    // starts neither a worker nor the answer timer.
    if (m_beep == 1) {
        PlayScale();
        return FALSE;
    }
    StartFile();
    return TRUE;
}

void cAudio::PlayNote(DWORD hz, DWORD ms) { ::Beep(hz, ms); }

void cAudio::PlayScale() {
    AddLog(L"  Play System Beep");
    for (const BeepNote& n : BeepScore())
        PlayNote(static_cast<DWORD>(BeepFrequency(n.note)), static_cast<DWORD>(n.ms));
}

bool cAudio::StartFile() {
    // With no wave-out device or no file, the dialog ends with 0 at once, after a box that carries
    // the same time-out.
    if (::waveOutGetNumDevs() == 0) {
        AddLog(L"  No Wave out device found");
        AskBox(IDS_AUDIO_NO_DEVICE, MB_OK);
        EndDialog(0);
        return false;
    }
    if (!::PathFileExistsW(m_mediaPath)) {
        AddLog(L"  Media file not found");
        AskBox(IDS_AUDIO_NO_FILE, MB_OK);
        EndDialog(0);
        return false;
    }
    // A muted endpoint is only offered an unmute: playback goes on whatever the answer, and the
    // result of the unmute is not checked.
    if (IsAudioMuted()) {
        AddLog(L"  Wave out was muted");
        if (AskBox(IDS_AUDIO_UNMUTE, MB_YESNO) == IDYES) SetAudioMute(FALSE);
    }

    // The question moves to the top, takes the window's full width and 90 scaled units of height,
    // and its font is fitted to that box.
    if (CWnd* question = GetDlgItem(IDC_AUDIO_QUESTION)) {
        CRect r, window;
        question->GetWindowRect(&r);
        ScreenToClient(&r);
        GetWindowRect(&window);
        question->MoveWindow(r.left, ScaleY(5), window.Width(), ScaleY(90));
        FitSuiteFont(*question, 100);
        Invalidate();
    }

    StartPlayback();
    // A time-out below 0 (a script's slip) counts as none, as 0 does.
    if (m_timeout > 0 && !m_bEnded) SetTimer(kAnswerTimer, TimeoutMs());
    return true;
}

void cAudio::StartPlayback() {
    AddLog(L"  Play media");
    // The worker gets its own copy of the path, so it never reads the member while the window's
    // thread runs.
    const CString path = m_mediaPath;
    // PlaySound starts asynchronous playback without judging the file (under some systems it
    // answers TRUE for any file): the worker checks that the file can be played first. The sound
    // replaces any other (such as the item's start sound) rather than give way to it.
    const bool started = StartWorker([this, path] {
        const bool played = CanPlayMediaFile(path) &&
                            ::PlaySoundW(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
        // Written on the worker; the window's thread reads it in OnWorkerDone and OnTimer once the
        // worker has finished.
        m_playback = played ? 1 : 2;
    });
    // With no thread there is no playback: the dialog fails at once with 0.
    if (!started) {
        m_playback = 2;
        FailPlayback();
    }
}

void cAudio::StopPlayback() {
    // The join comes first, because a PlaySound the worker has not yet called would otherwise
    // start after the stop below.
    m_worker.Join();
    ::PlaySoundW(nullptr, nullptr, SND_FILENAME | SND_ASYNC);
}

void cAudio::FailPlayback() {
    // Only the first failure ends the dialog; later calls from OnWorkerDone or OnTimer return
    // here.
    if (m_bEnded) return;
    AddLog(L"  Media file cannot be played");
    KillTimer(kAnswerTimer);
    StopPlayback();
    EndDialog(0);
}

void cAudio::OnWorkerDone() {
    // A file that played needs nothing here: the dialog waits for an answer or for the time-out.
    if (m_playback == 2) FailPlayback();
}

void cAudio::OnTimer(UINT_PTR id) {
    if (id != kAnswerTimer || m_bEnded) return;
    // The worker only starts the playback; once it has, the first tick after the time-out passes.
    if (m_worker.Running()) return;
    // A failure that OnWorkerDone has not handled yet ends here instead; FailPlayback acts only
    // once either way.
    if (m_playback == 2) {
        FailPlayback();
        return;
    }
    AddLog(L"  Stop to play");
    KillTimer(kAnswerTimer);
    StopPlayback();
    AddLog(L"  Finish Audio test");
    // A time-out with working playback ends with 1, as Yes does.
    EndDialog(1);
}

int cAudio::AskBox(UINT textId, UINT type) {
    // The boxes carry the test's time-out only when one is set, and 0 otherwise.
    return TestDialog::AskBox(textId, IDS_AUDIO_CAPTION, type, m_timeout > 0 ? TimeoutMs() : 0);
}

void cAudio::OnFlatButton(UINT id) {
    // Yes ends with 1 and No with 0, without a log line, whereas OnOK and OnCancel log and end
    // through CDialogEx.
    if (id == IDC_YES_BUTTON) {
        StopPlayback();
        EndDialog(1);
    } else if (id == IDC_NO_BUTTON) {
        StopPlayback();
        EndDialog(0);
    }
}

void cAudio::OnOK() {
    AddLog(L"  Finish Audio test to success");
    StopPlayback();
    CDialogEx::OnOK();
}

void cAudio::OnCancel() {
    AddLog(L"  Finish Audio test to Fail");
    StopPlayback();
    CDialogEx::OnCancel();
}

void cAudio::OnClose() {
    AddLog(L"  Finish Audio test");
    StopPlayback();
    Default();  // the dialog turns the close into IDCANCEL
}

// 1 highlights Yes and 2 highlights No; the other button is deselected first, so only one shows as
// selected.
void cAudio::Highlight(int selection) {
    m_selection = selection;
    scriptbtn& on = selection == 1 ? m_yesButton : m_noButton;
    scriptbtn& off = selection == 1 ? m_noButton : m_yesButton;
    off.Deselect();
    on.Select();
}

BOOL cAudio::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        // Left and Right only move the highlight and still pass on to TestDialog; Space confirms
        // it through OnOK or OnCancel.
        switch (msg->wParam) {
            case VK_LEFT:
                Highlight(1);
                break;
            case VK_RIGHT:
                Highlight(2);
                break;
            case VK_SPACE:
                if (m_selection == 1) OnOK();
                else if (m_selection == 2) OnCancel();
                else return FALSE;
                break;
            default:
                break;
        }
    }
    return TestDialog::PreTranslateMessage(msg);
}

// Reads or sets the mute of the default console render endpoint, as set says; value is the input
// when setting and the output when reading. Any failing step returns false, and the ComRefs
// release whatever was obtained.
bool cAudio::EndpointMute(bool set, BOOL& value) {
    ComScope com;
    if (!com.ok()) return false;
    ComRef<IMMDeviceEnumerator> enumerator;
    if (FAILED(::CoCreateInstance(kMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, kIMMDeviceEnumerator,
                                  enumerator.Out())))
        return false;
    ComRef<IMMDevice> device;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.OutTyped()))) return false;
    ComRef<IAudioEndpointVolume> volume;
    if (FAILED(device->Activate(kIAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, volume.Out()))) return false;
    return SUCCEEDED(set ? volume->SetMute(value, nullptr) : volume->GetMute(&value));
}

BOOL cAudio::IsAudioMuted() {
    BOOL muted = FALSE;
    // A mute state that cannot be read counts as not muted.
    return EndpointMute(false, muted) && muted ? TRUE : FALSE;
}

bool cAudio::SetAudioMute(BOOL mute) { return EndpointMute(true, mute); }

// Opens the file, decodes its wave header from at most the first 64 KiB, and asks the wave mapper
// with WAVE_FORMAT_QUERY whether that format could be opened, without opening a device; any
// failure gives false.
bool cAudio::CanPlayMediaFile(const CString& path) {
    fw::Handle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    // For a 10000-byte file want is 10000, and for a 1 MiB file it is 65536; an empty file reads
    // nothing and leaves the decoder to judge zero bytes.
    const DWORD want = size.QuadPart < kHeaderBytes ? static_cast<DWORD>(size.QuadPart) : kHeaderBytes;
    std::vector<uint8_t> head(want);
    DWORD got = 0;
    if (want && !::ReadFile(file.Get(), head.data(), want, &got, nullptr)) return false;
    WaveHeader header;
    if (!DecodeWaveHeader(head.data(), got, static_cast<uint64_t>(size.QuadPart), header)) return false;
    // The format as the wave output takes it: a WAVEFORMATEX whose extra bytes are all there.
    std::vector<uint8_t> format = header.format;
    // A 16-byte PCM format is padded with zeros to 18 bytes, so its cbSize reads 0.
    if (format.size() < sizeof(WAVEFORMATEX)) format.resize(sizeof(WAVEFORMATEX), 0);
    WAVEFORMATEX* wfx = reinterpret_cast<WAVEFORMATEX*>(format.data());
    const size_t extra = format.size() - sizeof(WAVEFORMATEX);
    // cbSize is clamped to the extra bytes actually present, so the query cannot read past the
    // buffer: a 20-byte format claiming 22 extra bytes is cut to 2.
    if (wfx->cbSize > extra) wfx->cbSize = static_cast<WORD>(extra);
    return ::waveOutOpen(nullptr, WAVE_MAPPER, wfx, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}
