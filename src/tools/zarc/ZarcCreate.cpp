// zarc create: codes files into a new archive, written under a temporary name and
// renamed into place only when complete.
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"
#include "archive/FileSystem.h"
#include "archive/codec/Methods.h"
#include "base/StringList.h"
#include "tools/zarc/Cli.h"
#include "tools/zarc/Commands.h"
#include "tools/zarc/InputFiles.h"
#include "tools/zarc/ShowName.h"
#include "tools/zarc/TemporaryFile.h"

namespace zarc {

namespace {

constexpr const char* kHelp =
    "usage: zarc create ARCHIVE [-m METHOD] [--key N] [-v] FILE|DIR...\n\n"
    "Writes a new archive holding the files given and every file below the\n"
    "directories given. Entry names are relative to the argument they come from.\n"
    "  -m METHOD   non, rle, lzh (default), lh5, or best (the smallest per file)\n"
    "  --key N     lock and scramble every entry with key N (decimal or 0x hex)\n"
    "  -v          print each entry written\n"
    "A file its method would make larger is stored as it is (method NON) instead.\n"
    "The archive is written under a temporary name beside it and renamed into\n"
    "place when complete; it may not be one of the inputs.\n";

// `name` is what -m accepts, `headerId` goes to the ArchiveWriter, and `methods` is the list
// handed to AddEntry. "best" hands over three methods under the header id LZH.
struct MethodChoice {
    const char* name;
    const char* headerId;
    std::vector<uint8_t> methods;
};

const std::vector<MethodChoice>& MethodChoices() {
    static const std::vector<MethodChoice> choices = {
        {"non", "NON", {kelp::kMethodNone}},
        {"rle", "RLE", {kelp::kMethodRle}},
        {"lzh", "LZH", {kelp::kMethodLzh}},
        {"lh5", "LH5", {kelp::kMethodLh5}},
        {"best", "LZH", {kelp::kMethodRle, kelp::kMethodLzh, kelp::kMethodLh5}},
    };
    return choices;
}

const MethodChoice& FindMethod(const std::string& name) {
    for (const auto& c : MethodChoices())
        if (kelp::SameTextAscii(c.name, name)) return c;
    throw UsageError{"unknown method '" + name + "' (non, rle, lzh, lh5 or best)"};
}

uint16_t EntryAttributes(const std::string& path) {
    // Only the archive bit and the read-only bit are kept. When the attributes cannot be read, the
    // entry gets the archive bit alone.
    const uint32_t a = kelp::fs::GetAttributes(path);
    uint16_t attributes = kelp::fs::kAttrArchive;
    if (a != kelp::fs::kInvalidAttributes && (a & kelp::fs::kAttrReadOnly)) attributes |= kelp::fs::kAttrReadOnly;
    return attributes;
}

// Names the reader would take for the same file (it compares ignoring case).
void RejectDuplicateNames(const std::vector<InputFile>& files) {
    // Keyed by the name with ASCII letters uppercased, so "Read.me" and "READ.ME" collide. The
    // message names both host paths.
    std::map<std::string, std::string> seen;
    for (const auto& f : files) {
        std::string key = f.entryName;
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        const auto [it, fresh] = seen.emplace(key, f.hostPath);
        if (!fresh) throw kelp::Exception(f.hostPath + ": entry name " + f.entryName + " already taken by " + it->second);
    }
}

// The archive being written goes under a fresh name beside the final one.
std::function<std::string()> ArchivePartNames(const std::string& finalPath) {
    // The lambda owns its generator, so each call gives a new suffix, such as
    // "<archive>.part<pid>-<n>" with n below 1000000.
    return [finalPath, pick = std::mt19937(std::random_device{}())]() mutable {
        return finalPath + ".part" + ProcessIdText() + "-" + std::to_string(pick() % 1000000u);
    };
}

// The temporary archive as the writer's destination: a failed write says why
// (a full disk, a quota) instead of a bare "Stream write error".
class ExplainedWrites : public kelp::Stream {
public:
    ExplainedWrites(kelp::Stream& file, std::string path) : file_(file), path_(std::move(path)) {}
    int32_t Read(void* buffer, int32_t count) override { return file_.Read(buffer, count); }
    int32_t Write(const void* buffer, int32_t count) override {
        const int32_t n = file_.Write(buffer, count);
        // A short write raises an error naming the path and the system's reason; a zero-byte
        // request passes through.
        if (count > 0 && n != count) throw kelp::EWriteError(path_ + ": " + kelp::fs::LastErrorText());
        return n;
    }
    int64_t Seek(int64_t offset, kelp::SeekOrigin origin) override { return file_.Seek(offset, origin); }
    int64_t Size() override { return file_.Size(); }

private:
    kelp::Stream& file_;
    std::string path_;
};

// An archive written over one of its own inputs would destroy it.
void RejectArchiveAsInput(const std::string& archivePath, const std::vector<std::string>& inputs) {
    // Catches an archive that is given directly as an input. Files below a directory input are
    // excluded by CollectInputs instead.
    for (const auto& input : inputs)
        if (kelp::fs::SameFile(input, archivePath))
            throw kelp::Exception(input + ": is also the archive to write; give the archive another name");
}

}  // namespace

int RunCreate(const Args& args) {
    // -m and --key take values, and -v is a flag.
    const Options options = ParseOptions(args, {"-m", "--key"}, {"-v"});
    if (options.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (options.operands.size() < 2) throw UsageError{"an archive name and at least one file or directory are needed"};
    const MethodChoice& method = FindMethod(options.Value("-m").value_or("lzh"));
    const int32_t key = KeyOption(options);
    const bool verbose = options.Flag("-v");
    const std::string archivePath = options.operands.front();
    const std::vector<std::string> inputs(options.operands.begin() + 1, options.operands.end());

    std::vector<InputFile> files;
    // These problems are reported before any temporary file exists, and with no path prefix, since
    // their messages already name the argument.
    try {
        RejectArchiveAsInput(archivePath, inputs);
        files = CollectInputs(inputs, archivePath);
        RejectDuplicateNames(files);
    } catch (const std::exception& e) {
        Error("", e.what());
        return kExitFailure;
    }

    // `current` names what is being worked on, for the error prefix: the archive, the temporary
    // file, or the input being read.
    std::string current = archivePath;
    try {
        TemporaryFile temp(ArchivePartNames(archivePath));
        current = temp.Path();
        int64_t totalBytes = 0;
        // A size that cannot be read (negative) counts as 0, so it only affects the progress
        // total.
        for (const auto& f : files) totalBytes += std::max<int64_t>(0, kelp::fs::FileSize(f.hostPath));
        ProgressBar progress(totalBytes);

        ExplainedWrites dest(temp.File(), temp.Path());
        kelp::ArchiveWriter writer(dest, method.headerId, key);
        for (const auto& f : files) {
            current = f.hostPath;
            auto in = kelp::fs::OpenExistingFile(f.hostPath);
            const int64_t size = in->Size();
            // Checked because AddEntry takes the size as int32_t.
            if (size > std::numeric_limits<int32_t>::max()) throw kelp::Exception("file too large for an archive entry (2 GB at most)");
            kelp::WriterEntryInfo info;
            info.Name = ToArchivePath(f.entryName);
            info.DateTime = kelp::fs::GetFileDosTime(f.hostPath);
            info.Attributes = EntryAttributes(f.hostPath);
            progress.BeginItem(f.entryName, size);
            // The returned header gives the method and sizes actually written, which the verbose
            // line prints.
            const auto& written = writer.AddEntry(info, *in, static_cast<int32_t>(size), method.methods, progress.Handler());
            if (verbose) {
                const std::string line = std::string(kelp::kMethodIds[written.Header.Method]) + "  " +
                                         ShowName(f.entryName) + "  " + std::to_string(written.Header.UncompressedSize) +
                                         " -> " + std::to_string(written.Header.CompressedSize) + "\n";
                std::fwrite(line.data(), 1, line.size(), stdout);
            }
        }
        // Failures while finishing or closing are attributed to the temporary file.
        current = temp.Path();
        writer.Finish();
        temp.File().Close();
        current = archivePath;
        // If the rename fails, TemporaryFile's destructor removes the partial archive, and any
        // file already under archivePath is left as it was.
        if (!temp.MoveTo(archivePath)) throw kelp::Exception(kelp::fs::LastErrorText());
    } catch (const std::exception& e) {
        // Messages of the file layer already carry their path.
        const std::string what = e.what();
        // A message that already starts with "<current>: " is printed without a prefix, which
        // avoids "x: x: ...".
        Error(what.rfind(current + ": ", 0) == 0 ? "" : current, what);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace zarc
