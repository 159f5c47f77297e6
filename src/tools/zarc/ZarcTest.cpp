// zarc test: decodes every entry into nothing and checks it as extraction would.
#include <cstdio>
#include <string>

#include "archive/StrictEntryDecode.h"
#include "tools/zarc/ArchiveFile.h"
#include "tools/zarc/Cli.h"
#include "tools/zarc/Commands.h"
#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

constexpr const char* kHelp =
    "usage: zarc test ARCHIVE [--key N]\n\n"
    "Decodes every entry without writing a file and checks that its data is used\n"
    "exactly, yields its size and passes its checksum and key. Prints one line per\n"
    "entry: its name and OK, or what is wrong.\n"
    "  --key N   the key of locked entries (decimal or 0x hex)\n";

}  // namespace

int RunTest(const Args& args) {
    const Options o = ParseOptions(args, {"--key"}, {});
    if (o.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (o.operands.size() != 1) throw UsageError{"expected one ARCHIVE"};
    const std::string& path = o.operands[0];
    const int32_t key = KeyOption(o);

    // failures counts entries that did not pass and drives the closing summary; problems counts
    // archive-level damage and affects only the exit status.
    int failures = 0, problems = 0;
    size_t count = 0;
    try {
        auto file = OpenArchive(path);
        const ScannedArchive archive = ScanArchive(*file);
        count = archive.entries.size();
        problems = ReportArchiveProblems(path, archive);
        ProgressBar progress(file->Size());
        // One codec state is reused for every entry, in archive order.
        kelp::TCodecState codec;
        for (const auto& e : archive.entries) {
            progress.BeginItem(e.name, e.header.CompressedSize);
            std::string result = "OK";
            try {
                // Sends a damaged entry to the same catch, so its line shows the damage instead of
                // OK.
                if (!e.damage.empty()) throw kelp::DamagedEntryError(e.damage);
                // Decoding reads from the current position, so the file is first moved to this
                // entry's data.
                file->SetPosition(e.dataOffset);
                kelp::CountingStream sink;  // the checksum is all we need of the bytes
                kelp::DecodeEntryStrict(codec, *file, e.header, key, sink,
                                        [&](int64_t done) { progress.ItemDone(done); });
            } catch (const std::exception& ex) {
                result = ex.what();
                ++failures;
            }
            const std::string line = ShowName(e.name) + ": " + result + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
    } catch (const std::exception& e) {
        Error(path, e.what());
        return kExitFailure;
    }
    if (failures)
        Error(path, std::to_string(failures) + " of " + std::to_string(count) + " entries failed");
    // Either entry failures or archive problems give the failure status.
    return failures || problems ? kExitFailure : kExitOk;
}

}  // namespace zarc
