// The audio test (module "tAUDIO"): plays a media file from the program folder, or the beep
// scale with the option "SYSTEMBEEP", and asks "Can you hear the music?" with two flat buttons.
// Before a file plays it checks for a wave output device, for the file, and whether the default
// output is muted (offering to unmute it).
//
// Modal results: 1 the music was heard (Yes, Space on Yes, or the time-out after the file began
// to play); 0 No, or a check failed (no device, no file, a file that cannot be played); 2 Space
// on No, Esc or closing the window. The runner takes 1 as Pass and anything else as Fail.
#pragma once

#include <atomic>

#include "common/dpiscale.h"
#include "controls/flatbutton.h"
#include "hwtests/test_dialog.h"

class cAudio : public TestDialog, public DpiScaled {
public:
    explicit cAudio(CWnd* parent = nullptr);
    ~cAudio() override;
    enum { IDD = 158 };
    enum { IDC_YES_BUTTON = 8000, IDC_NO_BUTTON = 8001 };

    // Set by the runner before the modal run (and m_pRunLog).
    int m_timeout = 0;                   // seconds until a playing file passes by itself; 0: none
    CString m_mediaPath;                 // program folder + the item's option
    int m_beep = 0;                      // 1: play the beep scale instead of a file
    int m_scalingMode = 1;
    // Milliseconds of a second of the time-outs (tests shorten it).
    UINT m_secondMs = 1000;

    CString m_question;
    scriptbtn m_yesButton;
    scriptbtn m_noButton;
    // 0 none, 1 Yes is highlighted, 2 No is (arrow keys).
    int m_selection = 0;

    // The mute state of the default render endpoint; not muted when it cannot be read.
    virtual BOOL IsAudioMuted();
    // Sets the mute state of the default render endpoint; false (nothing changed) when any step
    // fails.
    virtual bool SetAudioMute(BOOL mute);
    // Plays one note of the beep scale (synchronously).
    virtual void PlayNote(DWORD hz, DWORD ms);

    // True once the file has begun to play.
    bool Playing() const { return m_playback == 1; }

    // The Core Audio chain to the default render endpoint's volume: reads the mute state into
    // value, or sets it from value; false when any step fails.
    static bool EndpointMute(bool set, BOOL& value);
    // True when the file is a WAVE file whose sound the wave output can play.
    static bool CanPlayMediaFile(const CString& path);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnFlatButton(UINT id);
    // The playback worker has ended: the file plays, or it cannot be played.
    void OnWorkerDone() override;
    DECLARE_MESSAGE_MAP()

private:
    void CreateFlatButton(scriptbtn& button, UINT textId, int left, int top, int right, int bottom, COLORREF hover,
                          UINT id);
    void Highlight(int selection);
    void PlayScale();
    // The file checks and the start of playback; false when the dialog has ended.
    bool StartFile();
    void StartPlayback();
    // Stops playback (after the worker that starts it, so nothing begins to play later).
    void StopPlayback();
    // The file could not be played: the test fails.
    void FailPlayback();
    // A message box owned by the dialog; with a time-out it answers itself (OK, or No) when
    // nobody has answered it in that time.
    int AskBox(UINT textId, UINT type);
    UINT TimeoutMs() const;

    // What the playback worker found: 0 not yet, 1 the file plays, 2 it cannot be played.
    std::atomic<int> m_playback{0};
};
