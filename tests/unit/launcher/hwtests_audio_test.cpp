// The audio test's dialog and its runner under Wine's real sound: AudioWithDevice runs with an ALSA
// null device in a HOME of its own (one wave output; PlaySound and the endpoint volume work),
// AudioNoDevice with a HOME without one (no wave output). Wine cannot report a muted endpoint (its
// endpoint volume forgets the mute between two activations): only that answer comes from the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <mmsystem.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "common/appdir.h"
#include "hwtests/audio.h"
#include "itemtests_audio_device.h"
#include "res_audio.h"
#include "testkit/tempdir.h"

namespace {

const UINT_PTR kWatchdog = 99;
const UINT_PTR kDriver = 98;

// A short WAVE file: mono, 8 bits, 8000 samples a second, a quarter of a second of silence.
std::string SilentWave() {
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
        return s;
    };
    const std::string data(2000, '\x80');
    std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
    std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

struct Box {
    std::wstring caption;
    std::wstring text;
};

// Answers the message boxes it meets with the given answers in turn (none left: leaves them to
// themselves), posts its input once the file plays (or at once with inputAtStart), and ends itself
// after 60 seconds when nothing else ended it.
class DrivenAudio : public cAudio {
public:
    bool reportMuted = false;
    std::vector<int> boxAnswers;
    std::vector<MSG> input;
    bool inputAtStart = false;
    // Posts the input only after this many driver ticks (20 ms each) once the time has come.
    int holdTicks = 0;

    std::vector<Box> boxes;
    std::vector<BOOL> muteSets;
    std::vector<bool> muteSetWorked;
    std::vector<std::pair<DWORD, DWORD>> notes;
    bool sawPlaying = false;

    void Post(UINT message, WPARAM wp = 0, LPARAM lp = 0) { input.push_back(MSG{nullptr, message, wp, lp, 0, {}}); }
    void Click(UINT id) { Post(WM_COMMAND, MAKEWPARAM(id, STN_CLICKED)); }
    void Key(WPARAM key) { Post(WM_KEYDOWN, key); }

    BOOL IsAudioMuted() override { return reportMuted ? TRUE : cAudio::IsAudioMuted(); }
    bool SetAudioMute(BOOL mute) override {
        muteSets.push_back(mute);
        const bool worked = cAudio::SetAudioMute(mute);
        muteSetWorked.push_back(worked);
        return worked;
    }
    void PlayNote(DWORD hz, DWORD ms) override { notes.push_back({hz, ms}); }

protected:
    BOOL OnInitDialog() override {
        SetTimer(kDriver, 20);
        SetTimer(kWatchdog, 60000);
        // Every box is seen as it comes up, however short its life: one that closes itself may be
        // gone before the next driver tick on a busy machine.
        s_watched = this;
        hook_ = ::SetWindowsHookExW(WH_CBT, SeeBox, nullptr, ::GetCurrentThreadId());
        return cAudio::OnInitDialog();
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) {
            EndDialog(-7);
        } else if (id == kDriver) {
            AnswerBox();
            if (Playing()) sawPlaying = true;
            if (!posted_ && (inputAtStart || Playing()) && ::IsWindowVisible(m_hWnd) && holdTicks-- <= 0) {
                posted_ = true;
                for (const MSG& m : input) ::PostMessageW(m_hWnd, m.message, m.wParam, m.lParam);
            }
        } else {
            cAudio::OnTimer(id);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    struct Search {
        HWND owner;
        HWND found;
    };
    static BOOL CALLBACK FindBox(HWND window, LPARAM lp) {
        Search* s = reinterpret_cast<Search*>(lp);
        wchar_t cls[16] = {};
        ::GetClassNameW(window, cls, 16);
        if (::GetWindow(window, GW_OWNER) == s->owner && std::wstring(cls) == L"#32770" && ::IsWindowVisible(window)) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    }
    // A box of the dialog is activated: its caption and text are set by then.
    static LRESULT CALLBACK SeeBox(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_ACTIVATE && s_watched) s_watched->Record(reinterpret_cast<HWND>(wp));
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    void Record(HWND window) {
        wchar_t cls[16] = {};
        ::GetClassNameW(window, cls, 16);
        if (window == recorded_ || ::GetWindow(window, GW_OWNER) != m_hWnd || std::wstring(cls) != L"#32770") return;
        recorded_ = window;
        wchar_t caption[128] = {}, text[256] = {};
        ::GetWindowTextW(window, caption, 128);
        ::GetDlgItemTextW(window, 0xFFFF, text, 256);
        boxes.push_back({caption, text});
    }
    void AnswerBox() {
        Search s{m_hWnd, nullptr};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&s));
        if (!s.found || s.found == lastBox_) return;
        lastBox_ = s.found;
        if (answered_ < boxAnswers.size()) ::PostMessageW(s.found, WM_COMMAND, boxAnswers[answered_++], 0);
    }
    bool posted_ = false;
    size_t answered_ = 0;
    HWND lastBox_ = nullptr;   // the last box answered
    HWND recorded_ = nullptr;  // the last box recorded
    HHOOK hook_ = nullptr;
    static DrivenAudio* s_watched;

public:
    ~DrivenAudio() override {
        if (hook_) ::UnhookWindowsHookEx(hook_);
        if (s_watched == this) s_watched = nullptr;
    }
};
DrivenAudio* DrivenAudio::s_watched = nullptr;
BEGIN_MESSAGE_MAP(DrivenAudio, cAudio)
    ON_WM_TIMER()
