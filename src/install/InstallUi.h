// What an installation run shows and asks, with no window types: the installer's
// progress dialog and confirmation box stand behind it, tests record it. The texts
// are the run's; the interface only puts them on the screen.
#pragma once
#include <string>

namespace kelp {

// A question's outcome. None: the box was closed without an answer, or the
// question came after termination was requested and returned at once.
enum class Answer { Yes, No, None };

class InstallUi {
public:
    virtual ~InstallUi() = default;

    // The progress display: shown and painted at once, then kept up to date.
    virtual void Open() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // The name of the file being written; empty clears the line.
    virtual void SetFileName(const std::string& name) = 0;
    virtual void SetPercent(int percent) = 0;
    // Lets queued input and repaints through: the only moments the user's Cancel works.
    virtual void LetMessagesThrough() = 0;
    // Hides the progress display; a run stopped by an error leaves it up.
    virtual void Close() = 0;

    virtual Answer Confirm(const std::string& question) = 0;
};

}  // namespace kelp
