// An in-memory file system behind the archive component's file layer, for the walk
// target: hostile names touch nothing real, the disk's size bounds what a run can
// write, and the target can see every file and directory made.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelp::fuzz {

struct MemoryFile {
    std::vector<uint8_t> bytes;
    uint32_t attributes = 0x20;
    uint32_t dosTime = 0;
};

struct MemoryDisk {
    std::map<std::string, MemoryFile> files;  // by path exactly as the component names it
    std::set<std::string> directories;
    int64_t capacity = 1 << 20;  // bytes all files together may hold
    double freeReport = -2;      // what a free-space query answers; -2: capacity minus used

    int64_t Used() const;
    void Reset(int64_t capacityBytes);
    // Drive roots and "" (the current directory) always exist.
    bool DirectoryExists(const std::string& path) const;
};

// The one disk of this process, visible by name: the file layer is free functions.
MemoryDisk& TheMemoryDisk();

}  // namespace kelp::fuzz
