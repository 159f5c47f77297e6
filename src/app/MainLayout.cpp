// Layout of the background window.
#include "app/MainLayout.h"

namespace kelp {

// Built once on the first call, then the same static list is handed back each time.
const std::vector<ControlSpec>& MainLayout() {
    // The two title fonts differ only in colour: black for the shadow label and white for the
    // front one.
    static const FontSpec title{"Times New Roman", -37, true, true, RGB(0, 0, 0)};
    static const FontSpec titleFront{"Times New Roman", -37, true, true, RGB(255, 255, 255)};
    // The black label at 28,20 lies 4 pixels right of and below the white one at 24,16, which
    // draws the title's shadow.
    static const std::vector<ControlSpec> layout{
        {ControlKind::ClientGradient, "Grad", "", {0, 0, 0, 0}, "", {}, RGB(0, 0, 255), RGB(0, 0, 0)},
        {ControlKind::TransparentLabel, "lblBottom", "", {28, 20, 0, 0}, "", title},
        {ControlKind::TransparentLabel, "lblTop", "", {24, 16, 0, 0}, "", titleFront},
    };
    return layout;
}

// A fixed single border with only the system menu and minimize box, 640 by 480 at its designed
// position.
FormSpec MainFormSpec() {
    return FormSpec{"TfrmMain", "", TBorderStyle::bsSingle, biSystemMenu | biMinimize, 640, 480, TPosition::poDesigned, false, {}};
}

}  // namespace kelp
