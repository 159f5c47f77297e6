/*
 * Paints a two-colour gradient as 256 solid bands, each mixed linearly between the start and end
 * colours and laid down the height or across the width. The control registers with its parent as a
 * windowless graphic. When AlignClient is set it paints over the parent's whole client area
 * instead of its own bounds.
 */
#include "win/Gradient.h"

namespace kelp {

TGradient::TGradient(TWinControl* parent, ControlBounds bounds, COLORREF start, COLORREF end, TGradientDirection dir,
                     bool alignClient)
    : TControl(parent, bounds), ColorStart(start), ColorEnd(end), Direction(dir), AlignClient(alignClient) {
    parent->AddGraphic(this);
}

COLORREF TGradient::BandColor(COLORREF start, COLORREF end, int band) {
    // Integer linear mix per channel: band 0 gives the start value and band 255 the end value; for
    // a=0, b=255 and band=128 the result is 0+255*128/255 = 128.
    auto mix = [band](int a, int b) { return a + (b - a) * band / 255; };
    return RGB(mix(GetRValue(start), GetRValue(end)), mix(GetGValue(start), GetGValue(end)),
               mix(GetBValue(start), GetBValue(end)));
}

RECT TGradient::PixelRect() const {
    if (!AlignClient) return TControl::PixelRect();
    RECT r{};
    ::GetClientRect(parent_->Handle(), &r);
    return r;
}

void TGradient::Paint(HDC dc, const RECT& rect) {
    RECT r = rect;
    int extent = Direction == TGradientDirection::gdVertical ? r.bottom - r.top : r.right - r.left;
    for (int band = 0; band < 256; ++band) {
        // Band edges spread over the extent so the 256 bands cover it exactly.
        int from = extent * band / 256, to = extent * (band + 1) / 256;
        // When the extent is under 256 pixels, some bands get zero size and are skipped, and their
        // colours are never drawn. With extent 100, bands 0 to 2 all give to=0 and are skipped;
        // band 3 gives from=0, to=1.
        if (to <= from) continue;
        RECT b = r;
        if (Direction == TGradientDirection::gdVertical) {
            b.top = r.top + from;
            b.bottom = r.top + to;
        } else {
            b.left = r.left + from;
            b.right = r.left + to;
        }
        HBRUSH brush = ::CreateSolidBrush(BandColor(ColorStart, ColorEnd, band));
        ::FillRect(dc, &b, brush);
        ::DeleteObject(brush);
    }
}

}  // namespace kelp
