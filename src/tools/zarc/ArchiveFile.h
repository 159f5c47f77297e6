// Opening the archive a command names, and saying what the walk found wrong with it.
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "archive/FileSystem.h"
#include "tools/zarc/ArchiveScan.h"

namespace zarc {

// Raises kelp::EFOpenError "cannot open: <the system's reason>"; the caller names the path.
inline std::unique_ptr<kelp::fs::FileStream> OpenArchive(const std::string& path) {
    try {
        return kelp::fs::OpenExistingFile(path);
    } catch (const kelp::EFOpenError& e) {
        throw kelp::EFOpenError("cannot open: " + e.Message().substr(std::min(e.Message().size(), path.size() + 2)));
    }
}

// Prints each problem of the archive as a whole, once ("zarc: ARCHIVE: damaged: ...").
// Returns how many there were.
int ReportArchiveProblems(const std::string& path, const ScannedArchive& archive);

// "1999-08-04 03:48:30" from a DOS date-time.
std::string FormatDosDateTime(uint32_t dos);

}  // namespace zarc
