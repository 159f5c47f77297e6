// Encoder of the LZH method: binary search trees over a 4096-byte ring (one tree
// per first byte and 4-bit hash of the next two), adaptive Huffman literals and
// lengths, fixed-code distances.
#include "archive/codec/LzhEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "archive/codec/LzhModel.h"
#include "archive/codec/ProcessStream.h"

namespace kelp {

namespace {

using namespace lzh;

constexpr int kNil = kRingSize;            // 4096: no node
constexpr int kFirstRoot = kRingSize + 1;  // 4097..8192: the tree roots
constexpr int kRootCount = 4096;
constexpr int kRingBits = 12;
static_assert(kRingSize == 1 << kRingBits);

template <LzhSearch Search>
struct LzhEncoder {
    TCodecState& st;
    Model model;
    // 4096 ring bytes, then a mirror of the first 59 so a 60-byte compare never wraps.
    // The last 16 bytes let comparisons read two words past a string's 60th byte.
    uint8_t ring[kRingSize + kMaxMatch + 16];
    // A node's links in 8 bytes: its children, the prefix length each child shares
    // with it, and its parent. A step of the search reads the next node and the length
    // it needs to skip comparing from one place. The children sit side by side, so the
    // side is an index rather than a branch. The roots are nodes too, with their tree
    // as left child sharing 1 (its first byte), so that no step asks whether its
    // parent is a root.
    struct Node {
        int16_t Kids[2];
        uint8_t KidSame[2];
        int16_t Parent;
    };
    Node nodes[kFirstRoot + kRootCount];  // kNil's entry takes writes meant for no node
    int matchPosition = 0;
    int matchLength = 0;
    uint16_t putBuffer = 0;
    unsigned putCount = 0;

    explicit LzhEncoder(TCodecState& s) : st(s) {}

    int RootOf(int r) const {
        const unsigned x = ring[r + 1] ^ ring[r + 2];
        const unsigned h = (x ^ (x >> 4)) & 15;
        return kFirstRoot + ring[r] + 256 * static_cast<int>(h);
    }

    void InitTrees() {
        for (auto& node : nodes) node = Node{{kNil, kNil}, {1, 1}, kNil};
    }

    int16_t& Kid(int n, int side) { return nodes[n].Kids[side]; }
    int16_t& Parent(int n) { return nodes[n].Parent; }
    // The side of par on which its child n hangs.
    int SideOf(int par, int n) const { return nodes[par].Kids[1] == n; }
    // First index from `start` at which the strings of node and its parent differ.
    // Any index up to which both are known to agree may serve as the start.
    int SharedPrefix(int start, int par, int node) const {
        if (par >= kNil) return 1;
        return MatchFrom(ring + node, ring + par, start);
    }

    static uint64_t LoadWord(const uint8_t* p) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        return x;
    }
    // Index of the first unequal byte of two words read from memory, or 8.
    static int FirstDifference(uint64_t x, uint64_t y) {
        if constexpr (std::endian::native == std::endian::little)
            return std::countr_zero(x ^ y) >> 3;
        else
            return std::countl_zero(x ^ y) >> 3;
    }
    // A word read from memory as a number whose order is that of its bytes.
    static uint64_t BigEndian(uint64_t x) {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap64(x);
        else
            return x;
    }

    // child and s become child1 and s1 when hi > lo. The side is a coin toss to a
    // branch predictor and the next step waits on it: a conditional move right after
    // the comparison (compilers turn a plain choice into a branch here).
    static void TakeRightIf(uint64_t hi, uint64_t lo, unsigned& child, unsigned& s, unsigned child1,
                            unsigned s1) {
#if defined(__GNUC__) && defined(__x86_64__)
        asm("cmp %[lo], %[hi]\n\tcmova %[c1], %[c]\n\tcmova %[s1], %[s]"
            : [c] "+r"(child), [s] "+r"(s)
            : [hi] "r"(hi), [lo] "r"(lo), [c1] "r"(child1), [s1] "r"(s1)
            : "cc");
#else
        const unsigned mask = 0u - static_cast<unsigned>(hi > lo);
        child ^= (child ^ child1) & mask;
        s ^= (s ^ s1) & mask;
#endif
    }