END_MESSAGE_MAP()

std::vector<std::wstring> Lines(const CStringArray& log) {
    std::vector<std::wstring> lines;
    for (const CString& l : log) lines.push_back(l.GetString());
    return lines;
}

enum class Media { Wave, NotWave, Missing, Folder };

struct AudioCase {  // one row of the decision table
    const char* name;
    Media media;
    int timeout;
    bool muted;
    std::vector<int> boxAnswers;
    std::vector<std::pair<UINT, WPARAM>> input;  // WM_COMMAND ids or WM_KEYDOWN keys, WM_CLOSE
    INT_PTR result;
    std::vector<std::wstring> log;
    std::vector<std::wstring> boxTexts;
    std::vector<BOOL> muteSets;
    bool played;
};

const std::wstring kStart = L"Start Audio test";
const std::wstring kPlay = L"  Play media";

class AudioFiles {
protected:
    void Make() {
        wave = dir.WriteBytes(L"scale.wav", SilentWave());
        notWave = dir.WriteBytes(L"song.mp3", std::string("ID3\x03\0\0\0\0\0\0 not a wave file", 27));
    }
    CString Path(Media m) {
        switch (m) {
            case Media::Wave: return wave;
            case Media::NotWave: return notWave;
            case Media::Missing: return dir.path + L"missing.wav";
            case Media::Folder: return dir.path;
        }
        return CString();
    }
    testkit::TempDir dir{L"audio"};
    CString wave, notWave;
};

// These tests need the null device of their HOME (see their CMake entry).
class AudioWithDevice : public ::testing::Test, public AudioFiles {
protected:
    void SetUp() override {
        ASSERT_EQ(1u, ::waveOutGetNumDevs()) << "HOME has no ALSA null device";
        Make();
    }
};

class AudioWithDeviceTable : public ::testing::TestWithParam<AudioCase>, public AudioFiles {
protected:
    void SetUp() override {
        ASSERT_EQ(1u, ::waveOutGetNumDevs()) << "HOME has no ALSA null device";
        Make();
    }
};

const UINT kYes = cAudio::IDC_YES_BUTTON, kNo = cAudio::IDC_NO_BUTTON;
const std::wstring kMuted = L"  Wave out was muted";

