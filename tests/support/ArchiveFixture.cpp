/*
 * Builds archive images in memory for tests, and gives file and temporary-directory helpers.
 * BuildArchive writes the archive header, then for each entry an encoded entry header, the name
 * bytes and the stored data. Any optional FixtureEntry field left empty is computed from the data,
 * so a test sets only the fields it wants wrong. TempDir creates a directory with a random name
 * and removes it, with everything in it, when destroyed.
 */
#include "support/ArchiveFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "archive/Format.h"

namespace kelp::test {

Bytes BuildArchive(const std::vector<FixtureEntry>& entries, const std::string& methodId,
                   std::optional<int32_t> totalSize) {
    // Crafted sizes may add up past 32 bits: the field keeps the low ones.
    int64_t sumSizes = 0;
    // The sum uses each entry's uncompressedSize override when one is set. For example, two
    // entries claiming 0x7FFFFFFF sum to 0xFFFFFFFE, and the header stores -2.
    for (const auto& e : entries) sumSizes += e.uncompressedSize.value_or(static_cast<int32_t>(e.plain.size()));
    Bytes out(kArchiveHeaderSize);
    EncodeArchiveHeader(
        BuildArchiveHeader(methodId, totalSize.value_or(static_cast<int32_t>(static_cast<uint32_t>(sumSizes))), caMulti),
        out.data());
    for (const auto& e : entries) {
        // A `coded` override is used exactly as given. Otherwise the plain bytes go through Encode
        // with the entry's method.
        Bytes data = e.coded ? *e.coded : Encode(e.method, e.plain);
        // Lock 2 XORs byte i with byte i % 4 of the key, lowest byte first. For key 0x11223344
        // that is 0x44, 0x33, 0x22, 0x11, repeating. The `coded` override is scrambled too.
        if (e.lock == 2) {
            const uint32_t k = static_cast<uint32_t>(e.key);
            for (size_t i = 0; i < data.size(); ++i) data[i] ^= static_cast<uint8_t>(k >> (8 * (i % 4)));
        }
        EntryHeader h;
        h.NameLength = static_cast<int16_t>(e.name.size());
        h.DateTime = e.dateTime;
        h.Attributes = e.attributes;
        h.UncompressedSize = e.uncompressedSize.value_or(static_cast<int32_t>(e.plain.size()));
        // Scrambling keeps the length, so the default compressed size is the stored data's length.
        h.CompressedSize = e.compressedSize.value_or(static_cast<int32_t>(data.size()));
        h.Method = e.method;
        // The checksum covers the plain bytes, not the stored ones. Adding the key for locked
        // entries wraps modulo 2^32.
        uint32_t sum = ByteSum(e.plain.data(), e.plain.size());
        if (e.lock > 0) sum += static_cast<uint32_t>(e.key);
        h.Checksum = e.checksum.value_or(sum);
        h.Lock = e.lock;
        uint8_t raw[kEntryHeaderSize];
        EncodeEntryHeader(h, raw);
        out.insert(out.end(), raw, raw + kEntryHeaderSize);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Binary mode reads the file's bytes untranslated up to the end of the file.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& p, const Bytes& data) {
    // trunc discards whatever the file held before.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        // create_directory returns false when the name already exists, so the loop draws a new
        // random name until it makes a new directory.
        path_ = std::filesystem::temp_directory_path() / ("kelp-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    namespace fsys = std::filesystem;
    std::error_code ec, ignored;
    // Read-only files a test left behind would stop the removal on Windows; links
    // are not followed, so nothing outside the directory changes.
    for (fsys::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        fsys::permissions(it->path(), fsys::perms::owner_write, fsys::perm_options::add | fsys::perm_options::nofollow,
                          ignored);
    // A failed removal is ignored.
    fsys::remove_all(path_, ec);
}

// For example, a path ending in "/kelp-test-42" becomes "...\kelp-test-42\".
std::string TempDir::Target() const {
    std::string s = path_.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s + "\\";
}

}  // namespace kelp::test
