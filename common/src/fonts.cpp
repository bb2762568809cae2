#include "common/fonts.h"

#include <map>
#include <memory>

const wchar_t kSuiteFontFace[] = L"Meiryo";

CFont& SuiteFont(int pointTenths) {
    static std::map<int, std::unique_ptr<CFont>> fonts;
    std::unique_ptr<CFont>& font = fonts[pointTenths];
    if (!font) {
        font.reset(new CFont);
        font->CreatePointFont(pointTenths, kSuiteFontFace);
    }
    return *font;
}