const AudioCase kAudioCases[] = {
    {"unmuted, Yes", Media::Wave, 0, false, {}, {{WM_COMMAND, kYes}}, 1, {kStart, kPlay}, {}, {}, true},
    {"unmuted, No", Media::Wave, 0, false, {}, {{WM_COMMAND, kNo}}, 0, {kStart, kPlay}, {}, {}, true},
    {"muted, unmuted by Yes", Media::Wave, 0, true, {IDYES}, {{WM_COMMAND, kYes}}, 1, {kStart, kMuted, kPlay},
     {L"Are you sure to cancel the mute?"}, {FALSE}, true},
    {"muted, left muted", Media::Wave, 0, true, {IDNO}, {{WM_COMMAND, kYes}}, 1, {kStart, kMuted, kPlay},
     {L"Are you sure to cancel the mute?"}, {}, true},
    {"time-out after the file began to play", Media::Wave, 1, false, {}, {}, 1,
     {kStart, kPlay, L"  Stop to play", L"  Finish Audio test"}, {}, {}, true},
    {"no media file", Media::Missing, 0, false, {IDOK}, {}, 0, {kStart, L"  Media file not found"},
     {L"No media file"}, {}, false},
    {"no media file and nobody answers", Media::Missing, 1, false, {}, {}, 0,
     {kStart, L"  Media file not found", L"  No answer"}, {L"No media file"}, {}, false},
    // A file the wave output cannot play fails at once, time-out or not.
    {"not a wave file", Media::NotWave, 5, false, {}, {}, 0, {kStart, kPlay, L"  Media file cannot be played"}, {},
     {}, false},
    {"the program folder itself", Media::Folder, 0, false, {}, {}, 0,
     {kStart, kPlay, L"  Media file cannot be played"}, {}, {}, false},
    {"Space after Left", Media::Wave, 0, false, {}, {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_SPACE}}, 1,
     {kStart, kPlay, L"  Finish Audio test to success"}, {}, {}, true},
    {"Space after Right", Media::Wave, 0, false, {}, {{WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_SPACE}}, 2,
     {kStart, kPlay, L"  Finish Audio test to Fail"}, {}, {}, true},
    {"Space before an arrow, then Yes", Media::Wave, 0, false, {}, {{WM_KEYDOWN, VK_SPACE}, {WM_COMMAND, kYes}}, 1,
     {kStart, kPlay}, {}, {}, true},
    {"Enter presses nothing", Media::Wave, 0, false, {}, {{WM_KEYDOWN, VK_RETURN}, {WM_COMMAND, kNo}}, 0,
     {kStart, kPlay}, {}, {}, true},
    {"Esc", Media::Wave, 0, false, {}, {{WM_KEYDOWN, VK_ESCAPE}}, 2, {kStart, kPlay, L"  Finish Audio test to Fail"},
     {}, {}, true},
    {"closed", Media::Wave, 0, false, {}, {{WM_CLOSE, 0}}, 2,
     {kStart, kPlay, L"  Finish Audio test", L"  Finish Audio test to Fail"}, {}, {}, true},
};

void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
    return out;
}

