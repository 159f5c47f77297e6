// zarc list: one row per entry, or the whole archive as one JSON document.
#include <cstdio>
#include <string>

#include "archive/codec/Methods.h"
#include "tools/zarc/ArchiveFile.h"
#include "tools/zarc/Cli.h"
#include "tools/zarc/Commands.h"
#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

constexpr const char* kHelp =
    "usage: zarc list ARCHIVE [--json]\n\n"
    "Lists every entry: sizes, method, checksum, lock, date-time, attributes, name.\n"
    "Control bytes and bytes above 0x7E in names are shown as \\xHH.\n"
    "  --json   print one JSON document with the header fields and an \"entries\" array\n";

// Known method numbers index the id table. A number at or above kMethodCount prints as "#" and its
// decimal value, so 200 reads "#200".
std::string MethodName(uint8_t method) {
    if (method < kelp::kMethodCount) return kelp::kMethodIds[method];
    std::string unknown = "#";  // appended, not concatenated: GCC 12 warns falsely about the latter
    unknown += std::to_string(method);
    return unknown;
}

// Numeric header fields go out as raw numbers next to the method id text. The "Damage" key appears
// only when the scan recorded damage for the entry.
std::string JsonEntry(const ScannedEntry& s) {
    const kelp::EntryHeader& e = s.header;
    std::string row = "{\"Name\": " + JsonString(s.name) + ", \"NameLength\": " + std::to_string(e.NameLength) +
                      ", \"DateTime\": " + std::to_string(e.DateTime) + ", \"Attributes\": " +
                      std::to_string(e.Attributes) + ", \"UncompressedSize\": " + std::to_string(e.UncompressedSize) +
                      ", \"CompressedSize\": " + std::to_string(e.CompressedSize) +
                      ", \"Method\": " + std::to_string(e.Method) + ", \"MethodId\": " +
                      JsonString(MethodName(e.Method)) + ", \"Checksum\": " + std::to_string(e.Checksum) +
                      ", \"Lock\": " + std::to_string(e.Lock) + ", \"HeaderOffset\": " + std::to_string(s.headerOffset);
    if (!s.damage.empty()) row += ", \"Damage\": " + JsonString(s.damage);
    return row + "}";
}

// Columns follow the header line RunList prints. snprintf caps the fixed part at 128 bytes, and
// the name is appended afterwards through ShowName, so it is never cut.
std::string TextRow(const ScannedEntry& s) {
    const kelp::EntryHeader& e = s.header;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%10d %10d  %-4s %08X %5d  %s  %04X  ", e.UncompressedSize, e.CompressedSize,
                  MethodName(e.Method).c_str(), e.Checksum, e.Lock, FormatDosDateTime(e.DateTime).c_str(),
                  e.Attributes);
    return buf + ShowName(s.name) + "\n";
}

}  // namespace

// Unpacks the DOS bit fields: the year since 1980 in bits 25–31, month 21–24, day 16–20, hour
// 11–15, minute 5–10 and halved seconds 0–4, so a seconds field of 5 prints as 10.
std::string FormatDosDateTime(uint32_t dos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", ((dos >> 25) & 0x7F) + 1980,
                  (dos >> 21) & 0x0F, (dos >> 16) & 0x1F, (dos >> 11) & 0x1F, (dos >> 5) & 0x3F, (dos & 0x1F) * 2);
    return buf;
}

// The count returned lets callers add archive-level damage to their failure totals.
int ReportArchiveProblems(const std::string& path, const ScannedArchive& archive) {
    for (const auto& p : archive.problems) Error(path, "damaged: " + p);
    return static_cast<int>(archive.problems.size());
}

int RunList(const Args& args) {
    const Options o = ParseOptions(args, {}, {"--json"});
    if (o.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    // Thrown to main, which reports it, points to --help and exits with the usage status.
    if (o.operands.size() != 1) throw UsageError{"expected one ARCHIVE"};
    const std::string& path = o.operands[0];
    const bool json = o.Flag("--json");

    ScannedArchive archive;
    try {
        auto file = OpenArchive(path);
        archive = ScanArchive(*file);
    } catch (const std::exception& e) {
        Error(path, e.what());
        return kExitFailure;
    }

    // Damaged entries are reported and counted but are still listed and summed. The 64-bit sums
    // keep many entry sizes from overflowing.
    int failures = ReportArchiveProblems(path, archive);
    int64_t unpacked = 0, packed = 0;
    for (const auto& e : archive.entries) {
        if (!e.damage.empty()) {
            Error(path, ShowName(e.name) + ": " + e.damage);
            ++failures;
        }
        unpacked += e.header.UncompressedSize;
        packed += e.header.CompressedSize;
    }
    const auto& h = archive.header;
    const size_t count = archive.entries.size();
    if (json) {
        // Exactly five raw magic bytes are taken, so no terminator is needed. "Damaged" is true
        // when any problem or damaged entry was counted.
        std::string out = "{\n  \"Magic\": " + JsonString(std::string(reinterpret_cast<const char*>(h.Magic), 5)) +
                          ",\n  \"MethodId\": " + JsonString(archive.methodId) +
                          ",\n  \"TotalSize\": " + std::to_string(h.TotalSize) +
                          ",\n  \"ArchiveType\": " + std::to_string(h.ArchiveType) +
                          ",\n  \"Reserved\": " + std::to_string(h.Reserved) +
                          ",\n  \"KeyFlag\": " + std::to_string(h.KeyFlag) + ",\n  \"Damaged\": " +
                          (failures ? "true" : "false") + ",\n  \"entries\": [";
        // The first element starts on a new line and later ones follow a comma; with no entries
        // the array closes at once as "[]".
        for (size_t i = 0; i < count; ++i) out += (i ? ",\n    " : "\n    ") + JsonEntry(archive.entries[i]);
        out += count ? "\n  ]\n}\n" : "]\n}\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
    } else {
        std::string out = "      Size     Packed  Meth Checksum  Lock  Date       Time      Attr  Name\n";
        for (const auto& e : archive.entries) out += TextRow(e);
        char buf[160];
        std::snprintf(buf, sizeof buf, "%10lld %10lld  %zu entr%s, header method %s, total size %d\n",
                      static_cast<long long>(unpacked), static_cast<long long>(packed), count,
                      count == 1 ? "y" : "ies", ShowName(archive.methodId).c_str(), h.TotalSize);
        out += buf;
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    // Any counted failure gives the failure status, even though the listing was printed in full.
    return failures ? kExitFailure : kExitOk;
}

}  // namespace zarc
