/*
 * Builds and runs a modal message box whose size comes from its text. It measures the wrapped
 * message and each button caption, converts them to 96-dpi units, then lays out an icon, a static
 * text and a centred row of buttons. The form is shown modally and its modal result is returned.
 * IconImage is a windowless control that paints a system icon on the form. ConfirmBox is a fixed
 * Yes/No use of MessageDlg.
 */
#include "win/MessageDlg.h"

#include <algorithm>

#include "win/Application.h"
#include "win/StdCtrls.h"

namespace kelp {

namespace {

// Icon drawn on the box's canvas.
class IconImage : public TControl {
public:
    IconImage(TWinControl* parent, ControlBounds b, const char* icon)
        : TControl(parent, b), icon_(::LoadIconA(nullptr, icon)) {
        parent->AddGraphic(this);
    }
    void Paint(HDC dc, const RECT& r) override {
        ::DrawIconEx(dc, r.left, r.top, icon_, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
    }

private:
    HICON icon_;
};

// Everything in 96-dpi pixels; the text decides the box's size.
constexpr int kMargin = 12, kIcon = 32, kGap = 12, kButtonW = 75, kButtonH = 25, kButtonGap = 8;

}  // namespace

int MessageDlg(const std::string& title, const std::string& text, const char* icon,
               const std::vector<DialogButton>& buttons, size_t defaultIndex, int escapeResult) {
    // While the application is terminating no box is shown and the answer is mrNone.
    if (Application.Terminated()) return mrNone;
    HFONT font = DefaultFont();
    // Text wraps at Scale(360) device pixels and is measured in device pixels. MulDiv then brings
    // it back to 96-dpi units, so at 144 dpi a 540-pixel width becomes 360, plus 2 as slack.
    SIZE ts = MeasureText(font, text, DT_WORDBREAK | DT_NOPREFIX, Scale(360));
    int textW = ::MulDiv(ts.cx, 96, ScreenDpi()) + 2, textH = ::MulDiv(ts.cy, 96, ScreenDpi()) + 2;

    std::vector<int> widths;
    for (auto& b : buttons) {
        SIZE s = MeasureText(font, b.Caption, DT_SINGLELINE);
        // A button is at least 75 wide, or its caption plus 16; a caption 90 units wide gives 106.
        widths.push_back(std::max(kButtonW, ::MulDiv(s.cx, 96, ScreenDpi()) + 16));
    }
    // Buttons are separated by one gap each; two 75-wide buttons make 8+75+75 = 158.
    int buttonsW = kButtonGap * static_cast<int>(buttons.size() - 1);
    for (int w : widths) buttonsW += w;

    int contentW = kIcon + kGap + textW;
    int clientW = std::max(contentW, buttonsW) + 2 * kMargin;
    int bodyH = std::max(kIcon, textH);
    int clientH = kMargin + bodyH + kGap + kButtonH + kMargin;

    TForm form(FormSpec{"TMessageForm", title, TBorderStyle::bsDialog, biSystemMenu, clientW, clientH,
                         TPosition::poScreenCenter, false, {}},
               Application.MainForm());
    form.Own(std::make_unique<IconImage>(&form, ControlBounds{kMargin, kMargin, kIcon, kIcon}, icon));
    auto* label = form.Own(std::make_unique<TStaticText>(
        &form, ControlBounds{kMargin + kIcon + kGap, kMargin + std::max(0, (kIcon - textH) / 2), textW, textH}, text));
    label->Name = "Message";

    // (clientW - buttonsW)/2 centres the row; clientW already covers the row plus both margins.
    int x = (clientW - buttonsW) / 2, y = kMargin + bodyH + kGap;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* b = form.Own(std::make_unique<TButton>(&form, ControlBounds{x, y, widths[i], kButtonH}, buttons[i].Caption,
                                                     i == defaultIndex));
        b->ModalResult = buttons[i].Result;
        // The default button is both what Enter presses and the first focus; an index at or past
        // the end matches no button.
        if (i == defaultIndex) {
            form.DefaultButton = b;
            form.ActiveControl = b;
        }
        // Every button answering escapeResult is assigned in turn, so with duplicates the last one
        // wins Esc.
        if (buttons[i].Result == escapeResult) form.CancelButton = b;
        x += widths[i] + kButtonGap;
    }
    ::MessageBeep(0);
    // ShowModal returns the form's ModalResult, which TButton::Click sets from the button's own
    // ModalResult.
    return form.ShowModal();
}

int ConfirmBox(const std::string& text) {
    // IDI_QUESTION is an integer resource id, so it is passed through the char-pointer parameter
    // as a cast.
    return MessageDlg("Confirm", text, reinterpret_cast<const char*>(IDI_QUESTION),
                      {{"&Yes", mrYes}, {"&No", mrNo}}, 0, mrNo);
}

}  // namespace kelp