TEST_P(AudioWithDeviceTable, DecisionTable) {
    const AudioCase& c = GetParam();
    CStringArray log;
    DrivenAudio dlg;
    dlg.m_pRunLog = &log;
    dlg.m_mediaPath = Path(c.media);
    dlg.m_timeout = c.timeout;
    dlg.m_secondMs = 200;
    dlg.reportMuted = c.muted;
    dlg.boxAnswers = c.boxAnswers;
    for (const auto& in : c.input) {
        if (in.first == WM_COMMAND) dlg.Click(static_cast<UINT>(in.second));
        else if (in.first == WM_KEYDOWN) dlg.Key(in.second);
        else dlg.Post(in.first);
    }
    EXPECT_EQ(c.result, dlg.DoModal()) << c.name;
    EXPECT_EQ(c.log, Lines(log)) << c.name;
    std::vector<std::wstring> texts;
    for (const Box& b : dlg.boxes) {
        texts.push_back(b.text);
        EXPECT_EQ(L"Audio test", b.caption) << c.name;
    }
    if (::GetUserDefaultLCID() != 1041) {
        EXPECT_EQ(c.boxTexts, texts) << c.name;
    }
    EXPECT_EQ(c.muteSets, dlg.muteSets) << c.name;
    // Unmuting goes through the real endpoint volume, which works with the null device.
    for (bool worked : dlg.muteSetWorked) EXPECT_TRUE(worked) << c.name;
    EXPECT_EQ(c.played, dlg.sawPlaying) << c.name;
    EXPECT_TRUE(dlg.notes.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioWithDeviceTable, ::testing::ValuesIn(kAudioCases),
                         [](const ::testing::TestParamInfo<AudioCase>& info) { return CaseName(info.param.name); });

// "SYSTEMBEEP": the scale plays before the window shows, and no timer ends the test, whatever
// ask_result says.
TEST_F(AudioWithDevice, BeepScaleWaitsForTheAnswer) {
    CStringArray log;
    DrivenAudio dlg;
    dlg.m_pRunLog = &log;
    dlg.m_beep = 1;
    dlg.m_mediaPath = GetAppDirectory() + L"SYSTEMBEEP";
    dlg.m_timeout = 1;
    dlg.m_secondMs = 20;
    dlg.inputAtStart = true;
    dlg.holdTicks = 15;  // well past the time-out
    dlg.Click(cAudio::IDC_YES_BUTTON);
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_EQ((std::vector<std::wstring>{kStart, L"  Play System Beep"}), Lines(log));
    const std::vector<std::pair<DWORD, DWORD>> scale = {{261, 200}, {293, 200}, {329, 200}, {349, 200},
                                                        {391, 200}, {439, 200}, {493, 200}, {523, 500}};
    EXPECT_EQ(scale, dlg.notes);
    EXPECT_FALSE(dlg.sawPlaying);
}

// The layout at scale 1 (the 1024-pixel screen of the tests): the window's size, the flat buttons'
// rectangles and colours, the hidden template buttons and the question moved over the top.
TEST_F(AudioWithDevice, LayoutAndButtons) {
    struct Looked : DrivenAudio {
        CRect window, yes, no, question;
        int hiddenTemplateButtons = 0;
        CString questionText;
        void Look() {
            GetWindowRect(&window);
            auto child = [this](int id) {
                CRect r;
                ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
                ScreenToClient(&r);
                return r;
            };
            yes = child(IDC_YES_BUTTON);
            no = child(IDC_NO_BUTTON);
            question = child(IDC_AUDIO_QUESTION);
            for (int id : {IDOK, IDCANCEL})
                if (!::IsWindowVisible(::GetDlgItem(m_hWnd, id))) ++hiddenTemplateButtons;
            GetDlgItem(IDC_AUDIO_QUESTION)->GetWindowText(questionText);
        }
        BOOL PreTranslateMessage(MSG* msg) override {
            if (msg->message == WM_COMMAND && window.IsRectEmpty()) Look();
            return DrivenAudio::PreTranslateMessage(msg);
        }
    } dlg;
    dlg.m_mediaPath = wave;
    dlg.Click(cAudio::IDC_YES_BUTTON);
    ASSERT_EQ(1, dlg.DoModal());
    ASSERT_EQ(1.0, dlg.m_scaleX);
    EXPECT_EQ(378, dlg.window.Width());
    EXPECT_EQ(168, dlg.window.Height());
    EXPECT_EQ(CRect(29, 89, 179, 148), dlg.yes);
    EXPECT_EQ(CRect(199, 89, 349, 148), dlg.no);
    EXPECT_EQ(5, dlg.question.top);
    EXPECT_EQ(90, dlg.question.Height());
    EXPECT_EQ(378, dlg.question.Width());
    EXPECT_EQ(2, dlg.hiddenTemplateButtons);
    EXPECT_EQ(dlg.m_question, dlg.questionText);
    EXPECT_EQ(0x00E1E1E1u, dlg.m_yesButton.m_normalColour);
    EXPECT_EQ(0x0000C800u, dlg.m_yesButton.m_hoverColour);
    EXPECT_EQ(0x000000C8u, dlg.m_noButton.m_hoverColour);
    EXPECT_EQ(static_cast<UINT>(DT_CENTER | DT_VCENTER), dlg.m_yesButton.m_textFormat);
    EXPECT_EQ(1, dlg.m_yesButton.m_tracking);
}

// The mute of the default endpoint goes through Core Audio: with the null device every step
// works (Wine reads back "not muted" whatever was set before).
TEST_F(AudioWithDevice, EndpointVolumeAnswers) {
    BOOL muted = TRUE;
    EXPECT_TRUE(cAudio::EndpointMute(false, muted));
    EXPECT_FALSE(muted);
    BOOL unmute = FALSE;
    EXPECT_TRUE(cAudio::EndpointMute(true, unmute));
    cAudio dlg;
    EXPECT_FALSE(dlg.IsAudioMuted());
    EXPECT_TRUE(dlg.SetAudioMute(FALSE));
}

TEST_F(AudioWithDevice, WhichFilesCanBePlayed) {
    EXPECT_TRUE(cAudio::CanPlayMediaFile(wave));
    EXPECT_FALSE(cAudio::CanPlayMediaFile(notWave));
    EXPECT_FALSE(cAudio::CanPlayMediaFile(Path(Media::Missing)));
    EXPECT_FALSE(cAudio::CanPlayMediaFile(Path(Media::Folder)));
    // A format no wave output takes: a made-up format tag.
    std::string odd = SilentWave();
    odd[20] = '\x34';
    odd[21] = '\x12';
    EXPECT_FALSE(cAudio::CanPlayMediaFile(dir.WriteBytes(L"odd.wav", odd)));
}

// The runner: the dialog's fields from the item, and its result as the item's state.
struct RunnerLook {
    int timeout = -1;
    CString mediaPath;
    int beep = -1;
    int scalingMode = -1;
    CStringArray* log = nullptr;
    UINT answer = 0;
    bool seen = false;
};
RunnerLook* g_look = nullptr;

BOOL CALLBACK FindAudioDialog(HWND window, LPARAM lp) {
    if (::GetDlgItem(window, IDC_AUDIO_QUESTION) && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(lp) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookAtAudioDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindAudioDialog, reinterpret_cast<LPARAM>(&found));
    if (!found || g_look->seen) return;
    cAudio* dlg = dynamic_cast<cAudio*>(CWnd::FromHandlePermanent(found));
    if (!dlg) return;
    g_look->seen = true;
    g_look->timeout = dlg->m_timeout;
    g_look->mediaPath = dlg->m_mediaPath;
    g_look->beep = dlg->m_beep;
    g_look->scalingMode = dlg->m_scalingMode;
    g_look->log = dlg->m_pRunLog;
    ::PostMessageW(found, WM_COMMAND, MAKEWPARAM(g_look->answer, STN_CLICKED), 0);
}

TEST_F(AudioWithDevice, RunnerSetsTheDialogFromTheItem) {
    struct {
        const wchar_t* option;
        int askResult;
        UINT answer;
        int beep;
        int state;
    } cases[] = {
        {L"SYSTEMBEEP", 10, cAudio::IDC_YES_BUTTON, 1, ITEM_PASS},
        {L"SYSTEMBEEP", 0, cAudio::IDC_NO_BUTTON, 1, ITEM_FAIL},
        {L"systembeep", 3, cAudio::IDC_NO_BUTTON, 0, ITEM_FAIL},  // a file of that name, not the scale
    };
    for (const auto& c : cases) {
        CStringArray log;
        CStaticBtn tile;
        tile.m_module = L"tAUDIO";
        tile.m_option = c.option;
        tile.m_askResult = c.askResult;
        tile.m_scalingMode = 2;
        tile.m_pRunLog = &log;
        RunnerLook look;
        look.answer = c.answer;
        g_look = &look;
        // The item's file is missing: its message box is answered from here.
        struct BoxAnswer {
            static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
                HWND box = ::FindWindowW(L"#32770", L"Audio test");
                if (box) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        };
        const UINT_PTR lookTimer = ::SetTimer(nullptr, 0, 20, LookAtAudioDialog);
        const UINT_PTR boxTimer = ::SetTimer(nullptr, 0, 20, BoxAnswer::Tick);
        const int state = RunAudioTest(tile);
        ::KillTimer(nullptr, lookTimer);
        ::KillTimer(nullptr, boxTimer);
        g_look = nullptr;
        EXPECT_EQ(c.state, state) << c.option;
        if (c.beep) {
            ASSERT_TRUE(look.seen) << c.option;
            EXPECT_EQ(c.askResult, look.timeout);
            EXPECT_EQ(GetAppDirectory() + c.option, look.mediaPath);
            EXPECT_EQ(1, look.beep);
            EXPECT_EQ(2, look.scalingMode);
            EXPECT_EQ(&log, look.log);
        } else {
            EXPECT_EQ((std::vector<std::wstring>{kStart, L"  Media file not found"}), Lines(log)) << c.option;
        }
    }
}

TEST(AudioNoDevice, NoWaveOutputFailsTheTest) {
    ASSERT_EQ(0u, ::waveOutGetNumDevs()) << "this test needs a machine without a sound device";
    testkit::TempDir dir(L"audio");
    const CString wave = dir.WriteBytes(L"scale.wav", SilentWave());
    struct {
        const char* name;
        int timeout;
        std::vector<int> answers;
        std::vector<std::wstring> log;
    } cases[] = {
        {"answered", 0, {IDOK}, {kStart, L"  No Wave out device found"}},
        {"nobody answers", 1, {}, {kStart, L"  No Wave out device found", L"  No answer"}},
    };
    for (const auto& c : cases) {
        CStringArray log;
        DrivenAudio dlg;
        dlg.m_pRunLog = &log;
        dlg.m_mediaPath = wave;
        dlg.m_timeout = c.timeout;
        dlg.m_secondMs = 200;
        dlg.boxAnswers = c.answers;
        EXPECT_EQ(0, dlg.DoModal()) << c.name;
        EXPECT_EQ(c.log, Lines(log)) << c.name;
        ASSERT_EQ(1u, dlg.boxes.size()) << c.name;
        if (::GetUserDefaultLCID() != 1041) {
            EXPECT_EQ(L"Audio device not found", dlg.boxes[0].text) << c.name;
        }
        EXPECT_FALSE(dlg.sawPlaying) << c.name;
    }
}

TEST(AudioNoDevice, EndpointVolumeFailsQuietly) {
    BOOL muted = TRUE;
    EXPECT_FALSE(cAudio::EndpointMute(false, muted));
    cAudio dlg;
    EXPECT_FALSE(dlg.IsAudioMuted());  // reported as not muted
    EXPECT_FALSE(dlg.SetAudioMute(FALSE));
}

}  // namespace