    // First index from k (below kMaxMatch) at which a and b differ, or kMaxMatch.
    static int MatchFrom(const uint8_t* a, const uint8_t* b, int k) {
        for (;;) {
            uint64_t x, y;
            std::memcpy(&x, a + k, 8);
            std::memcpy(&y, b + k, 8);
            if (x != y) {
                if constexpr (std::endian::native == std::endian::little)
                    k += std::countr_zero(x ^ y) >> 3;
                else
                    k += std::countl_zero(x ^ y) >> 3;
                return k < kMaxMatch ? k : kMaxMatch;
            }
            k += 8;
            if (k >= kMaxMatch) return kMaxMatch;
        }
    }

    // Hangs n (or no node) on par's side `side`, sharing `same` with it.
    void Link(int par, int side, int n, int same) {
        nodes[par].Kids[side] = static_cast<int16_t>(n);
        nodes[par].KidSame[side] = static_cast<uint8_t>(same);
        nodes[n].Parent = static_cast<int16_t>(par);
    }

    // What child, which shared `b` with p (p sharing `a` with its parent), shares with
    // p's parent once it takes p's place. Strings in a tree are sorted, so the shorter
    // of the two holds unless they are equal.
    int AdoptedSame(int newParent, int a, int b, int child) const {
        if (a != b) return a < b ? a : b;
        return SharedPrefix(a, newParent, child);
    }

    // Takes the match InsertString found (matchPosition stays when there is none).
    void SetMatch(int best) {
        if (best < (kMinMatch << kRingBits)) {
            matchLength = 0;
            return;
        }
        matchLength = best >> kRingBits;
        matchPosition = (kRingSize - 1) - (best & (kRingSize - 1));
    }

    void InsertString(int r) {
        Kid(r, 0) = Kid(r, 1) = kNil;
        int best = (kMinMatch << kRingBits) - 1;  // below any match
        unsigned p = static_cast<unsigned>(RootOf(r));
        // The side to go from p: right when hi > lo (the tree hangs left of its root).
        uint64_t hi = 0;
        uint64_t lo = 0;
        unsigned i = 1;
        const uint8_t* key = ring + r;
        for (;;) {
            unsigned child = static_cast<uint16_t>(nodes[p].Kids[0]);
            unsigned s = nodes[p].KidSame[0];
            TakeRightIf(hi, lo, child, s, static_cast<uint16_t>(nodes[p].Kids[1]), nodes[p].KidSame[1]);
            if (child == kNil) {
                const int right = hi > lo;
                nodes[p].Kids[right] = static_cast<int16_t>(r);
                nodes[p].KidSame[right] = static_cast<uint8_t>(i);
                Parent(r) = static_cast<int16_t>(p);
                SetMatch(best);
                return;
            }
            p = child;
            const uint8_t* other = ring + p;
            if (Search == LzhSearch::FullCompare) {
                i = static_cast<unsigned>(MatchFrom(key, other, 1));
                hi = i < kMaxMatch ? key[i] : 0;
                lo = i < kMaxMatch ? other[i] : 0;
            } else {
                // r and p agree with their parent up to i and s, so with each other up
                // to the shorter; unless i == s they differ right there. Sixteen bytes
                // from there settle nearly every step: the first unequal byte gives the
                // length, and the words read big-endian give the side.
                unsigned k = std::min(i, s);
                uint64_t x = LoadWord(key + k);
                uint64_t y = LoadWord(other + k);
                const uint64_t x1 = LoadWord(key + k + 8);
                const uint64_t y1 = LoadWord(other + k + 8);
                const bool first = x != y;
                x = first ? x : x1;
                y = first ? y : y1;
                k = first ? k : k + 8;
                while (x == y) [[unlikely]] {
                    k += 8;
                    if (k >= kMaxMatch) break;
                    x = LoadWord(key + k);
                    y = LoadWord(other + k);
                }
                // Equal words (all 60 bytes agree) count 8 more, past the end.
                i = k + static_cast<unsigned>(FirstDifference(x, y));
                hi = BigEndian(x);
                lo = BigEndian(y);
            }
            // Longest match, the nearest among equals: the largest of length * 4096 +
            // (4095 - distance), a maximum that needs no hard-to-predict branch.
            if (i >= kMaxMatch) {
                best = std::max(best, static_cast<int>(kMaxMatch << kRingBits | ((p - r) & (kRingSize - 1))));
                break;
            }
            best = std::max(best, static_cast<int>(i << kRingBits | ((p - r) & (kRingSize - 1))));
        }
        SetMatch(best);
        // p's string equals r's in all 60 bytes: r takes p's place, and with it the
        // prefix lengths p shares with its parent and its children.
        nodes[r] = nodes[p];
        Parent(Kid(p, 0)) = static_cast<int16_t>(r);
        Parent(Kid(p, 1)) = static_cast<int16_t>(r);
        const int par = Parent(p);
        Kid(par, SideOf(par, p)) = static_cast<int16_t>(r);
        Parent(p) = kNil;
    }

