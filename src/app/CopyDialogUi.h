// The installation run's progress and questions on the screen: the copy progress
// dialog for what it shows, the confirmation box for what it asks.
#pragma once
#include "app/Copy.h"
#include "install/InstallUi.h"

namespace kelp {

class CopyDialogUi : public InstallUi {
public:
    explicit CopyDialogUi(TfrmCopy& dialog) : dialog_(dialog) {}

    void Open() override;
    void SetStatus(const std::string& text) override;
    void SetFileName(const std::string& name) override;
    void SetPercent(int percent) override;
    void LetMessagesThrough() override;
    void Close() override;
    Answer Confirm(const std::string& question) override;

private:
    TfrmCopy& dialog_;
};

}  // namespace kelp
