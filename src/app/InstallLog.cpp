/*
 * Writes install.log one line at a time and raises EInOutError, naming the file and the system's
 * error text, on any create, write or close failure. LogDateTime formats timestamps for the log in
 * the user's locale.
 */
#include "app/InstallLog.h"

#include "base/Exception.h"
#include "sys/SystemError.h"

namespace kelp {

InstallLogWriter::InstallLogWriter(const std::string& path) : path_(path) {
    // CREATE_ALWAYS truncates an existing log, and FILE_SHARE_READ lets others read it while it is
    // open.
    file_.Reset(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) throw EInOutError("Cannot create file " + path + ". " + sys::SystemErrorText(::GetLastError()));
}

void InstallLogWriter::WriteLine(const std::string& line) {
    const std::string text = line + "\r\n";
    DWORD written = 0;
    // A short write counts as a failure, and writing after Close raises because the handle is
    // empty.
    if (!file_ || !::WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
        throw EInOutError("Cannot write to " + path_ + ". " + sys::SystemErrorText(::GetLastError()));
}

void InstallLogWriter::Close() {
    // Release empties the handle before CloseHandle, so a second Close returns at once even if the
    // first close failed.
    if (!file_) return;
    // Closed here rather than by the owner: a failure to flush must be told.
    if (!::CloseHandle(file_.Release()))
        throw EInOutError("Cannot write to " + path_ + ". " + sys::SystemErrorText(::GetLastError()));
}

std::string LogDateTime(const SYSTEMTIME& t) {
    // The zero-filled buffers leave an empty string if a format call fails.
    char date[128] = {}, time[128] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, sizeof date);
    // Exactly 00:00:00 yields the date alone, with no trailing blank.
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0) return date;
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, sizeof time);
    return std::string(date) + " " + time;
}

std::string LogDateTimeNow() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return LogDateTime(t);
}

}  // namespace kelp
