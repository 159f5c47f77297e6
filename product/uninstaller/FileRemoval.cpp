/*
 * Removes single files and empty folders through Win32 calls, folding each result into a
 * RemoveOutcome with a readable reason. Something already gone counts as Missing, not as a
 * failure. A file whose delete fails as in use falls back to ScheduleAtRestart. PassesThroughLink
 * checks the folders between a path and a root for reparse points.
 */
#include "FileRemoval.h"

#include <windows.h>

#include "PathName.h"
#include "sys/SystemError.h"

namespace kelp {

namespace {
bool IsMissing(DWORD e) { return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND; }

// Access denied counts as in use, so a denied delete also tries scheduling at restart.
bool IsInUse(DWORD e) {
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION || e == ERROR_ACCESS_DENIED ||
           e == ERROR_USER_MAPPED_FILE;
}
}  // namespace

RemoveResult ScheduleAtRestart(const std::string& path) {
    // A null target with MOVEFILE_DELAY_UNTIL_REBOOT marks the path for deletion at the next
    // restart.
    if (::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return {RemoveOutcome::Scheduled, ""};
    DWORD e = ::GetLastError();
    std::string why =
        "in use, and it could not be scheduled for removal at restart: " + sys::SystemErrorText(e);
    // The administrator hint is added only for access denied.
    if (e == ERROR_ACCESS_DENIED) why += " Scheduling needs administrator rights.";
    return {RemoveOutcome::Left, why};
}

RemoveResult RemoveOneFile(const std::string& path) {
    DWORD attrs = ::GetFileAttributesA(path.c_str());
    // Attributes are read first to tell a missing file from other failures and to refuse a folder.
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        DWORD e = ::GetLastError();
        if (IsMissing(e)) return {RemoveOutcome::Missing, ""};
        return {RemoveOutcome::Left, sys::SystemErrorText(e)};
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return {RemoveOutcome::Left, "it is a folder, not a file"};
    // DeleteFileA fails on read-only files, so the flag is cleared first. The result of clearing
    // is not used; if it fails, the delete's own error decides the outcome.
    if (attrs & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
    if (::DeleteFileA(path.c_str())) return {RemoveOutcome::Removed, ""};
    DWORD e = ::GetLastError();
    // A file that vanished between the attribute check and the delete still counts as Missing.
    if (IsMissing(e)) return {RemoveOutcome::Missing, ""};
    if (IsInUse(e)) return ScheduleAtRestart(path);
    return {RemoveOutcome::Left, sys::SystemErrorText(e)};
}

RemoveResult RemoveEmptyFolder(const std::string& path) {
    DWORD attrs = ::GetFileAttributesA(path.c_str());
    // Here any attribute failure is taken as Missing.
    if (attrs == INVALID_FILE_ATTRIBUTES) return {RemoveOutcome::Missing, ""};
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return {RemoveOutcome::Left, "it is a file, not a folder"};
    if (::RemoveDirectoryA(path.c_str())) return {RemoveOutcome::Removed, ""};
    DWORD e = ::GetLastError();
    if (IsMissing(e)) return {RemoveOutcome::Missing, ""};
    if (e == ERROR_DIR_NOT_EMPTY) return {RemoveOutcome::Left, "it still holds files the installation did not make"};
    return {RemoveOutcome::Left, sys::SystemErrorText(e)};
}

bool PassesThroughLink(const std::string& path, const std::string& root) {
    // Walks from the path's parent upward while still strictly inside root. For example, path
    // C:\A\B\f.txt with root C:\A checks only C:\A\B. A folder whose attributes cannot be read is
    // not counted as a link.
    for (std::string dir = ParentPath(path); IsInside(dir, root); dir = ParentPath(dir)) {
        DWORD attrs = ::GetFileAttributesA(dir.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
    }
    return false;
}

}  // namespace kelp
