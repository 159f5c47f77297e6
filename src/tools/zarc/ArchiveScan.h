// zarc's own walk over an archive, shared by list, test and extract so all three
// see the same entries: each entry ends where its data starts plus CompressedSize,
// whatever a decoder would make of the bytes. Damage the walk itself can see (sizes,
// methods, a cut-off end, a TotalSize that disagrees) is recorded, not skipped.
// (The installer's component keeps its own walk: its payload is ours.)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/Format.h"
#include "base/Stream.h"

namespace zarc {

struct ScannedEntry {
    kelp::EntryHeader header;
    std::string name;
    int64_t headerOffset = 0;
    int64_t dataOffset = 0;
    std::string damage;  // why it cannot be decoded, seen without decoding; empty if none
};

struct ScannedArchive {
    kelp::ArchiveHeader header;
    std::string methodId;
    std::vector<ScannedEntry> entries;
    std::vector<std::string> problems;  // damage of the archive as a whole
};

// Raises kelp::Exception for a file that is no archive at all (too short for the
// header, wrong magic, type or method id).
ScannedArchive ScanArchive(kelp::Stream& s);

}  // namespace zarc
