// Helpers the Windows tests add to the shared fixtures: whole-file I/O through the
// Win32 calls and stored entries for the shared archive builder.
#pragma once
#include <cstdint>
#include <string>

#include "support/ArchiveFixture.h"
#include "sys/Directory.h"

namespace kelp::test {

using sys::DirectoryExists;
using sys::FileExists;
Bytes ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const Bytes& data);

// A stored ("NON") entry whose checksum matches its bytes.
FixtureEntry StoredEntry(const std::string& name, const std::string& text, uint32_t dosTime = 0x5A8C6000,
                         uint16_t attributes = 0x20);

}  // namespace kelp::test
