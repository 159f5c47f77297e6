// Opening registry keys and reading their string values, the one way every
// program of ours does it.
#pragma once
#include <windows.h>

#include <string>

#include "sys/Handle.h"

namespace kelp::sys {

// The key, or an empty RegKey when it is missing or cannot be opened with that access.
RegKey OpenRegKey(HKEY root, const std::string& path, REGSAM access);

enum class RegValueStatus {
    Found,
    Missing,     // no value of that name
    NotString,   // a value of another type
    Unreadable   // the system refused to read it
};

struct RegString {
    RegValueStatus Status;
    std::string Text;  // set when Found
    DWORD Type;        // REG_SZ or REG_EXPAND_SZ when Found, for readers that insist on one
};

// A REG_SZ or REG_EXPAND_SZ value ("" names the default value), unexpanded, up to
// its first NUL: stored data need not end in one, nor end there.
RegString ReadRegString(HKEY key, const std::string& name);

}  // namespace kelp::sys
