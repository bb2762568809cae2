// A program built as the testers are (add_tester_resources: pictures, icon, manifest).
// "/selftest" ends at once with what it found: bit 0 set when a picture did not load, bit 1 when
// the common controls are not version 6. Without it, it shows the pieces until it is closed: the
// banner over the top band, the title band, a drive tile with the four drive pictures at the
// tiles' size, and the flat buttons (normal, framed, disabled).
#include <windows.h>
#include <shlwapi.h>

#include "fw/afx.h"
#include "testerkit/metrobutton.h"
#include "testerkit/pngresource.h"

namespace {

const UINT kPictureIds[] = {IDR_PNG_BANNER, IDR_PNG_DRIVE_HDD, IDR_PNG_DRIVE_SSD, IDR_PNG_DRIVE_OTHER,
                            IDR_PNG_DRIVE_REMOVABLE};

// The common controls come from their version 6.0 assembly in the side-by-side store, where only
// a manifest's dependency leads the loader.
bool CommonControlsSix() {
    HMODULE cc = ::GetModuleHandleW(L"comctl32.dll");
    wchar_t path[MAX_PATH] = {};
    if (!cc || !::GetModuleFileNameW(cc, path, MAX_PATH)) return false;
    CString file = path;
    file.MakeLower();
    return file.Find(L"\\winsxs\\") >= 0 && file.Find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0.") >= 0;
}

class ProbeWindow : public CWnd {
public:
    BOOL Open() {
        for (int i = 0; i < 5; ++i) LoadPngResource(m_pictures[i], kPictureIds[i]);
        if (!CreateEx(0, nullptr, L"testerkit probe", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CRect(20, 20, 976, 460),
                      nullptr, 0))
            return FALSE;
        m_font.CreatePointFont(140, L"MS Shell Dlg 2");
        const wchar_t* captions[] = {L"Test Memory", L"Test Memory(Quick)", L"Test Drive"};
        for (int i = 0; i < 3; ++i) {
            ::CreateWindowExW(0, L"BUTTON", captions[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 560 + (i % 2) * 180,
                              290 + (i / 2) * 60, 170, 48, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1009 + i)),
                              ::GetModuleHandleW(nullptr), nullptr);
            m_buttons[i].SubclassOwnerDraw(1009 + i, this);
            m_buttons[i].SetFont(&m_font);
        }
        m_buttons[1].m_frame = 1;
        m_buttons[2].EnableWindow(FALSE);
        return TRUE;
    }

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(120, 200, 245));
        Gdiplus::Graphics g(dc.GetSafeHdc());
        const int bannerHeight = client.Width() * 51 / 573;
        if (m_pictures[0]) {
            g.DrawImage(m_pictures[0].get(), Gdiplus::Rect(0, 0, client.Width(), bannerHeight), 0, 0,
                        static_cast<int>(m_pictures[0]->GetWidth()), static_cast<int>(m_pictures[0]->GetHeight()),
                        Gdiplus::UnitPixel);
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect version(client.right * 351 / 573, bannerHeight * 36 / 51, client.right * 563 / 573, bannerHeight * 47 / 51);
        dc.DrawText(CString(L"Version: 1.0.0.0"), &version, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        CRect title(0, bannerHeight + 5, client.right, bannerHeight + 37);
        CFont* old = dc.SelectObject(&m_font);
        dc.DrawText(CString(L"     Memory Test"), &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        ::FrameRect(dc, &title, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        dc.SelectObject(old);
        // Two drive tiles: a full one and a short one (five or more drives).
        for (int t = 0; t < 2; ++t) {
            const int height = t == 0 ? 96 : 48;
            CRect tile(20, 150 + t * 100, 540, 150 + t * 100 + height);
            dc.FillSolidRect(&tile, RGB(66, 66, 66));
            int x = tile.left + height / 3 + 16;
            for (int i = 1; i < 5; ++i) {
                if (!m_pictures[i]) continue;
                const int h = height * 6 / 10;
                const int w = h * static_cast<int>(m_pictures[i]->GetWidth()) / static_cast<int>(m_pictures[i]->GetHeight());
                g.DrawImage(m_pictures[i].get(), x, tile.top + h / 5, w, h);
                x += w + 40;
            }
        }
    }
    void OnDestroy() {
        for (PngImage& p : m_pictures) p.reset();
        ::PostQuitMessage(0);
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    PngImage m_pictures[5];
    CMetroButton m_buttons[3];
    CFont m_font;
};

BEGIN_MESSAGE_MAP(ProbeWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR cmdLine, int) {
    if (::StrStrIW(cmdLine, L"/selftest")) {
        int code = 0;
        for (UINT id : kPictureIds) {
            PngImage image;
            if (!LoadPngResource(image, id)) code |= 1;
        }
        if (!CommonControlsSix()) code |= 2;
        return code;
    }
    ProbeWindow window;
    if (!window.Open()) return 3;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