    // Removes p; its predecessor takes its place when it has two children. The
    // prefix lengths that change follow from those known wherever the order of the
    // strings pins them, and are compared only where it does not.
    void DeleteString(int p) {
        const int pp = Parent(p);
        if (pp == kNil) return;
        const int pSide = SideOf(pp, p);
        const int a = nodes[pp].KidSame[pSide];  // p with pp
        const int left = Kid(p, 0);
        const int right = Kid(p, 1);
        if (right == kNil || left == kNil) {
            const int side = right == kNil ? 0 : 1;
            const int q = side ? right : left;
            const int same = q == kNil ? 0 : AdoptedSame(pp, a, nodes[p].KidSame[side], q);
            Link(pp, pSide, q, same);
            Parent(p) = kNil;
            return;
        }
        int q = left;
        int lq;  // prefix length of left and q: the least along the right spine between them
        int b;   // prefix length of q and p
        if (Kid(q, 1) != kNil) {
            lq = kMaxMatch;
            int qp;
            do {
                qp = q;
                const int k = nodes[q].KidSame[1];
                if (k < lq) lq = k;
                q = Kid(q, 1);
            } while (Kid(q, 1) != kNil);
            // left < q < p: p shares with left the shorter of lq and b, so b is known
            // unless the two are equal.
            const int pl = nodes[p].KidSame[0];
            b = lq > pl ? pl : MatchFrom(ring + q, ring + p, pl);
            // q's left subtree takes q's place below qp.
            const int c = Kid(q, 0);
            const int qpq = nodes[qp].KidSame[1];  // q with qp
            const int same = c == kNil ? 0 : AdoptedSame(qp, qpq, nodes[q].KidSame[0], c);
            Link(qp, 1, c, same);
            Link(q, 0, left, lq);
        } else {
            b = nodes[p].KidSame[0];
        }
        // q is next to p in order and pp lies beyond both. Left of pp (a root's tree
        // too), q < p < pp pins q's length with pp to the shorter of a and b; right of
        // it, pp < q < p leaves it open when they are equal.
        const int same = pSide == 0 || a < b ? std::min(a, b) : SharedPrefix(a, pp, q);
        Link(q, 1, right, std::min<int>(b, nodes[p].KidSame[1]));
        Link(pp, pSide, q, same);
        Parent(p) = kNil;
    }

