/*
 * A windowless progress gauge drawn by its parent. It registers itself with the parent's graphics
 * list, and the parent calls Paint with its rectangle. SetProgress stores a percentage and
 * invalidates only on a change; Paint draws a sunken frame, a black bar for the percentage, and
 * the percentage text centred over both.
 */
#include "win/Gauge.h"

#include <algorithm>
#include <string>

namespace kelp {

TGauge::TGauge(TWinControl* parent, ControlBounds bounds) : TControl(parent, bounds) { parent->AddGraphic(this); }

void TGauge::SetProgress(int value) {
    // Out-of-range values are pinned, so 150 shows as 100.
    value = std::clamp(value, 0, 100);
    if (value == progress_) return;
    progress_ = value;
    Invalidate();
}

void TGauge::Paint(HDC dc, const RECT& r) {
    RECT inner = r;
    ::DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &inner, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECT bar = inner;
    // Multiplies before dividing: a 200-pixel interior at 37% gives a 74-pixel bar.
    bar.right = inner.left + (inner.right - inner.left) * progress_ / 100;
    ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    std::string text = std::to_string(progress_) + "%";
    HGDIOBJ old = ::SelectObject(dc, DefaultFont());
    ::SetBkMode(dc, TRANSPARENT);
    // The text reads white over the bar and black over the rest.
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::DrawTextA(dc, text.c_str(), -1, &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::RestoreDC(dc, saved);
    // The second pass draws black text with the bar clipped out, so each half of the text
    // contrasts with what is under it.
    saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::DrawTextA(dc, text.c_str(), -1, &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::RestoreDC(dc, saved);
    ::SelectObject(dc, old);
}

}  // namespace kelp
