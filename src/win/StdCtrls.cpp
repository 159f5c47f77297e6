/*
 * Implements the standard controls on top of TControl and TWinControl. Label and bevel register
 * with their parent as graphics and paint into its device context. Static text, button, edit and
 * check box wrap system window classes through CreateSystem, while panel and group box create
 * windows of their own class and draw their background. Bounds are kept in 96-dpi units: text is
 * measured in device pixels and brought back with MulDiv(x, 96, ScreenDpi()). Several constructors
 * grow their bounds to fit the text before the window is created.
 */
#include "win/StdCtrls.h"

#include <algorithm>

#include "win/Form.h"

namespace kelp {

// ---- TLabel
TLabel::TLabel(TWinControl* parent, ControlBounds bounds, std::string caption, FontSpec font)
    : TControl(parent, bounds), caption_(std::move(caption)), font_(std::move(font)) {
    parent->AddGraphic(this);
    // The label is registered before Fit, and Fit may grow bounds_ from the caption it was given.
    Fit();
}

void TLabel::SetCaption(const std::string& c) {
    // The first Invalidate covers the area the old text used. The second covers the area after
    // Fit, which may have grown.
    Invalidate();
    caption_ = c;
    Fit();
    Invalidate();
}

void TLabel::Fit() {
    // With AutoSize off the laid-out bounds are kept as they are, even if the text overflows.
    if (!AutoSize) return;
    HFONT f = FontHandle(font_);
    if (WordWrap) {
        // Wrapping width is the label's own width in device pixels. Two 24-pixel lines at 144 dpi
        // give s.cy 48, so h = 48*96/144+1 = 33.
        SIZE s = MeasureText(f, caption_, DT_WORDBREAK, Scale(bounds_.Width));
        // Never shorter than laid out; taller when the text needs it (high dpi).
        int h = ::MulDiv(s.cy, 96, ScreenDpi()) + 1;
        if (h > bounds_.Height) bounds_.Height = h;
    } else {
        SIZE s = MeasureText(f, caption_, DT_SINGLELINE);
        // Both dimensions only grow: a shorter caption never shrinks a label below its previous
        // size.
        bounds_.Width = std::max(bounds_.Width, ::MulDiv(s.cx, 96, ScreenDpi()) + 1);
        bounds_.Height = std::max(bounds_.Height, ::MulDiv(s.cy, 96, ScreenDpi()) + 1);
    }
}

void TLabel::Paint(HDC dc, const RECT& r) {
    // An opaque label first fills with its parent's colour, so earlier text underneath is covered.
    if (!Transparent) {
        HBRUSH b = ::CreateSolidBrush(parent_->Color);
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
    }
    // The label's font is selected only for this draw and the previous object is restored
    // afterwards.
    HGDIOBJ old = ::SelectObject(dc, FontHandle(font_));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, font_.Color);
    RECT tr = r;
    ::DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &tr,
                WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    ::SelectObject(dc, old);
}

// ---- TStaticText
TStaticText::TStaticText(TWinControl* parent, ControlBounds bounds, const std::string& caption, bool singleLine)
    : TWinControl(parent, bounds) {
    if (bounds_.Height == 0) {
        // "Ag" measures a full line height with ascender and descender, using the parent's font or
        // the default one.
        SIZE s = MeasureText(parent->Font() ? parent->Font() : DefaultFont(), "Ag", DT_SINGLELINE);
        bounds_.Height = ::MulDiv(s.cy, 96, ScreenDpi()) + 1;
    }
    // SS_NOPREFIX shows an ampersand literally rather than as an accelerator underline.
    CreateSystem("STATIC", caption, (singleLine ? SS_LEFTNOWORDWRAP : SS_LEFT) | SS_NOPREFIX, 0);
}

// ---- TButton
TButton::TButton(TWinControl* parent, ControlBounds bounds, const std::string& caption, bool isDefault)
    : TWinControl(parent, bounds) {
    // Wide enough for the caption in the current font at any dpi.
    SIZE s = MeasureText(parent->Font() ? parent->Font() : DefaultFont(), caption, DT_SINGLELINE);
    // Caption width plus 16 units of padding; the width only grows, never shrinks below the
    // layout.
    int need = ::MulDiv(s.cx, 96, ScreenDpi()) + 16;
    if (need > bounds_.Width) bounds_.Width = need;
    CreateSystem("BUTTON", caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0);
}

void TButton::Click() {
    // The form's ModalResult is set before OnClick runs, so the handler sees it and may change it;
    // 0 leaves the form untouched.
    if (ModalResult)
        if (TForm* f = OwnerForm()) f->ModalResult = ModalResult;
    if (OnClick) OnClick(this);
}

