// The system's own wording for an error code, for the messages a user reads.
#pragma once
#include <windows.h>

#include <string>

namespace kelp::sys {

// One sentence without line breaks, ending in "." ("System error N." for a code
// the system has no text for).
std::string SystemErrorText(DWORD code);

}  // namespace kelp::sys
