// Makes the seed corpus of every fuzz target from the test fixtures: LZH and LH5
// streams of other LHA tools, our own codings of the fixture files, and archives
// written by the archive writer, each with the control fields its target reads first.
//   kelp_fuzz_seeds FIXTURES_DIR OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"
#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"
#include "support/CodecHarness.h"
#include "support/LhaMember.h"

namespace {

namespace fsys = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace kelp;

// A file that cannot be opened reads as empty, which main reports as a missing fixture.
Bytes ReadAll(const fsys::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Creates the directory chain first, so target subdirectories appear on demand.
void Put(const fsys::path& dir, const std::string& name, const Bytes& bytes) {
    fsys::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
}

// Appends the value low byte first, the order FuzzInput::Word reads. 0x01020304 becomes 04 03 02
// 01.
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Returns at most the first n bytes; a shorter input comes back whole.
Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size()))); }

// A decoder target's input: the output size (shift 0), the flags, the stream.
Bytes DecodeInput(uint32_t destSize, uint8_t flags, const Bytes& stream) {
    // The leading 0 is the shift byte of FuzzInput::Size, so destSize is read back unchanged.
    Bytes b{0};
    Append32(b, destSize);
    b.push_back(flags);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// Each file becomes an entry with the same time stamp and attribute word. The method byte picks
// its identifier from kMethodIds, and Finish runs once after the last entry.
Bytes Archive(const std::vector<std::pair<std::string, Bytes>>& files, uint8_t method, int32_t key) {
    MemoryStream out;
    ArchiveWriter writer(out, kMethodIds[method], key);
    for (const auto& [name, plain] : files) {
        MemoryStream src(plain);
        writer.AddEntry({name, 0x27041E0F, 0x20}, src, static_cast<int32_t>(plain.size()), {method});
    }
    writer.Finish();
    return out.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kelp_fuzz_seeds FIXTURES_DIR OUT_DIR\n", stderr);
        return 2;
    }
    const fsys::path fixtures = fsys::path(argv[1]) / "lzh";
    const fsys::path out = argv[2];
    // Each fixture is cut to at most 12000 bytes.
    const std::vector<std::pair<std::string, Bytes>> plains = {
        {"text", Head(ReadAll(fixtures / "text.txt"), 12000)},
        {"runs", Head(ReadAll(fixtures / "runs.bin"), 12000)},
        {"mixed", Head(ReadAll(fixtures / "mixed.bin"), 12000)},
    };
    for (const auto& [name, plain] : plains) {
        if (plain.empty()) {
            std::fprintf(stderr, "missing fixture %s\n", name.c_str());
            return 1;
        }
    }

    // Streams of other LHA tools, whole and cut short.
    for (const char* name : {"text", "runs"}) {
        for (const char* kind : {"lh1", "lh5", "jlha.lh5"}) {
            const auto member = test::ReadLhaMember(ReadAll(fixtures / (std::string(name) + "." + kind + ".lzh")));
            if (!member) continue;
            // lh1 streams seed the LZH decoder; both LH5 kinds seed the LH5 decoder. Members
            // ReadLhaMember cannot parse were skipped above.
            const std::string target = std::string(kind) == "lh1" ? "decode_lzh" : "decode_lh5";
            Put(out / target, std::string(name) + "." + kind, DecodeInput(member->originalSize, 0, member->data));
        }
    }
    // The array is indexed by the method byte itself, so its order follows the method constants.
    const char* methodNames[] = {"non", "rle", "lzh", "", "lh5"};
    for (uint8_t method : {kMethodNone, kMethodRle, kMethodLzh, kMethodLh5}) {
        const std::string m = methodNames[method];
        for (const auto& [name, plain] : plains) {
            const Bytes coded = test::Encode(method, plain);
            Put(out / ("decode_" + m), name, DecodeInput(static_cast<uint32_t>(plain.size()), 0, coded));
            // Scrambled with a key and cancelled at the second progress call.
            Bytes keyed = DecodeInput(static_cast<uint32_t>(plain.size()), 0x1 | 0x2 | 0x4 | 0x10, {});
            Append32(keyed, 0);
            keyed.insert(keyed.end(), coded.begin(), coded.end());
            Put(out / ("decode_" + m), name + ".cancelled", keyed);
            // A round-trip seed is a 0 control byte followed by up to 4096 plain bytes.
            Bytes trip{0};
            trip.insert(trip.end(), plain.begin(), plain.begin() + std::min<long>(4096, static_cast<long>(plain.size())));
            Put(out / ("roundtrip_" + m), name, trip);
        }
        // The control byte 1 is followed by a key word and the first 2048 bytes of the text
        // fixture.
        Bytes keyedTrip{1};
        Append32(keyedTrip, 0x5A3C9601);
        keyedTrip.insert(keyedTrip.end(), plains[0].second.begin(), plains[0].second.begin() + 2048);
        Put(out / ("roundtrip_" + m), "text.keyed", keyedTrip);
    }

    // Archives: every method, a locked one, names with directories and a rooted one.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"README.TXT", Head(plains[0].second, 3000)},
        {"data\\runs.bin", Head(plains[1].second, 2000)},
        {"data\\sub\\mixed.bin", Head(plains[2].second, 2000)},
        {"\\rooted.txt", Head(plains[0].second, 100)},
        {"empty", {}},
    };
    for (uint8_t method : {kMethodNone, kMethodRle, kMethodLzh, kMethodLh5}) {
        for (int32_t key : {0, 0x01020304}) {
            const Bytes archive = Archive(files, method, key);
            const std::string name = std::string(methodNames[method]) + (key ? ".locked" : "");
            // A list seed is a 0 flags byte followed by the archive.
            Bytes listed{0};
            listed.insert(listed.end(), archive.begin(), archive.end());
            Put(out / "list", name, listed);
            Bytes walked;
            Append32(walked, static_cast<uint32_t>(key));
            walked.insert(walked.end(), archive.begin(), archive.end());
            Put(out / "zarc_walk", name, walked);
            // Expansion: flags (directories, progress, key), cancel call, disk, key, eight event actions.
            Bytes expand{static_cast<uint8_t>(0x01 | 0x40 | (key ? 0x10 : 0)), 0, 7};
            Append32(expand, static_cast<uint32_t>(key));
            // One action per entry, in order: proposed, rename, skip, proposed, same file,
            // proposed, proposed, stop.
            for (uint8_t action : {0, 1, 2, 0, 4, 0, 0, 3}) expand.push_back(action);
            expand.insert(expand.end(), archive.begin(), archive.end());
            Put(out / "expand", name, expand);
        }
    }
    return 0;
}
