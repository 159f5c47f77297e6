/*
 * A label window that keeps a full path as its window text and paints it shortened to its client
 * width. Each change of text repaints the label, and each paint fills the whole client with Color,
 * then draws the Shorten result in the parent's font.
 */
#include "win/DirLabel.h"

#include <vector>

namespace kelp {

TDirLabel::TDirLabel(TWinControl* parent, ControlBounds bounds) : TWinControl(parent, bounds) {
    // The window is created at the label's own bounds, and the font and background colour are
    // taken from the parent.
    CreateOwn("TDirLabel", "", WS_CHILD | WS_VISIBLE, 0, parent->Handle(), PixelRect());
    font_ = parent->Font();
    Color = parent->Color;
}

std::string TDirLabel::Shorten(HDC dc, const std::string& path, int width) {
    std::vector<char> buf(path.begin(), path.end());
    // Spare zero bytes follow the path: DT_MODIFYSTRING writes the shortened text back into this
    // buffer, and the zero fill keeps it terminated.
    buf.resize(path.size() + 8, '\0');
    RECT r{0, 0, width, 100};
    // The system's own path ellipsis keeps the drive and the last folder in sight.
    ::DrawTextA(dc, buf.data(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    return std::string(buf.data());
}

LRESULT TDirLabel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETTEXT: {
        // The default handler stores the text first, so the repaint below draws the new path.
        LRESULT r = ::DefWindowProcA(hwnd_, msg, wp, lp);
        ::InvalidateRect(hwnd_, nullptr, TRUE);
        return r;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased because WM_PAINT fills the whole client itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd_, &ps);
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        HBRUSH b = ::CreateSolidBrush(Color);
        ::FillRect(dc, &rc, b);
        ::DeleteObject(b);
        HGDIOBJ old = ::SelectObject(dc, font_);
        // The client rect starts at 0, so rc.right is the width the path must fit.
        std::string shown = Shorten(dc, Text(), rc.right);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &rc, DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::EndPaint(hwnd_, &ps);
        return 0;
    }
    default:
        return ::DefWindowProcA(hwnd_, msg, wp, lp);
    }
}

}  // namespace kelp
