/*
 * Draws the BitLocker and TPM padlock with GDI+, which is started in the constructor and shut down
 * in the destructor only when startup succeeded. CreateIndicator scales the geometry, asks about
 * the TPM first (any non-zero result sets lockState to 1) and then about the volumes. The volumes
 * can only raise the state to 2 or 3, so this order of calls matters. state_ keeps the words that
 * ShowBitLockerInfo turns into the click's message. OnPaint samples the background once and fakes
 * transparency by drawing holes in that colour.
 */
#include "sysinfo/ui/padlock.h"

#include <gdiplus.h>

#include "common/language.h"
#include "sysinfo/padlock.h"

namespace {

Gdiplus::Color Opaque(uint32_t rgb) {
    // Reads bits 16 to 23 as red, 8 to 15 as green and 0 to 7 as blue; for example, 0x00A050 gives
    // red 0, green 160 and blue 80, fully opaque.
    return Gdiplus::Color(255, static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

void Fill(Gdiplus::Graphics& g, Gdiplus::Brush& brush, const PadlockRect& r, bool ellipse) {
    if (ellipse) g.FillEllipse(&brush, r.x, r.y, r.width, r.height);
    else g.FillRectangle(&brush, r.x, r.y, r.width, r.height);
}

}  // namespace

BEGIN_MESSAGE_MAP(bitIcon, CStatic)
    ON_WM_PAINT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

bitIcon::bitIcon() : japanese(IsJapaneseUser() ? 1 : 0) {
    Gdiplus::GdiplusStartupInput input;
    // A zero token tells the destructor that there is nothing to shut down.
    if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) gdiplusToken_ = 0;
}

bitIcon::~bitIcon() {
    if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
}

BOOL bitIcon::CreateIndicator(const CRect& rect, CWnd* parent, const CString& text, int value) {
    (void)text;
    // The scale factors must be computed before the geometry reads m_scaleX and m_scaleY.
    CalcDpiScale(1);
    geometry = MakePadlockGeometry(rect.Width(), rect.Height(), m_scaleX, m_scaleY);
    samplePoint = CPoint(0, 0);
    if (QueryTpmStatus(tpmText) != 0) lockState = 1;
    QueryBitLockerStatus();
    return CreateIndicatorControl(rect, parent, static_cast<UINT>(value));
}

int bitIcon::QueryTpmStatus(CString& text) {
    TpmAnswers answers;
    g_TpmAnswerSource(&answers);
    const TpmState tpm = DecideTpm(answers);
    state_.tpmWord = tpm.word;
    text = TpmWordText(tpm.word, japanese != 0).c_str();
    return tpm.result;
}

void bitIcon::QueryBitLockerStatus() {
    BitLockerAnswers answers;
    g_BitLockerAnswerSource(&answers);
    // The volumes alone decide here; the TPM's part of the state is already in lockState.
    const PadlockState volumes = DecidePadlock(TpmAnswers(), answers);
    driveLetters.RemoveAll();
    protectionTexts.RemoveAll();
    state_.driveLetters = volumes.driveLetters;
    state_.protection = volumes.protection;
    for (size_t i = 0; i < volumes.driveLetters.size(); ++i) {
        driveLetters.Add(volumes.driveLetters[i].c_str());
        protectionTexts.Add(ProtectionWordText(volumes.protection[i], japanese != 0).c_str());
    }
    // A result below 2 leaves the TPM's state in place; otherwise the volume state replaces it.
    if (volumes.lockState >= 2) lockState = volumes.lockState;
}

void bitIcon::OnPaint() {
    CPaintDC dc(this);
    // Zero means not sampled yet, so the pixel is read on the first paint; a truly black
    // background is read again on every paint.
    if (backColor == 0) backColor = ::GetPixel(dc.GetSafeHdc(), samplePoint.x, samplePoint.y);
    const int state = (lockState >= 0 && lockState <= 3) ? lockState : 0;
    // A failed read (CLR_INVALID) is drawn as black.
    const COLORREF back = backColor == CLR_INVALID ? 0 : backColor;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush a(Opaque(PadlockColors[state]));
    Gdiplus::SolidBrush b(Gdiplus::Color(255, GetRValue(back), GetGValue(back), GetBValue(back)));
    // The order matters: the hole is cut out of the shackle, the body then covers its lower part,
    // and the keyhole is cut out of the body.
    Fill(g, a, geometry.shackle, true);
    Fill(g, b, geometry.shackleHole, true);
    Fill(g, a, geometry.body, false);
    Fill(g, b, geometry.keyholeRound, true);
    const Gdiplus::Point slot[3] = {{geometry.keyhole[0][0], geometry.keyhole[0][1]},
                                    {geometry.keyhole[1][0], geometry.keyhole[1][1]},
                                    {geometry.keyhole[2][0], geometry.keyhole[2][1]}};
    g.FillPolygon(&b, slot, 3, Gdiplus::FillModeAlternate);
    // Nothing known: the shackle's left leg is cut, the padlock looks open.
    if (state == 0) Fill(g, b, geometry.openCut, false);
}

void bitIcon::OnClicked() { ShowBitLockerInfo(); }

void bitIcon::ShowBitLockerInfo() {
    // A grey padlock shows no message.
    if (lockState == 0) return;
    const std::wstring text = PadlockMessage(state_, japanese != 0);
    ::MessageBoxW(m_hWnd, text.c_str(), PadlockCaption(japanese != 0).c_str(), MB_OK);
}
