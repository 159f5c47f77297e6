/*
 * Runs one expansion through the codec run and records everything it does that can be seen from
 * outside, so that two decoders can be compared on one input. RunDecode places the entry's data
 * between filler bytes in a memory source and starts reading right after the leading filler. It
 * decodes into a destination whose room may be limited and can cancel at a chosen progress call.
 * It records the return values, output, progress reports, any error, and where the source was
 * left. Difference turns two outcomes into readable text naming each field that differs.
 */
#include "support/DecodeRun.h"

#include <algorithm>
#include <sstream>
#include <typeinfo>

namespace kelp::test {

namespace {

// A destination that takes only so many bytes, like a full disk.
class RoomStream : public MemoryStream {
public:
    // A room of -1 means no limit. Otherwise each write is clipped to the room left. For example,
    // with room 5, an 8-byte write stores 5 and later writes store 0, and the stream's return
    // value shows the shortfall.
    explicit RoomStream(int64_t room) : room_(room) {}
    int32_t Write(const void* b, int32_t n) override {
        if (room_ >= 0 && n > room_) n = static_cast<int32_t>(room_);
        if (room_ >= 0) room_ -= n;
        return MemoryStream::Write(b, n);
    }

private:
    int64_t room_;
};

// The filler values let a decoder that reads the wrong bytes produce visibly different output.
constexpr uint8_t kLead = 0xAA;   // bytes before the entry's data
constexpr uint8_t kTrail = 0xBB;  // and after it
constexpr size_t kLeadSize = 7;
constexpr size_t kTrailSize = 9000;  // more than a chunk: reading past the entry would show

// Prints at most 40 values and notes the total when there are more. The unary + makes uint8_t
// print as a number rather than a character.
template <typename T>
std::string Show(const std::vector<T>& v) {
    std::ostringstream os;
    for (size_t i = 0; i < v.size() && i < 40; ++i) os << (i ? " " : "") << +v[i];
    if (v.size() > 40) os << " ... (" << v.size() << ")";
    return os.str();
}

}  // namespace

DecodeOutcome RunDecode(CodecRoutine routine, const DecodeSetup& s) {
    Bytes framed(kLeadSize, kLead);
    framed.insert(framed.end(), s.data.begin(), s.data.end());
    // Without the trailing filler, a read past the data reaches the end of the stream.
    if (!s.streamEndsWithData) framed.insert(framed.end(), kTrailSize, kTrail);
    MemoryStream src(std::move(framed));
    // The codec starts at the entry's first byte. sourcePosition subtracts the lead again.
    src.SetPosition(static_cast<int64_t>(kLeadSize));
    RoomStream dst(s.sinkRoom);
    TCodecState st;
    DecodeOutcome o;
    int call = 0;
    // Every reported value is recorded before it may be changed. Call counts start at 0, so the
    // default cancelAtCall of -1 never cancels.
    const TShowProgressEvent handler = [&](int32_t& p) {
        o.progress.push_back(p);
        if (call++ == s.cancelAtCall) p = -1;
    };
    try {
        const CodecResult r = RunCodec(st, routine,
                                       {.Direction = CodecDirection::Expand,
                                        .Dest = dst,
                                        .Source = src,
                                        .SourceSize = s.sourceSize,
                                        .DestSize = s.destSize,
                                        .Key = s.key,
                                        .Scrambled = s.scrambled,
                                        .OnProgress = handler});
        o.returned = r.Count;
        o.checksum = r.Checksum;
        o.cancelled = r.Cancelled;
    } catch (const Exception& e) {
        o.error = std::string(typeid(e).name()) + ": " + e.what();
    }
    // The output is collected even after an error, so the bytes written before a failure are
    // compared too.
    o.out = std::move(dst.Bytes());
    o.sourcePosition = src.Position() - static_cast<int64_t>(kLeadSize);
    return o;
}

std::string Difference(const DecodeOutcome& a, const DecodeOutcome& b) {
    std::ostringstream os;
    if (a.error != b.error) os << "error: '" << a.error << "' / '" << b.error << "'\n";
    if (a.out != b.out) {
        // The four-iterator mismatch handles different lengths. When one output is a prefix of the
        // other, the reported index is the shorter output's size.
        const auto diff = std::mismatch(a.out.begin(), a.out.end(), b.out.begin(), b.out.end());
        os << "output: " << a.out.size() << " / " << b.out.size() << " bytes, first difference at "
           << (diff.first - a.out.begin()) << "\n";
    }
    // When both runs failed the same write, returned, checksum, progress and source position are
    // skipped. The error and the output are still compared.
    const bool writeFailed = a.error.find("WriteError") != std::string::npos && a.error == b.error;
    if (!writeFailed) {
        if (a.returned != b.returned) os << "returned: " << a.returned << " / " << b.returned << "\n";
        if (a.checksum != b.checksum) os << "checksum: " << a.checksum << " / " << b.checksum << "\n";
        if (a.progress != b.progress) os << "progress: " << Show(a.progress) << " / " << Show(b.progress) << "\n";
        if (a.sourcePosition != b.sourcePosition)
            os << "source left at: " << a.sourcePosition << " / " << b.sourcePosition << "\n";
    }
    return os.str();
}

}  // namespace kelp::test
