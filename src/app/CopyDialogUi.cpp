/*
 * Adapts TfrmCopy to InstallUi: each call forwards to one control of the dialog, and Confirm maps
 * the box's modal result onto Answer.
 */
#include "app/CopyDialogUi.h"

#include "win/Application.h"
#include "win/MessageDlg.h"

namespace kelp {

void CopyDialogUi::Open() {
    dialog_.Show();
    // Repainting right after Show or Hide makes the change visible before the message loop next
    // runs.
    dialog_.Repaint();
}

void CopyDialogUi::SetStatus(const std::string& text) { dialog_.lblCopyStatus->SetCaption(text); }

void CopyDialogUi::SetFileName(const std::string& name) { dialog_.lblFilename->SetCaption(name); }

void CopyDialogUi::SetPercent(int percent) { dialog_.Progress->SetProgress(percent); }

// Pumps pending messages so the dialog redraws and Cancel can be clicked during a long copy.
void CopyDialogUi::LetMessagesThrough() { Application.ProcessMessages(); }

void CopyDialogUi::Close() {
    dialog_.Hide();
    dialog_.Repaint();
}

Answer CopyDialogUi::Confirm(const std::string& question) {
    switch (ConfirmBox(question)) {
    case mrYes:
        return Answer::Yes;
    case mrNo:
        return Answer::No;
    // Any other result, such as a box closed without Yes or No, is reported as None.
    default:
        return Answer::None;
    }
}

}  // namespace kelp
