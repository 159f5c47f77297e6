// The screen's device context and copies of what it shows, each released on every way out.
#pragma once
#include <windows.h>

namespace e2e {

class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc() { ::ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// A rectangle of the screen copied into a device-independent bitmap of bitCount
// bits a pixel; a negative height keeps the rows top-down, as BITMAPINFOHEADER says.
class ScreenGrab {
public:
    ScreenGrab(int left, int top, int width, int height, WORD bitCount) {
        info_.bmiHeader.biSize = sizeof info_.bmiHeader;
        info_.bmiHeader.biWidth = width;
        info_.bmiHeader.biHeight = height;
        info_.bmiHeader.biPlanes = 1;
        info_.bmiHeader.biBitCount = bitCount;
        mem_ = ::CreateCompatibleDC(screen_.Get());
        bitmap_ = ::CreateDIBSection(screen_.Get(), &info_, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = ::SelectObject(mem_, bitmap_);
        ::BitBlt(mem_, 0, 0, width, height < 0 ? -height : height, screen_.Get(), left, top, SRCCOPY);
        ::GdiFlush();
    }
    ~ScreenGrab() {
        ::SelectObject(mem_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(mem_);
    }
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    const BITMAPINFOHEADER& Header() const { return info_.bmiHeader; }
    const void* Bits() const { return bits_; }

private:
    ScreenDc screen_;
    BITMAPINFO info_{};
    HDC mem_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace e2e
