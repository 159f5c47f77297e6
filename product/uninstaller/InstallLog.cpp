/*
 * Reads the installer's log into a ParsedInstallLog. ReadInstallLog loads the whole file with one
 * size-bounded read and hands the text to ParseInstallLog, which sorts each line by its leading
 * tag. The first AppName line wins; Copy, CreateFile and RegKey values are appended in log order;
 * the completion tag sets a flag; unknown lines are ignored. Both failures raise errors whose
 * messages say nothing was removed.
 */
#include "InstallLog.h"

#include <windows.h>

#include "UninstallError.h"
#include "base/InstallContract.h"
#include "sys/Handle.h"
#include "sys/SystemError.h"

namespace kelp {

namespace {

// The tag must begin the line exactly, with case; the value is the remainder and may be empty.
bool TakeTag(const std::string& line, const char* tag, std::string& value) {
    std::string t(tag);
    if (line.compare(0, t.size(), t) != 0) return false;
    value = line.substr(t.size());
    return true;
}

// A real log is a few hundred bytes; anything this large is not one.
constexpr DWORD kMaxLogSize = 4 * 1024 * 1024;

}  // namespace

ParsedInstallLog ParseInstallLog(const std::string& text) {
    ParsedInstallLog log;
    bool haveName = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // For a last line without a newline, end is the text size, so pos passes it and the loop
        // stops. A trailing newline likewise adds no empty line.
        pos = end + 1;
        // CR LF is the format; a bare LF (a log edited by hand) is read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string value;
        if (TakeTag(line, kLogAppName, value)) {
            // Later AppName lines are ignored. A line with an empty value still counts as naming
            // the application.
            if (!haveName) log.AppName = value;
            haveName = true;
        } else if (TakeTag(line, kLogCopy, value)) {
            log.Copied.push_back(value);
        } else if (TakeTag(line, kLogCreateFile, value)) {
            log.Created.push_back(value);
        } else if (TakeTag(line, kLogRegKey, value)) {
            log.RegKeys.push_back(value);
        } else if (TakeTag(line, kLogCompleted, value)) {
            log.Completed = true;
        }
    }
    if (!haveName) throw BadInstallLogError("The file is not an installation log: it names no application.");
    return log;
}

ParsedInstallLog ReadInstallLog(const std::string& path) {
    auto fail = [&](DWORD code) {
        return LogUnreadableError("The installation log \"" + path + "\" cannot be read: " +
                              sys::SystemErrorText(code) + " Nothing was removed.");
    };
    // FILE_SHARE_WRITE lets the log be read while another process holds it open for writing.
    const sys::UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) throw fail(::GetLastError());
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) throw fail(::GetLastError());
    // The size is checked before allocating, which also keeps the DWORD cast in the read from
    // truncating.
    if (size.QuadPart > kMaxLogSize) throw fail(ERROR_FILE_TOO_LARGE);
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips the read; parsing it then raises BadInstallLogError, since it has no
    // AppName line.
    if (!text.empty() && (!::ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) ||
                          got != text.size()))
        throw fail(::GetLastError());
    try {
        return ParseInstallLog(text);
    } catch (const BadInstallLogError&) {
        // The parse error is raised again with the file's path in its message.
        throw BadInstallLogError("\"" + path + "\" is not an installation log: it names no application. Nothing was removed.");
    }
}

}  // namespace kelp