void TButton::CommandNotify(WORD code) {
    // A click notification from a disabled button is ignored.
    if (code == BN_CLICKED && Enabled()) Click();
}

// ---- TEdit
TEdit::TEdit(TWinControl* parent, ControlBounds bounds, char passwordChar) : TWinControl(parent, bounds) {
    CreateSystem("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | (passwordChar ? ES_PASSWORD : 0), WS_EX_CLIENTEDGE);
    // ES_PASSWORD hides the text; EM_SETPASSWORDCHAR then makes the chosen character the mask.
    if (passwordChar) ::SendMessageA(hwnd_, EM_SETPASSWORDCHAR, static_cast<WPARAM>(passwordChar), 0);
}

void TEdit::SetReadOnly(bool r) { ::SendMessageA(hwnd_, EM_SETREADONLY, r, 0); }

void TEdit::CommandNotify(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange(this);
}

// ---- TCheckBox
TCheckBox::TCheckBox(TWinControl* parent, ControlBounds bounds, const std::string& caption) : TWinControl(parent, bounds) {
    SIZE s = MeasureText(parent->Font() ? parent->Font() : DefaultFont(), caption, DT_SINGLELINE);
    // Same fitting as a button, but with 24 units added to the caption width instead of 16.
    int need = ::MulDiv(s.cx, 96, ScreenDpi()) + 24;
    if (need > bounds_.Width) bounds_.Width = need;
    CreateSystem("BUTTON", caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

// Only BST_CHECKED counts; an indeterminate state reads as unchecked.
bool TCheckBox::Checked() const { return ::SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void TCheckBox::SetChecked(bool c) { ::SendMessageA(hwnd_, BM_SETCHECK, c ? BST_CHECKED : BST_UNCHECKED, 0); }

// ---- TPanel
TPanel::TPanel(TWinControl* parent, ControlBounds bounds, TBevelCut outer) : TWinControl(parent, bounds), outer_(outer) {
    // The window is created at the control's pixel rectangle under the parent's handle, and takes
    // the parent's font handle afterwards.
    RECT r = PixelRect();
    CreateOwn("TPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
              parent->Handle(), r);
    font_ = parent->Font();
}

void TPanel::PaintBackground(HDC dc, const RECT& client) {
    TWinControl::PaintBackground(dc, client);
    if (outer_ != TBevelCut::bvNone) {
        RECT r = client;
        ::DrawEdge(dc, &r, outer_ == TBevelCut::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
}

// ---- TBevel
TBevel::TBevel(TWinControl* parent, ControlBounds bounds, TBevelShape shape, TBevelCut style)
    : TControl(parent, bounds), shape_(shape), style_(style) {
    parent->AddGraphic(this);
}

void TBevel::Paint(HDC dc, const RECT& r) {
    // The etched or bumped edge serves the frame and the line shapes; bsBox uses a single sunken
    // or raised border.
    UINT edge = style_ == TBevelCut::bvLowered ? EDGE_ETCHED : EDGE_BUMP;
    RECT rr = r;
    switch (shape_) {
    case TBevelShape::bsBox: ::DrawEdge(dc, &rr, style_ == TBevelCut::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT); break;
    case TBevelShape::bsFrame: ::DrawEdge(dc, &rr, edge, BF_RECT); break;
    case TBevelShape::bsTopLine: ::DrawEdge(dc, &rr, edge, BF_TOP); break;
    case TBevelShape::bsBottomLine: ::DrawEdge(dc, &rr, edge, BF_BOTTOM); break;
    }
}

// ---- TGroupBox
TGroupBox::TGroupBox(TWinControl* parent, ControlBounds bounds, const std::string& caption) : TWinControl(parent, bounds) {
    RECT r = PixelRect();
    CreateOwn("TGroupBox", caption, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
              parent->Handle(), r);
    font_ = parent->Font();
}

void TGroupBox::PaintBackground(HDC dc, const RECT& client) {
    TWinControl::PaintBackground(dc, client);
    std::string caption = Text();
    HGDIOBJ old = ::SelectObject(dc, font_);
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc, &tm);
    RECT frame = client;
    // Moving the frame down by half a text line makes the etched top edge run through the middle
    // of the caption.
    frame.top += tm.tmHeight / 2;
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        SIZE s = MeasureText(font_, caption, DT_SINGLELINE);
        // The caption sits 8 units in from the left. Its rectangle is filled with the box's colour
        // first to hide the frame line behind the text.
        RECT tr{Scale(8), 0, Scale(8) + s.cx, tm.tmHeight};
        HBRUSH b = ::CreateSolidBrush(Color);
        ::FillRect(dc, &tr, b);
        ::DeleteObject(b);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &tr, DT_SINGLELINE);
    }
    ::SelectObject(dc, old);
}

}  // namespace kelp
