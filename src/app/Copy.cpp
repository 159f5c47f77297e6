/*
 * Builds the copy progress dialog from a fixed control table. It binds each control by name and
 * makes Cancel the default button, wired to close the background form.
 */
#include "app/Copy.h"

#include "win/Layout.h"

namespace kelp {

namespace {
// The table is built once, on the first call, and shared by every dialog.
const std::vector<ControlSpec>& CopyLayout() {
    using K = ControlKind;
    static const std::vector<ControlSpec> layout{
        {K::StaticLabel, "lblCopyStatus", "", {8, 8, 233, 0}, ""},
        {K::StaticLabel, "lblFilename", "", {8, 26, 233, 0}, ""},
        {K::Gauge, "Progress", "", {9, 46, 231, 17}, ""},
        {K::DefaultButton, "btnCancel", "", {87, 76, 75, 25}, "&Cancel"},
    };
    return layout;
}
}  // namespace

TfrmCopy::TfrmCopy(TForm& background)
    : TForm(FormSpec{"TfrmCopy", "Setup", TBorderStyle::bsDialog, biNone, 249, 109, TPosition::poScreenCenter, false, {}},
            nullptr),
      background_(background) {
    // BuildLayout must run before the Find calls, which look up controls by the names in the
    // table.
    BuildLayout(*this, CopyLayout());
    lblCopyStatus = Find<TStaticText>("lblCopyStatus");
    lblFilename = Find<TStaticText>("lblFilename");
    Progress = Find<TGauge>("Progress");
    btnCancel = Find<TButton>("btnCancel");
    DefaultButton = btnCancel;
    btnCancel->OnClick = [this](TControl* s) { btnCancelClick(s); };
}

// Cancel does not stop the copy itself. It closes the background form, whose close handling
// decides; in TfrmMain that is a confirmation box.
void TfrmCopy::btnCancelClick(TControl*) { background_.Close(); }

}  // namespace kelp
