/*
 * Carries out a plan in a fixed order: files, the two registry keys, the log, then folders deepest
 * first, and last the running program's own file. UninstallRun counts steps for the progress
 * callback and sorts each RemoveResult into the report. RunUninstall drives it and adds the
 * special cases: our own file, files behind folder links, and folders held open by files that go
 * at restart.
 */
#include "Uninstaller.h"

#include "FileRemoval.h"
#include "PathName.h"
#include "RegistryCleanup.h"

namespace kelp {

namespace {

class UninstallRun {
public:
    UninstallRun(const RemovalPlan& plan, const ProgressEvent& progress) : plan_(plan), progress_(progress) {
        // The 3 covers the uninstall key, the App Paths key and the log, which take one Step each
        // whether or not they are acted on.
        total_ = plan.Files.size() + plan.Folders.size() + 3;
        report.AppName = plan.AppName;
    }

    void Step(const std::string& status, const std::string& item) {
        // Percent is taken before the step is counted, so it shows finished work. With 10 steps
        // the first reports 0 and the last 90; Finish reports 100.
        int percent = static_cast<int>(done_ * 100 / (total_ ? total_ : 1));
        ++done_;
        if (progress_) progress_({status, item, percent});
    }

    void Record(const std::string& what, const RemoveResult& r) {
        switch (r.Outcome) {
            case RemoveOutcome::Removed: report.Removed.push_back(what); break;
            case RemoveOutcome::Scheduled: report.AtRestart.push_back(what); break;
            case RemoveOutcome::Left: report.Left.push_back({what, r.Reason}); break;
            // Something already gone is neither removed nor left, so it does not appear in the
            // report.
            case RemoveOutcome::Missing: break;
        }
    }

    void Finish() {
        if (progress_) progress_({"Done", "", 100});
    }

    UninstallReport report;

private:
    const RemovalPlan& plan_;
    // Both are held by reference and must outlive the run, as they do inside RunUninstall.
    const ProgressEvent& progress_;
    size_t total_ = 0, done_ = 0;
};

}  // namespace

UninstallReport RunUninstall(const RemovalPlan& plan, const PathPolicy& policy, const std::string& selfPath,
                              const ProgressEvent& progress) {
    UninstallRun run(plan, progress);
    for (const auto& r : plan.Refused) run.report.Refused.push_back({r.Line, r.Reason});

    // A self path that cannot be normalised leaves self empty, which turns off both self checks
    // below.
    std::string self;
    try {
        self = NormalisePath(selfPath);
    } catch (const std::exception&) {
    }
    bool selfListed = false;
    for (const auto& f : plan.Files) {
        run.Step("Removing files", f.Path);
        if (!self.empty() && SamePath(f.Path, self)) {
            selfListed = true;  // handled last, at restart
            continue;
        }
        // A file whose path passes through a folder link is reported as left, not deleted.
        if (PassesThroughLink(f.Path, f.Root)) {
            run.report.Left.push_back({f.Path, "it lies behind a folder link that may lead elsewhere"});
            continue;
        }
        run.Record(f.Path, RemoveOneFile(f.Path));
    }

    run.Step("Removing registry entries", plan.UninstallKey);
    if (!plan.UninstallKey.empty())
        run.Record("HKEY_LOCAL_MACHINE\\" + plan.UninstallKey, RemoveUninstallKey(plan.UninstallKey, plan.LogPath, policy.UninstallerPath()));
    run.Step("Removing registry entries", plan.AppPathsKey);
    if (!plan.AppPathsKey.empty())
        run.Record("HKEY_LOCAL_MACHINE\\" + plan.AppPathsKey, RemoveAppPathsKey(plan.AppPathsKey, plan.ProgramPath));
    run.report.FtpHandler = FtpHandlerStarting(plan.ProgramPath);

    run.Step("Removing files", plan.LogPath);
    run.Record(plan.LogPath, RemoveOneFile(plan.LogPath));

    // This is taken once, before the loop: when no file was scheduled, no folder is checked for
    // scheduled contents.
    bool anyScheduled = !run.report.AtRestart.empty();
    for (const auto& dir : plan.Folders) {
        run.Step("Removing folders", dir);
        RemoveResult r = RemoveEmptyFolder(dir);
        // A folder kept only by files that go at restart goes at restart after them.
        if (r.Outcome == RemoveOutcome::Left && anyScheduled) {
            bool holdsScheduled = false;
            // Folders scheduled earlier in this loop are in AtRestart too. If C:\K\Sub\a.dll is
            // scheduled, Sub is scheduled, and then K is scheduled because Sub lies inside it.
            for (const auto& s : run.report.AtRestart)
                if (IsInside(s, dir)) holdsScheduled = true;
            if (holdsScheduled) {
                RemoveResult later = ScheduleAtRestart(dir);
                r = later.Outcome == RemoveOutcome::Scheduled
                        ? later
                        : RemoveResult{RemoveOutcome::Left, "it holds files in use: " + later.Reason};
            }
        }
        run.Record(dir, r);
    }

    // A running program cannot delete its own file: Windows does it at restart.
    if (!self.empty() && SamePath(self, policy.UninstallerPath())) {
        RemoveResult r = ScheduleAtRestart(self);
        if (r.Outcome == RemoveOutcome::Scheduled)
            run.report.SelfAtRestart = self;
        else
            run.report.Left.push_back({self, "the uninstaller itself: " + r.Reason});
    } else if (selfListed) {
        run.report.Left.push_back({self, "it is the running uninstaller"});
    }
    run.Finish();
    return run.report;
}

}  // namespace kelp
