/*
 * Converts 96-dpi layout numbers to screen pixels and provides cached fonts and text measurement.
 * The screen dpi is read once per process; fonts are created once per distinct face, height and
 * style, and their handles are kept in a process-wide map.
 */
#include "win/Dpi.h"

#include <map>
#include <tuple>

namespace kelp {

int ScreenDpi() {
    // Read once on first call; a failed query falls back to 96.
    static const int dpi = [] {
        HDC dc = ::GetDC(nullptr);
        int v = ::GetDeviceCaps(dc, LOGPIXELSY);
        ::ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return dpi;
}

// MulDiv rounds: at 144 dpi, Scale(7) is 10.5, which gives 11.
int Scale(int v) { return ::MulDiv(v, ScreenDpi(), 96); }

RECT ScaleRect(int left, int top, int width, int height) {
    RECT r{Scale(left), Scale(top), 0, 0};
    // Edges come from a scaled origin plus a scaled size, so a width is the same wherever it is
    // placed.
    r.right = r.left + Scale(width);
    r.bottom = r.top + Scale(height);
    return r;
}

HFONT FontHandle(const FontSpec& fontSpec) {
    using Key = std::tuple<std::string, int, bool, bool>;
    static std::map<Key, HFONT> cache;
    // Color is not part of the key, so specs that differ only in colour share one handle.
    Key key{fontSpec.Name, fontSpec.Height, fontSpec.Bold, fontSpec.Italic};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;

    LOGFONTA lf{};
    if (fontSpec.Name.empty()) {
        // The system's message font is already in this process's dpi.
        NONCLIENTMETRICSA ncm{};
        ncm.cbSize = sizeof ncm;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
            lf = ncm.lfMessageFont;
        else
            ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    } else {
        lf.lfHeight = Scale(fontSpec.Height);
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        lstrcpynA(lf.lfFaceName, fontSpec.Name.c_str(), LF_FACESIZE);
    }
    // Bold and italic are applied to the system font as well as to a named face.
    if (fontSpec.Bold) lf.lfWeight = FW_BOLD;
    if (fontSpec.Italic) lf.lfItalic = TRUE;
    HFONT font = ::CreateFontIndirectA(&lf);
    cache.emplace(key, font);
    return font;
}

SIZE MeasureText(HFONT font, const std::string& text, UINT flags, int wrapWidth) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT r{0, 0, wrapWidth, 0};
    // Empty text is measured as one space, so the height is still one line.
    std::string s = text.empty() ? std::string(" ") : text;
    ::DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, flags | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace kelp