    // Appends the top n bits (1..16) of `bits`.
    void PutCode(unsigned n, uint16_t bits) {
        putBuffer = static_cast<uint16_t>(putBuffer | (bits >> putCount));
        putCount += n;
        if (putCount >= 8) {
            st.PutTargetByte(static_cast<uint8_t>(putBuffer >> 8));
            putCount -= 8;
            if (putCount >= 8) {
                st.PutTargetByte(static_cast<uint8_t>(putBuffer));
                putCount -= 8;
                putBuffer = static_cast<uint16_t>(bits << (n - putCount));
            } else {
                putBuffer = static_cast<uint16_t>(putBuffer << 8);
            }
        }
    }

    void FlushBits() {
        if (putCount > 0) st.PutTargetByte(static_cast<uint8_t>(putBuffer >> 8));
    }

    void EncodeSymbol(int c) {
        int k = model.Up[kNodes + c];
        uint32_t code = 0;
        unsigned n = 0;
        // Walk to the root; odd node indices are 1-children. The slots passed are kept
        // for the update.
        int16_t path[kSymbols];  // the weights keep codes far shorter
        do {
            path[n] = static_cast<int16_t>(k);
            code = (code >> 1) | (static_cast<uint32_t>(k) << 31);
            ++n;
            k = model.Up[k];
        } while (k != kRoot);
        if (n > 16) {
            PutCode(16, static_cast<uint16_t>(code >> 16));
            PutCode(n - 16, static_cast<uint16_t>(code));
        } else {
            PutCode(n, static_cast<uint16_t>(code >> 16));
        }
        model.UpdateAlong(c, path, static_cast<int>(n), 1);
    }

    void EncodeDistance(unsigned d) {
        const unsigned u = d >> 6;
        PutCode(kDistance.CodeLen[u], static_cast<uint16_t>(kDistance.Code[u] << 8));
        PutCode(6, static_cast<uint16_t>((d & 63) << 10));
    }

    void Run() {
        model.StartModel();
        InitTrees();
        std::memset(ring, 0x20, kStartPos);
        // Never filled before the first read, yet short inputs compare against them.
        std::memset(ring + kStartPos, 0, sizeof ring - kStartPos);
        int s = 0;
        int r = kStartPos;
        int len = 0;
        while (len < kMaxMatch) {
            const uint8_t c = st.GetSourceByte();
            if (st.InputEnded) break;
            ring[r + len] = c;
            ++len;
        }
        if (len == 0) return;
        for (int i = 1; i <= kMaxMatch; ++i) InsertString(r - i);
        InsertString(r);
        while (len > 0) {
            if (matchLength > len) matchLength = len;
            if (matchLength <= 2) {
                matchLength = 1;
                EncodeSymbol(ring[r]);
            } else {
                EncodeSymbol(matchLength + 253);
                EncodeDistance(static_cast<unsigned>(matchPosition));
            }
            const int m = matchLength;
            int i = 0;
            for (; i < m; ++i) {
                const uint8_t c = st.GetSourceByte();
                if (st.InputEnded) break;
                DeleteString(s);
                ring[s] = c;
                if (s < kMaxMatch - 1) ring[s + kRingSize] = c;
                s = (s + 1) & (kRingSize - 1);
                r = (r + 1) & (kRingSize - 1);
                InsertString(r);
            }
            for (; i < m; ++i) {
                DeleteString(s);
                s = (s + 1) & (kRingSize - 1);
                r = (r + 1) & (kRingSize - 1);
                if (--len > 0) InsertString(r);
            }
        }
        FlushBits();
    }
};

}  // namespace

void CompressLzhWith(TCodecState& st, LzhSearch search) {
    if (search == LzhSearch::FullCompare)
        std::make_unique<LzhEncoder<LzhSearch::FullCompare>>(st)->Run();
    else
        std::make_unique<LzhEncoder<LzhSearch::CachedPrefix>>(st)->Run();
}

void CompressLzh(TCodecState& st) { CompressLzhWith(st, LzhSearch::CachedPrefix); }

}  // namespace kelp
