// The display-scale rule of the suite's windows: design coordinates (1000 x 520 at 96 DPI) are
// multiplied by the factors and truncated toward zero.
#pragma once

struct DpiScaleResult {
    double x = 0.0;
    double y = 0.0;
    int multiplier = 1;
};
DpiScaleResult ComputeDpiScale(int mode, int horzRes, int logPixelsX, int logPixelsY);

// The three members and CalcDpiScale of every window class that scales its layout.
class DpiScaled {
public:
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    int m_scaleMultiplier = 1;
    // Computes the factors once per object from the screen; later calls change nothing.
    void CalcDpiScale(int mode);
    int ScaleX(double v) const { return static_cast<int>(v * m_scaleX); }
    int ScaleY(double v) const { return static_cast<int>(v * m_scaleY); }
};
