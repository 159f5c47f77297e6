// Every codec in both directions over the corpus; throughput counts plain bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Corpus keeps each file's bytes in a function-local map, so every benchmark of one corpus shares
// a single read. The returned reference stays valid because std::map nodes never move on insert.
// Files are looked up under the KELP_BENCH_CORPUS directory, and a file that cannot be opened
// throws.
const Bytes& Corpus(const std::string& name) {
    static std::map<std::string, Bytes> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::ifstream in(std::string(KELP_BENCH_CORPUS) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("corpus file missing: " + name);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cache.emplace(name, std::move(data)).first->second;
}

// Unbounded output so incompressible input is measured too (the codec run itself
// would stop it at the budget).
Bytes Compress(uint8_t method, const Bytes& plain) {
    kelp::TCodecState st;
    kelp::MemoryStream src(plain), dst;
    // Reserves the plain size plus an eighth plus 64 bytes: an 8000-byte input gets 9064. Output
    // that grows a little past the input then rarely reallocates while being timed.
    dst.Bytes().reserve(plain.size() + plain.size() / 8 + 64);
    kelp::RunCodec(st, kelp::RoutineFor<kelp::CodecDirection::Compress>(method),
                   {.Direction = kelp::CodecDirection::Compress,
                    .Dest = dst,
                    .Source = src,
                    .SourceSize = static_cast<int32_t>(plain.size()),
                    .LimitToInput = false});
    return std::move(dst.Bytes());
}

// Each iteration times the whole Compress call, stream setup included. `coded` keeps only the last
// iteration's size, for the ratio counter.
void BM_Compress(benchmark::State& state, uint8_t method, const char* corpus) {
    const Bytes& plain = Corpus(corpus);
    size_t coded = 0;
    for (auto _ : state) {
        const Bytes out = Compress(method, plain);
        coded = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
    // The ratio is coded size over plain size: 400 coded bytes from 1000 plain bytes gives 0.4.
    state.counters["ratio"] = static_cast<double>(coded) / static_cast<double>(plain.size());
}

void BM_Expand(benchmark::State& state, uint8_t method, const char* corpus) {
    const Bytes& plain = Corpus(corpus);
    // The input is coded once, before the loop, so only expansion is timed.
    const Bytes coded = Compress(method, plain);
    for (auto _ : state) {
        kelp::TCodecState st;
        kelp::MemoryStream src(coded), dst;
        dst.Bytes().reserve(plain.size() + 512);
        kelp::RunCodec(st, kelp::RoutineFor<kelp::CodecDirection::Expand>(method),
                       {.Direction = kelp::CodecDirection::Expand,
                        .Dest = dst,
                        .Source = src,
                        .SourceSize = static_cast<int32_t>(coded.size()),
                        .DestSize = static_cast<int32_t>(plain.size())});
        // A decode that falls short of the plain size marks the benchmark as errored instead of
        // reporting a time for it.
        if (dst.Bytes().size() < plain.size()) state.SkipWithError("short output");
        benchmark::DoNotOptimize(dst.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}

// Registers 4 methods × 3 corpora × 2 directions, 24 benchmarks named like "Expand/LH5/text". The
// corpus name is a string literal, so the pointer bound into each benchmark stays valid.
void RegisterAll() {
    struct M {
        const char* name;
        uint8_t id;
    };
    for (M m : {M{"NON", kelp::kMethodNone}, M{"RLE", kelp::kMethodRle}, M{"LZH", kelp::kMethodLzh},
                M{"LH5", kelp::kMethodLh5}}) {
        for (const char* corpus : {"text", "exe", "random"}) {
            benchmark::RegisterBenchmark((std::string("Compress/") + m.name + "/" + corpus).c_str(), BM_Compress,
                                         m.id, corpus)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("Expand/") + m.name + "/" + corpus).c_str(), BM_Expand, m.id,
                                         corpus)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration comes before RunSpecifiedBenchmarks, which runs only the registered benchmarks
    // that match any filter parsed from argv.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
