/*
 * Escapes every byte below 0x20 and every byte from 0x7F on, for terminal output (ShowName) and
 * for JSON string literals (JsonString).
 */
#include "tools/zarc/ShowName.h"

#include <cstdio>

namespace zarc {

std::string ShowName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    char buf[8];
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F) {
            // Lowercase hex: ESC becomes "\x1b".
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace zarc
