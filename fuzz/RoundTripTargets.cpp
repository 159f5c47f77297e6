// Round-trip targets: compress arbitrary bytes (with or without a key), expand the
// result and compare; the budget rule, the checksums, the count handed back and the
// end position are checked on the way. LZH: both match searches give the same bytes.
#include "archive/Format.h"
#include "archive/codec/LzhEncoder.h"
#include "archive/codec/MethodRoutines.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Targets.h"
#include "support/CodecHarness.h"
#include "support/DecodeRun.h"
#include "support/ReferenceDecoders.h"

namespace kelp::fuzz {

namespace {

using test::Bytes;

// Input layout: the first byte holds flags; when bit 0 is set a word follows and becomes the key,
// else the key is 0 and the plain text starts right after the flag byte. The rest of the input is
// the plain text.
void RoundTrip(uint8_t method, CodecRoutine reference, const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    const int32_t key = (flags & 1) ? static_cast<int32_t>(in.Word()) : 0;
    const Bytes plain = in.Rest();
    const uint32_t plainSum = ByteSum(plain.data(), plain.size());
    const auto plainSize = static_cast<int32_t>(plain.size());

    // The unbounded output is the reference that the budgeted run and the decode are both checked
    // against.
    const Bytes unbounded = test::CompressUnbounded(method, plain, key);
    // For LZH, the FullCompare search must produce exactly the same bytes as the default search.
    if (method == kMethodLzh) {
        const Bytes full = test::CompressUnbounded(
            [](TCodecState& st, int32_t) { CompressLzhWith(st, LzhSearch::FullCompare); }, plain, key);
        Require(full == unbounded, "the LZH encoder's two match searches give different bytes");
    }
    // Through the codec run, whose budget is the plain size.
    TCodecState st;
    MemoryStream src(plain), dst;
    // With a budget of the plain size, a run that succeeds must reproduce the unbounded bytes,
    // count and checksum. Refusing with EUnableToCompress is allowed only when the unbounded
    // output is longer than the plain text.
    try {
        const CodecResult r = RunCodec(st, RoutineFor<CodecDirection::Compress>(method),
                                       {.Direction = CodecDirection::Compress,
                                        .Dest = dst,
                                        .Source = src,
                                        .SourceSize = plainSize,
                                        .Key = key});
        Require(dst.Bytes() == unbounded, "the budget changed the coded bytes");
        Require(r.Count == static_cast<int32_t>(unbounded.size()), "the count handed back is not the bytes written");
        Require(r.Checksum == plainSum, "compressing checksum is not the plain sum");
    } catch (const EUnableToCompress&) {
        Require(unbounded.size() > plain.size(), "refused to compress although the output fits");
    }

    // Decoding always uses the unbounded output, even when the budgeted run refused, so expansion
    // is checked for every input.
    test::DecodeSetup s;
    s.data = unbounded;
    s.sourceSize = static_cast<int32_t>(unbounded.size());
    s.destSize = plainSize;
    s.key = key;
    // A key of 0 means the stream is not scrambled, matching the flag bit left clear.
    s.scrambled = key != 0;
    const auto back = test::RunDecode(RoutineFor<CodecDirection::Expand>(method), s);
    Require(back.error.empty(), "expanding failed: " + back.error);
    Require(back.out == plain, "the round trip changed the bytes");
    Require(back.checksum == plainSum, "expanding checksum is not the plain sum");
    // The count handed back is the plain size plus one, added in unsigned form. For example, 10
    // plain bytes give 11.
    Require(back.returned == static_cast<int32_t>(static_cast<uint32_t>(plainSize) + 1), "count handed back");
    // The decoder must consume exactly the coded bytes, no fewer and no more.
    Require(back.sourcePosition == s.sourceSize, "a well-formed stream did not end at its last byte");
    Require(back.progress.size() >= 2 && back.progress.back() == 100, "closing progress is not 100");
    // Only the LZH and LH5 targets pass a reference. An empty difference means both decoders
    // agreed on bytes, checksum, count and errors.
    if (reference) {
        const std::string diff = test::Difference(back, test::RunDecode(reference, s));
        Require(diff.empty(), "differs from the reference decoder:\n" + diff);
    }
}

}  // namespace

void RoundTripStoredTarget(const uint8_t* data, size_t size) { RoundTrip(kMethodNone, nullptr, data, size); }
void RoundTripRleTarget(const uint8_t* data, size_t size) { RoundTrip(kMethodRle, nullptr, data, size); }
void RoundTripLzhTarget(const uint8_t* data, size_t size) {
    RoundTrip(kMethodLzh, test::ReferenceExpandLzh, data, size);
}
void RoundTripLh5Target(const uint8_t* data, size_t size) {
    RoundTrip(kMethodLh5, test::ReferenceExpandLh5, data, size);
}

}  // namespace kelp::fuzz
