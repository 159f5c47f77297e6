// What one uninstallation will try to remove, worked out from the log and the
// path policy before anything is touched.
#pragma once
#include <string>
#include <vector>

#include "InstallLog.h"
#include "PathPolicy.h"
#include "base/InstallContract.h"

namespace kelp {

struct PlannedFile {
    std::string Path;  // normalised
    PathKind Kind;
    std::string Root;  // folders are pruned up to, not including, this one
};

struct Refusal {
    std::string Line;  // the log's value as written
    std::string Reason;
};

struct RemovalPlan {
    std::string AppName;
    std::string LogPath;      // normalised
    std::string Destination;  // normalised, the log's directory
    std::vector<PlannedFile> Files;  // unique, in log order; the log itself is not among them
    std::vector<Refusal> Refused;
    // Keys under HKLM, relative to it; empty when the log gives no usable name.
    std::string UninstallKey;
    std::string AppPathsKey;
    std::string ProgramPath;  // the program the App Paths key names, normalised; may be empty
    // Folders to remove when empty, deepest first (the destination's Backup among
    // them); the destination is the last one.
    std::vector<std::string> Folders;
};

// logPath must be the log the entries were read from; its folder is the destination.
RemovalPlan BuildRemovalPlan(const ParsedInstallLog& log, const std::string& logPath, const PathPolicy& policy);

// A registry key name taken from the log: one plain level, nothing that climbs.
bool IsPlainKeyName(const std::string& name);

}  // namespace kelp
