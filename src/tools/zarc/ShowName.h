// Names from an archive are bytes from a stranger: shown with every control byte
// (NUL, CR, ESC...) and every byte above 0x7E escaped, so a name can neither hide
// itself nor drive the terminal; in JSON they are always a valid string.
#pragma once
#include <string>

namespace zarc {

// "\xHH" for bytes below 0x20 and from 0x7F on; other bytes as they are.
std::string ShowName(const std::string& name);

// A JSON string literal; bytes above 0x7F are taken as Latin-1 (\u00HH).
std::string JsonString(const std::string& s);

}  // namespace zarc
