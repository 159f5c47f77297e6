/*
 * Reads and writes whole files through CreateFileA, ReadFile and WriteFile, throwing
 * std::runtime_error naming the path on any failure, and builds stored fixture entries from text.
 */
#include "TestSupport.h"

#include <windows.h>

#include <stdexcept>

#include "sys/Handle.h"

namespace kelp::test {

Bytes ReadWholeFile(const std::string& path) {
    const sys::UniqueHandle h(
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h) throw std::runtime_error("cannot open " + path);
    // The buffer is sized from the low DWORD of the file size, and the read must fill all of it
    // exactly.
    Bytes data(::GetFileSize(h.Get(), nullptr));
    DWORD done = 0;
    // An empty file skips ReadFile, so ok is true and done stays 0, which matches the zero size.
    const BOOL ok = data.empty() || ::ReadFile(h.Get(), data.data(), static_cast<DWORD>(data.size()), &done, nullptr);
    if (!ok || done != data.size()) throw std::runtime_error("cannot read " + path);
    return data;
}

void WriteWholeFile(const std::string& path, const Bytes& data) {
    const sys::UniqueHandle h(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) throw std::runtime_error("cannot create " + path);
    DWORD done = 0;
    // As in ReadWholeFile, empty data makes no WriteFile call; CREATE_ALWAYS has already truncated
    // the file to zero bytes.
    const BOOL ok = data.empty() || ::WriteFile(h.Get(), data.data(), static_cast<DWORD>(data.size()), &done, nullptr);
    if (!ok || done != data.size()) throw std::runtime_error("cannot write " + path);
}

FixtureEntry StoredEntry(const std::string& name, const std::string& text, uint32_t dosTime, uint16_t attributes) {
    FixtureEntry e;
    e.name = name;
    e.plain = Text(text);
    e.dateTime = dosTime;
    e.attributes = attributes;
    return e;
}

}  // namespace kelp::test
