/*
 * Turns a Windows error code into one sentence a user can read: the system's message with trailing
 * line breaks and blanks cut off, or a fallback naming the code, always ending in a full stop.
 */
#include "sys/SystemError.h"

namespace kelp::sys {

std::string SystemErrorText(DWORD code) {
    char* buffer = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = n && buffer ? std::string(buffer, n) : std::string();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "System error " + std::to_string(code);
    if (text.back() != '.') text += '.';
    return text;
}

}  // namespace kelp::sys
