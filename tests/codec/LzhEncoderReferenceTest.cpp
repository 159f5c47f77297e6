// The LZH encoder against a plain model of the same method: the textbook binary
// search trees (one per root, compared byte by byte, no cached prefix lengths, no
// packed nodes), the adaptive Huffman model walked one node at a time and a bit
// writer of single fields. The encoder's tree layout and search shortcuts must
// leave its stream byte for byte what this model writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/codec/LzhModel.h"
#include "archive/codec/MethodRoutines.h"
#include "support/CodecHarness.h"

namespace kelp {
namespace {

using test::Bytes;
using namespace lzh;

class ReferenceLzh {
public:
    explicit ReferenceLzh(const Bytes& plain) : in_(plain) {}

    Bytes Encode() {
        model_.StartModel();
        std::fill(ring_.begin(), ring_.begin() + kStartPos, ' ');
        int s = 0;
        int r = kStartPos;
        int len = 0;
        while (len < kMaxMatch && next_ < in_.size()) ring_[r + len++] = in_[next_++];
        if (len == 0) return {};
        for (int i = 1; i <= kMaxMatch; ++i) Insert(r - i);
        Insert(r);
        while (len > 0) {
            if (matchLength_ > len) matchLength_ = len;
            if (matchLength_ <= 2) {
                matchLength_ = 1;
                PutSymbol(ring_[r]);
            } else {
                PutSymbol(matchLength_ + 253);
                const unsigned d = static_cast<unsigned>(matchDistance_ - 1);
                bits_.Put(kDistance.Code[d >> 6] >> (8 - kDistance.CodeLen[d >> 6]), kDistance.CodeLen[d >> 6]);
                bits_.Put(d & 63, 6);
            }
            const int m = matchLength_;
            for (int i = 0; i < m; ++i) {
                Delete(s);
                const bool more = next_ < in_.size();
                if (more) {
                    ring_[s] = in_[next_++];
                    if (s < kMaxMatch - 1) ring_[s + kRingSize] = ring_[s];
                }
                s = (s + 1) % kRingSize;
                r = (r + 1) % kRingSize;
                if (more || --len > 0) Insert(r);
            }
        }
        return bits_.Finish();
    }

private:
    static constexpr int kNil = kRingSize;  // no node; the roots follow it
    static constexpr int kTreeSlots = kRingSize + 1 + 4096;  // nodes, kNil, roots

    static int Root(const uint8_t* key) {
        const unsigned x = key[1] ^ key[2];
        return kNil + 1 + key[0] + 256 * static_cast<int>((x ^ (x >> 4)) & 15);
    }

    void Insert(int r) {
        const uint8_t* key = &ring_[r];
        left_[r] = right_[r] = kNil;
        int bestLength = 0;
        int bestDistance = 0;
        int p = Root(key);
        int cmp = 1;
        int i = 0;
        for (;;) {
            std::vector<int>& side = cmp >= 0 ? right_ : left_;
            if (side[p] == kNil) {
                side[p] = r;
                up_[r] = p;
                break;
            }
            p = side[p];
            for (i = 1; i < kMaxMatch; ++i)
                if ((cmp = key[i] - ring_[p + i]) != 0) break;
            const int distance = (r - p + kRingSize) % kRingSize;
            if (i > bestLength || (i == bestLength && distance < bestDistance)) {
                bestLength = i;
                bestDistance = distance;
            }
            if (i == kMaxMatch) {
                // The same 60 bytes: the new string takes the old one's place.
                up_[r] = up_[p];
                left_[r] = left_[p];
                right_[r] = right_[p];
                up_[left_[p]] = r;
                up_[right_[p]] = r;
                Relink(up_[p], p, r);
                up_[p] = kNil;
                break;
            }
        }
        matchLength_ = bestLength >= kMinMatch ? bestLength : 0;
        if (matchLength_ > 0) matchDistance_ = bestDistance;
    }

    void Delete(int p) {
        if (up_[p] == kNil) return;
        int q;
        if (right_[p] == kNil) {
            q = left_[p];
        } else if (left_[p] == kNil) {
            q = right_[p];
        } else {
            // The largest string below on the left takes p's place.
            q = left_[p];
            if (right_[q] != kNil) {
                while (right_[q] != kNil) q = right_[q];
                right_[up_[q]] = left_[q];
                up_[left_[q]] = up_[q];
                left_[q] = left_[p];
                up_[left_[p]] = q;
            }
            right_[q] = right_[p];
            up_[right_[p]] = q;
        }
        up_[q] = up_[p];
        Relink(up_[p], p, q);
        up_[p] = kNil;
    }

    void Relink(int parent, int oldChild, int newChild) {
        if (right_[parent] == oldChild)
            right_[parent] = newChild;
        else
            left_[parent] = newChild;
    }

    void PutSymbol(int c) {
        std::vector<int> path;  // from the leaf up; odd slots are 1-children
        for (int k = model_.Up[kNodes + c]; k != kRoot; k = model_.Up[k]) path.push_back(k & 1);
        for (auto it = path.rbegin(); it != path.rend(); ++it) bits_.Put(static_cast<uint32_t>(*it), 1);
        model_.UpdateModel(c);
    }

    const Bytes& in_;
    size_t next_ = 0;
    std::vector<uint8_t> ring_ = std::vector<uint8_t>(kRingSize + kMaxMatch, 0);
    std::vector<int> left_ = std::vector<int>(kTreeSlots, kNil);
    std::vector<int> right_ = std::vector<int>(kTreeSlots, kNil);
    std::vector<int> up_ = std::vector<int>(kTreeSlots, kNil);
    Model model_;
    test::BitWriter bits_;
    int matchLength_ = 0;
    int matchDistance_ = 0;
};

Bytes ReadPrefix(const std::string& path, size_t n) {
    std::ifstream f(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() > n) b.resize(n);
    return b;
}

struct Input {
    const char* name;
    Bytes (*make)();
};

void PrintTo(const Input& in, std::ostream* os) { *os << in.name; }

const Input kInputs[] = {
    // This test program's own machine code and data: a real executable.
    {"OwnExecutable", [] { return ReadPrefix("/proc/self/exe", 400000); }},
    {"Text", [] { return test::SampleText(300000); }},
    {"Code", [] { return test::SampleCode(300000); }},
    {"Runs", [] { return test::SampleRuns(100000); }},
    {"Random", [] { return test::SampleRandom(30000, 7); }},
    // Long stretches of one byte, then text: nodes equal in all 60 bytes replace each other.
    {"ZerosThenText",
     [] {
         Bytes b(20000, 0);
         const Bytes t = test::SampleText(30000);
         b.insert(b.end(), t.begin(), t.end());
         b.insert(b.end(), 9000, 0);
         return b;
     }},
    {"Short", [] { return test::SampleCode(61); }},
};

class LzhEncoderReference : public ::testing::TestWithParam<Input> {};

TEST_P(LzhEncoderReference, WritesTheSameBytesAsThePlainModel) {
    const Bytes plain = GetParam().make();
    ASSERT_FALSE(plain.empty());
    const Bytes expected = ReferenceLzh(plain).Encode();
    const Bytes actual = test::CompressUnbounded(kMethodLzh, plain);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Inputs, LzhEncoderReference, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp
