// Decoder targets: one method over arbitrary bytes with any output size (negative and
// beyond 2^31 - 1 included), any key, a cancel at any progress call, a size that claims
// more or less than the data. LZH and LH5 must match the reference decoders in every
// visible effect; every decoder must stay inside its entry's data.
#include <typeinfo>

#include "archive/Format.h"
#include "archive/codec/MethodRoutines.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Targets.h"
#include "support/DecodeRun.h"
#include "support/ReferenceDecoders.h"

namespace kelp::fuzz {

namespace {

// A small disk ends long runs: the decoder still sees the real size.
constexpr int64_t kSinkRoom = 8 * kCodecChunk;

void Decode(uint8_t method, CodecRoutine reference, const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    test::DecodeSetup s;
    s.destSize = in.Size();
    const uint8_t flags = in.Byte();
    if (flags & 1) {
        s.key = static_cast<int32_t>(in.Word());
        s.scrambled = (flags & 2) != 0;
    }
    s.cancelAtCall = (flags & 4) ? flags >> 4 : -1;
    const bool claims = (flags & 8) != 0;  // a size of its own; the stream ends with the data
    const int32_t claimed = claims ? in.Size() : 0;
    s.data = in.Rest();
    s.sourceSize = claims ? claimed : static_cast<int32_t>(s.data.size());
    s.streamEndsWithData = claims;
    s.sinkRoom = kSinkRoom;

    const auto fast = test::RunDecode(RoutineFor<CodecDirection::Expand>(method), s);
    Require(fast.sourcePosition >= 0 && fast.sourcePosition <= std::max<int64_t>(0, s.sourceSize),
            "the decoder read outside its entry's data");
    Require(static_cast<int64_t>(fast.out.size()) <= kSinkRoom, "more output than the sink took");
    const bool badTable = fast.error.find("ELZHBadDecodeTable") != std::string::npos;
    const bool sinkFull = fast.error.find("EWriteError") != std::string::npos;
    Require(fast.error.empty() || sinkFull || (badTable && method == kMethodLh5), "unexpected error: " + fast.error);
    if (fast.error.empty() && s.cancelAtCall != 0) {
        Require(fast.returned == static_cast<int32_t>(static_cast<uint32_t>(fast.out.size()) + 1),
                "the count handed back is not the bytes written plus one");
        Require(fast.checksum == ByteSum(fast.out.data(), fast.out.size()), "checksum is not the output's sum");
        if ((method == kMethodLzh || method == kMethodLh5) && s.destSize > 0) {
            Require(fast.out.size() >= static_cast<size_t>(s.destSize) && fast.out.size() < s.destSize + 256u,
                    "output size does not follow the entry's size");
        }
    }
    if (reference) {
        const auto ref = test::RunDecode(reference, s);
        const std::string diff = test::Difference(fast, ref);
        Require(diff.empty(), "differs from the reference decoder:\n" + diff);
    }
}

}  // namespace

void DecodeStoredTarget(const uint8_t* data, size_t size) { Decode(kMethodNone, nullptr, data, size); }
void DecodeRleTarget(const uint8_t* data, size_t size) { Decode(kMethodRle, nullptr, data, size); }
void DecodeLzhTarget(const uint8_t* data, size_t size) { Decode(kMethodLzh, test::ReferenceExpandLzh, data, size); }
void DecodeLh5Target(const uint8_t* data, size_t size) { Decode(kMethodLh5, test::ReferenceExpandLh5, data, size); }

}  // namespace kelp::fuzz
