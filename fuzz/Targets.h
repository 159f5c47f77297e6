// The bodies of the fuzz targets: each takes one input, runs the code under test and
// raises FuzzFailure when a property it checks does not hold. A libFuzzer entry point
// calls one of them; the regression test replays stored inputs through all of them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kelp::fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

// Arbitrary bytes as an archive: listing.
void ListTarget(const uint8_t* data, size_t size);
// Arbitrary bytes as an archive: the component's whole expansion walk onto a memory
// disk, with events that rename, skip, stop and cancel.
void ExpandTarget(const uint8_t* data, size_t size);
// Arbitrary bytes through zarc's strict walk: its scan, then each sound entry decoded strictly.
void ZarcWalkTarget(const uint8_t* data, size_t size);
// One decoder over arbitrary bytes, any size; LZH and LH5 also held to the reference decoders.
void DecodeStoredTarget(const uint8_t* data, size_t size);
void DecodeRleTarget(const uint8_t* data, size_t size);
void DecodeLzhTarget(const uint8_t* data, size_t size);
void DecodeLh5Target(const uint8_t* data, size_t size);
// Compress, expand, compare; LZH also compares its encoder's two match searches.
void RoundTripStoredTarget(const uint8_t* data, size_t size);
void RoundTripRleTarget(const uint8_t* data, size_t size);
void RoundTripLzhTarget(const uint8_t* data, size_t size);
void RoundTripLh5Target(const uint8_t* data, size_t size);

struct NamedTarget {
    const char* name;  // also the name of its libFuzzer program (fuzz_NAME) and of its corpus folders
    Target run;
};
inline constexpr NamedTarget kTargets[] = {
    {"list", ListTarget},
    {"expand", ExpandTarget},
    {"zarc_walk", ZarcWalkTarget},
    {"decode_non", DecodeStoredTarget},
    {"decode_rle", DecodeRleTarget},
    {"decode_lzh", DecodeLzhTarget},
    {"decode_lh5", DecodeLh5Target},
    {"roundtrip_non", RoundTripStoredTarget},
    {"roundtrip_rle", RoundTripRleTarget},
    {"roundtrip_lzh", RoundTripLzhTarget},
    {"roundtrip_lh5", RoundTripLh5Target},
};

}  // namespace kelp::fuzz
