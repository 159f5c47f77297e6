/*
 * A folder-picking dialog: a path edit box kept in step with a directory list and a drive combo.
 * The constructor builds the controls from a fixed layout, looks each one up by name, wires the
 * change handlers and fills the path box once. Picking a drive checks that drive's root and offers
 * Retry or Cancel, and Cancel goes back to the drive recorded at the last click. OK copies the
 * path box into SelectedPath.
 */
#include "shell/BrowseFrm.h"

#include "win/FileCtrl.h"
#include "win/Layout.h"
#include "win/MessageDlg.h"

namespace kelp {

// Shared by every dialog instance: set on each click of the drive combo and read when access to a
// newly picked drive is cancelled; 0 means there is none.
char PreviousDrive = 0;

namespace {

FormSpec BrowseFormSpec() {
    return FormSpec{"TfrmBrowse", "Browse", TBorderStyle::bsDialog, biSystemMenu, 271, 276, TPosition::poScreenCenter, false,
                     FontSpec{"MS Sans Serif", -10}};
}

const std::vector<ControlSpec>& BrowseLayout() {
    using K = ControlKind;
    static const FontSpec label{"MS Sans Serif", -11, false, false, RGB(0, 0, 0)};
    static const std::vector<ControlSpec> layout{
        {K::Label, "lblText", "", {20, 10, 0, 13}, "", label},
        {K::Label, "Label1", "", {20, 33, 25, 13}, "&Path:", label},
        {K::Edit, "txtPath", "", {20, 52, 238, 21}, ""},
        {K::Label, "Label2", "", {20, 84, 53, 13}, "&Directories:", label},
        {K::DirectoryList, "DirectoryBox", "", {20, 102, 147, 116}, ""},
        {K::Label, "Label3", "", {20, 226, 33, 13}, "Dri&ves:", label},
        {K::DriveCombo, "DriveBox", "", {20, 244, 147, 19}, ""},
        {K::DefaultButton, "btnOK", "", {182, 102, 72, 25}, "&OK"},
        {K::Button, "btnCancel", "", {182, 132, 72, 25}, "Ca&ncel"},
    };
    return layout;
}

}  // namespace

TfrmBrowse::TfrmBrowse() : TForm(BrowseFormSpec(), nullptr) {
    BuildLayout(*this, BrowseLayout());
    lblText = Find<TLabel>("lblText");
    Label1 = Find<TLabel>("Label1");
    txtPath = Find<TEdit>("txtPath");
    Label2 = Find<TLabel>("Label2");
    DirectoryBox = Find<TDirectoryListBox>("DirectoryBox");
    Label3 = Find<TLabel>("Label3");
    DriveBox = Find<TDriveComboBox>("DriveBox");
    btnOK = Find<TButton>("btnOK");
    btnCancel = Find<TButton>("btnCancel");
    btnOK->ModalResult = mrOk;
    btnCancel->ModalResult = mrCancel;
    DefaultButton = btnOK;
    CancelButton = btnCancel;
    ActiveControl = txtPath;

    // Every directory change rewrites the path box through the same routine the constructor calls,
    // so text typed there is replaced.
    DirectoryBox->OnChange = [this](TControl* s) { FormCreate(s); };
    DriveBox->OnClick = [this](TControl* s) { DriveBoxClick(s); };
    DriveBox->OnChange = [this](TControl* s) { DriveBoxChange(s); };
    btnOK->OnClick = [this](TControl* s) { btnOKClick(s); };
    FormCreate(this);
}

void TfrmBrowse::FormCreate(TControl*) {
    const std::string& dir = DirectoryBox->Directory();
    // With FolderName set, it is joined to the directory with exactly one backslash between: "C:\"
    // gives "C:\Name", "C:\Work" gives "C:\Work\Name".
    if (!FolderName.empty())
        txtPath->SetText(dir + (!dir.empty() && dir.back() == '\\' ? "" : "\\") + FolderName);
    else
        txtPath->SetText(dir);
}

void TfrmBrowse::DriveBoxClick(TControl*) { PreviousDrive = DriveBox->Drive(); }

void TfrmBrowse::DriveBoxChange(TControl*) {
    for (;;) {
        char d = DriveBox->Drive();
        if (!d) return;
        std::string root{d, ':', '\\'};
        if (DirectoryExists(root)) {
            DirectoryBox->SetDrive(d);
            return;
        }
        int answer = MessageDlg("Error", "Unable to access " + root, reinterpret_cast<const char*>(IDI_HAND),
                                {{"Cancel", mrCancel}, {"&Retry", mrRetry}}, 1, mrCancel);
        if (answer == mrRetry) continue;
        // Cancel: back to the drive before the pick. With no such drive (or the
        // same one) there is nothing to go back to, and asking again would not end.
        if (PreviousDrive && PreviousDrive != d) DriveBox->SetDrive(PreviousDrive);
        return;
    }
}

// The result is the path box's text as it stands, whether typed or filled in from the directory
// list.
void TfrmBrowse::btnOKClick(TControl*) { SelectedPath = txtPath->Text(); }

}  // namespace kelp
