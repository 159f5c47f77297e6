/*
 * Turns a parsed log into a RemovalPlan without touching the disk. Each Copy line and then each
 * CreateFile line goes through the PathPolicy: accepted paths go into Files without duplicates,
 * and refused ones are kept with their reason. Registry key names come from the app name and from
 * the first copied .exe. The folders to prune are gathered from the parents of accepted files.
 */
#include "RemovalPlan.h"

#include <algorithm>

#include "PathName.h"

namespace kelp {

namespace {

// Depth is the number of backslashes, for example 2 for C:\A\B and 1 for C:\A.
size_t Depth(const std::string& p) { return static_cast<size_t>(std::count(p.begin(), p.end(), '\\')); }

bool EndsWithExe(const std::string& s) {
    return s.size() >= 4 && PathKey(s.substr(s.size() - 4)) == ".EXE";
}

// SamePath keeps two spellings of one folder from being listed twice.
void AddFolder(std::vector<std::string>& folders, const std::string& dir) {
    for (const auto& f : folders)
        if (SamePath(f, dir)) return;
    folders.push_back(dir);
}

}  // namespace

bool IsPlainKeyName(const std::string& name) {
    // Empty, . and .. would name no key or climb a level; separators and control characters are
    // refused as well.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '\\' || c == '/' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

RemovalPlan BuildRemovalPlan(const ParsedInstallLog& log, const std::string& logPath, const PathPolicy& policy) {
    RemovalPlan plan;
    plan.AppName = log.AppName;
    plan.LogPath = NormalisePath(logPath);
    plan.Destination = policy.Destination();

    auto consider = [&](const std::string& line) {
        PathVerdict v = policy.Check(line);
        if (v.Kind == PathKind::Refused) {
            plan.Refused.push_back({line, v.Reason});
            return;
        }
        if (SamePath(v.Path, plan.LogPath)) return;  // removed last, on its own
        for (const auto& f : plan.Files)
            if (SamePath(f.Path, v.Path)) return;
        plan.Files.push_back({v.Path, v.Kind, v.Root});
    };
    for (const auto& line : log.Copied) consider(line);
    for (const auto& line : log.Created) consider(line);

    if (IsPlainKeyName(log.AppName))
        plan.UninstallKey = kUninstallRoot + log.AppName;
    else
        plan.Refused.push_back({kLogAppName + log.AppName, "it is no plain registry key name"});

    // Only the first copied file ending in .exe, in any case, names the App Paths key. It becomes
    // ProgramPath only when the policy places it in the destination.
    auto exe = std::find_if(log.Copied.begin(), log.Copied.end(), EndsWithExe);
    if (exe != log.Copied.end()) {
        std::string name = FileNamePart(*exe);
        if (IsPlainKeyName(name)) plan.AppPathsKey = kAppPathsRoot + name;
        PathVerdict v = policy.Check(*exe);
        if (v.Kind == PathKind::Destination) plan.ProgramPath = v.Path;
    }

    // Folders the installation may have made: every level between a removed file
    // and its root, deepest first; the destination itself comes last.
    std::vector<std::string> folders;
    for (const auto& f : plan.Files) {
        if (f.Kind == PathKind::Uninstaller) continue;
        // The walk stops once a folder is no longer inside the file's root, so the root itself is
        // never added; Uninstaller entries add no folders.
        for (std::string dir = ParentPath(f.Path); IsInside(dir, f.Root); dir = ParentPath(dir))
            if (!policy.IsProtectedFolder(dir)) AddFolder(folders, dir);
    }
    // The installer makes this one on a backup Yes without logging it; it goes
    // when it holds no backed-up files.
    std::string backup = plan.Destination + "\\" + kBackupFolder;
    if (!policy.IsProtectedFolder(plan.Destination) && !policy.IsProtectedFolder(backup)) AddFolder(folders, backup);
    // A stable sort keeps first-seen order among folders of equal depth.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    if (!policy.IsProtectedFolder(plan.Destination)) folders.push_back(plan.Destination);
    plan.Folders = std::move(folders);
    return plan;
}

}  // namespace kelp
