// zarc extract: writes the entries that prove whole into a directory, each under a
// temporary name first, and says why about every one it does not write.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/StrictEntryDecode.h"
#include "tools/zarc/ArchiveFile.h"
#include "tools/zarc/Cli.h"
#include "tools/zarc/Commands.h"
#include "tools/zarc/EntryPath.h"
#include "tools/zarc/OutputTree.h"
#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

constexpr const char* kHelp =
    "usage: zarc extract ARCHIVE [-C DIR] [--key N] [--allow-unsafe-paths] [-v] [NAME...]\n\n"
    "Expands the entries NAME (all when none is given; names match ignoring case)\n"
    "under DIR (default: the current directory), creating directories as needed.\n"
    "A file is written under a temporary name and takes its own name only once its\n"
    "entry passed every check; links in the way are never written through.\n"
    "  -C DIR                 directory to expand into\n"
    "  --key N                the key of locked entries (decimal or 0x hex)\n"
    "  --allow-unsafe-paths   also write entries with rooted names or '..' in them\n"
    "  -v                     print each file written\n";

// Entry names compare ignoring ASCII case, as the format's reader does.
std::string NameKey(const std::string& name) {
    // Only ASCII letters are folded; other bytes must match exactly.
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return key;
}

void PrintLine(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

int RunExtract(const Args& args) {
    // -C and --key take values; --allow-unsafe-paths and -v are flags.
    const Options o = ParseOptions(args, {"-C", "--key"}, {"--allow-unsafe-paths", "-v"});
    if (o.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (o.operands.empty()) throw UsageError{"expected ARCHIVE [NAME...]"};
    const std::string& path = o.operands[0];
    const bool allowUnsafe = o.Flag("--allow-unsafe-paths");
    const bool verbose = o.Flag("-v");
    const int32_t key = KeyOption(o);
    const std::string targetDir = ToHostPath(o.Value("-C").value_or("."));

    // The names asked for, and whether the archive holds each.
    std::unordered_map<std::string, bool> wanted;
    // A name asked for twice, in any case, collapses to one key.
    for (size_t i = 1; i < o.operands.size(); ++i) wanted.emplace(NameKey(o.operands[i]), false);
    // With no NAME given, every entry is chosen.
    const bool selected = !wanted.empty();

    int failures = 0;
    try {
        auto file = OpenArchive(path);
        const ScannedArchive archive = ScanArchive(*file);
        failures += ReportArchiveProblems(path, archive);

        std::vector<const ScannedEntry*> chosen;
        int64_t total = 0;
        // Every entry whose key is wanted is chosen, so an archive with two entries under one key
        // writes both. Compressed sizes add up to the progress total.
        for (const auto& e : archive.entries) {
            if (selected) {
                const auto it = wanted.find(NameKey(e.name));
                if (it == wanted.end()) continue;
                it->second = true;
            }
            chosen.push_back(&e);
            total += std::max<int64_t>(0, e.header.CompressedSize);
        }
        for (size_t i = 1; i < o.operands.size(); ++i)
            if (bool& found = wanted[NameKey(o.operands[i])]; !found) {
                Error(path, ShowName(o.operands[i]) + ": no such entry");
                ++failures;
                found = true;  // said once, however often it was asked for
            }

        // The target directory is made only after the archive was opened and scanned without an
        // exception.
        OutputTree tree(targetDir);
        ProgressBar progress(total);
        kelp::TCodecState codec;
        // A failed entry is counted and the loop goes on. Only an exception outside the inner try
        // ends the run early.
        for (const ScannedEntry* e : chosen) {
            const std::string shown = ShowName(e->name);
            progress.BeginItem(e->name, e->header.CompressedSize);
            // Damage takes precedence, then an unwritable name, which is never overridden, then an
            // unsafe path, which the flag lets through.
            std::string why = e->damage;
            if (const std::string r = UnwritableReason(e->name); why.empty() && !r.empty()) why = "refused, " + r;
            if (const std::string r = UnsafeReason(e->name); why.empty() && !r.empty() && !allowUnsafe)
                why = "refused, " + r + " (use --allow-unsafe-paths to write it)";
            if (!why.empty()) {
                Error(path, shown + ": " + why);
                ++failures;
                continue;
            }
            try {
                const std::string target = tree.PrepareFile(SplitEntryName(e->name));
                // The type check runs first, so SameFile is only asked about a target that exists.
                // This keeps extraction from replacing the archive it is reading.
                if (kelp::fs::GetPathType(target) != kelp::fs::PathType::Missing && kelp::fs::SameFile(target, path))
                    throw kelp::Exception("refused, " + ShowName(target) + " is the archive being read");
                // The entry is decoded into a temporary file beside the target; if anything throws
                // before Commit, PendingFile's destruction removes it.
                PendingFile out(target);
                file->SetPosition(e->dataOffset);
                try {
                    kelp::DecodeEntryStrict(codec, *file, e->header, key, out.Out(),
                                            [&](int64_t done) { progress.ItemDone(done); });
                } catch (const kelp::EWriteError& ex) {
                    // A write failure is restated with the target's name, which the decoder's
                    // message does not carry.
                    throw kelp::Exception("cannot write " + ShowName(target) + ": " + ex.Message());
                }
                // Reached only after the strict decode returned without throwing, so only a whole
                // entry takes the final name.
                out.Commit(e->header.DateTime, e->header.Attributes);
                if (verbose) PrintLine(shown);
            } catch (const std::exception& ex) {
                Error(path, shown + ": " + ex.what());
                ++failures;
            }
        }
    } catch (const std::exception& e) {
        Error(path, e.what());
        return kExitFailure;
    }
    // A single failure anywhere makes the exit status a failure, even when the other entries were
    // written.
    return failures ? kExitFailure : kExitOk;
}

}  // namespace zarc
