/*
 * Two straightforward decoders that serve as references. Each takes source bytes one at a time
 * from the codec state and writes every output byte with PutTargetByte. PlainLzh decodes symbols
 * by walking the adaptive LzhModel tree one bit at a time, over a ring buffer. PlainLh5 reads
 * three code-length tables at the start of each block and decodes through lookup tables built by
 * lh5::BuildTable, over a window. The public functions return at once when destSize is 0;
 * otherwise they run a heap-allocated decoder until at least destSize bytes are out.
 */
#include "support/ReferenceDecoders.h"

#include <cstring>
#include <memory>

#include "archive/codec/Lh5Table.h"
#include "archive/codec/LzhModel.h"

namespace kelp::test {

namespace {

struct PlainLzh {
    TCodecState& st;
    lzh::Model model;
    uint8_t ring[lzh::kRingSize];
    uint16_t getBuffer = 0;  // pending bits, left-aligned
    unsigned getCount = 0;

    explicit PlainLzh(TCodecState& s) : st(s) {}

    // Takes a byte only when 8 or fewer bits are pending and places it just below them. For
    // example, with 3 pending bits the byte is shifted left by 5 and the count becomes 11. A byte
    // taken after the input ended counts as 0.
    void BeforeRead() {
        if (getCount > 8) return;
        uint8_t b = st.GetSourceByte();
        if (st.InputEnded) b = 0;
        getBuffer = static_cast<uint16_t>(getBuffer | (b << (8 - getCount)));
        getCount += 8;
    }
    // After BeforeRead at least 9 bits are pending, so reads of up to 9 bits are always covered.
    unsigned ReadBits(unsigned n) {
        BeforeRead();
        const unsigned v = getBuffer >> (16 - n);
        getBuffer = static_cast<uint16_t>(getBuffer << n);
        getCount -= n;
        return v;
    }
    // Down[n + bit] picks a child. Values from kNodes up are leaves, and the symbol is n - kNodes.
    // The model is updated after every symbol, so the frequencies evolve identically to the
    // encoder's.
    int DecodeSymbol() {
        int n = model.Down[lzh::kRoot];
        while (n < lzh::kNodes) n = model.Down[n + static_cast<int>(ReadBits(1))];
        const int symbol = n - lzh::kNodes;
        model.UpdateModel(symbol);
        return symbol;
    }
    // The first 8 bits index both tables, which give a total length m and the bits above the low
    // 6. Then m - 2 more bits are read. The low 6 bits are the tail of b followed by the extra
    // bits. For example, with m = 3 the low 6 bits are ((b << 1) | e) & 0x3F.
    unsigned DecodeDistance() {
        const unsigned b = ReadBits(8);
        const unsigned m = lzh::kDistance.PrefixToLen[b];
        const unsigned e = ReadBits(m - 2);
        return lzh::kDistance.PrefixToUpper[b] * 64u + (((b << (m - 2)) | e) & 0x3F);
    }
    void Run(int32_t destSize) {
        model.StartModel();
        // The first kStartPos ring bytes are spaces and the rest zeros. Writing starts at
        // kStartPos.
        std::memset(ring, 0x20, lzh::kStartPos);
        std::memset(ring + lzh::kStartPos, 0, lzh::kRingSize - lzh::kStartPos);
        unsigned r = lzh::kStartPos;
        int64_t produced = 0;
        while (produced < destSize) {
            const int c = DecodeSymbol();
            if (c < 256) {
                st.PutTargetByte(static_cast<uint8_t>(c));
                ring[r] = static_cast<uint8_t>(c);
                r = (r + 1) % lzh::kRingSize;
                ++produced;
                continue;
            }
            const unsigned d = DecodeDistance();
            // A distance of 0 starts the copy at the byte written last.
            const unsigned s = (r - d - 1) % lzh::kRingSize;
            // Symbol 256 gives length 3.
            const int len = c - 253;
            for (int k = 0; k < len; ++k) {
                // Each copied byte is stored in the ring before the next one is read, so a match
                // may overlap its own output. For example, distance 0 with length 5 repeats the
                // last byte five times.
                const uint8_t b = ring[(s + k) % lzh::kRingSize];
                st.PutTargetByte(b);
                ring[r] = b;
                r = (r + 1) % lzh::kRingSize;
                ++produced;
            }
        }
    }
};

struct PlainLh5 {
    TCodecState& st;
    // subBitBuf holds the unused low bits of the byte taken last, and bitCount says how many there
    // are.
    uint32_t bitBuf = 0;  // the next 16 bits
    uint32_t subBitBuf = 0;
    unsigned bitCount = 0;
    uint32_t blockSize = 0;
    lh5::TreeNodes nodes;
    uint8_t codeLen[lh5::kNC + 1];
    uint8_t ptLen[lh5::kPtLenSize];
    uint16_t codeTable[1 << lh5::kCTableBits];
    uint16_t ptTable[1 << lh5::kPtTableBits];
    uint8_t window[lh5::kDictSize];

    explicit PlainLh5(TCodecState& s) : st(s) {}

    [[noreturn]] static void Bad() { throw ELZHBadDecodeTable(kBadDecodeTableMessage); }

    // Shifts n bits out of bitBuf and refills from subBitBuf, taking new bytes as needed. For
    // example, with bitCount 3 and n = 5, the 3 held bits enter, a new byte is taken, its top 2
    // bits enter, and 6 remain held.
    void FillBits(unsigned n) {
        bitBuf <<= n;
        while (n > bitCount) {
            n -= bitCount;
            bitBuf |= subBitBuf << n;
            // Once the source has reported its end it is not asked again.
            subBitBuf = st.InputEnded ? 0 : st.GetSourceByte();
            bitCount = 8;
        }
        bitCount -= n;
        bitBuf = (bitBuf | (subBitBuf >> bitCount)) & 0xFFFF;
        subBitBuf &= (1u << bitCount) - 1;
    }
    // Returns the top n bits before shifting them out. GetBits(0) returns 0.
    unsigned GetBits(unsigned n) {
        const unsigned v = bitBuf >> (16 - n);
        FillBits(n);
        return v;
    }

    // A zero count means one symbol for everything. That value must be below count; every length
    // is set to 0 and every table slot to the value, so each lookup yields it using no bits.
    // Otherwise the top 3 bits give a length of 0 to 6, and 7 grows by one for each following 1
    // bit, up to 16. This uses 3 bits below 7 and c - 3 bits otherwise, which counts the
    // terminating 0. After `special` lengths, a 2-bit count of zeros follows; -1 never triggers
    // it.
    void ReadPtLen(int count, unsigned fieldBits, int special) {
        const int n = static_cast<int>(GetBits(fieldBits));
        if (n == 0) {
            const unsigned v = GetBits(fieldBits);
            if (static_cast<int>(v) >= count) Bad();
            std::memset(ptLen, 0, count);
            for (auto& e : ptTable) e = static_cast<uint16_t>(v);
            return;
        }
        int i = 0;
        while (i < n) {
            unsigned c = bitBuf >> 13;
            if (c == 7) {
                for (unsigned mask = 1u << 12; mask & bitBuf; mask >>= 1) ++c;
                if (c > 16) Bad();
            }
            FillBits(c < 7 ? 3 : c - 3);
            ptLen[i++] = static_cast<uint8_t>(c);
            if (i == special) {
                for (unsigned z = GetBits(2); z > 0; --z) ptLen[i++] = 0;
            }
        }
        while (i < count) ptLen[i++] = 0;
        lh5::BuildTable(count, ptLen, lh5::kPtTableBits, ptTable, nodes);
    }

    // Each length is looked up in the pt table on the top 8 bits, then by the tree on bits 7 down
    // to 0. Symbol 0 is one zero length, 1 is 3 to 18 zeros, and 2 is 20 to 531 zeros. Any other
    // symbol c is a length of c - 2.
    void ReadCodeLen() {
        const int n = static_cast<int>(GetBits(lh5::kCBits));
        if (n == 0) {
            const unsigned v = GetBits(lh5::kCBits);
            if (static_cast<int>(v) >= lh5::kNC) Bad();
            std::memset(codeLen, 0, lh5::kNC);
            for (auto& e : codeTable) e = static_cast<uint16_t>(v);
            return;
        }
        if (n > lh5::kNC) Bad();
        int i = 0;
        while (i < n) {
            unsigned c = ptTable[bitBuf >> 8];
            for (unsigned mask = 1u << 7; c >= static_cast<unsigned>(lh5::kNT); mask >>= 1)
                c = (bitBuf & mask) ? nodes.Right[c] : nodes.Left[c];
            FillBits(ptLen[c]);
            if (c <= 2) {
                const int run = c == 0 ? 1 : c == 1 ? static_cast<int>(GetBits(4)) + 3 : static_cast<int>(GetBits(9)) + 20;
                if (i + run > lh5::kNC) Bad();
                for (int k = 0; k < run; ++k) codeLen[i++] = 0;
            } else {
                codeLen[i++] = static_cast<uint8_t>(c - 2);
            }
        }
        while (i < lh5::kNC) codeLen[i++] = 0;
        lh5::BuildTable(lh5::kNC, codeLen, lh5::kCTableBits, codeTable, nodes);
    }

    // A new block starts with a 16-bit code count, where 0 means 65536. The three tables must be
    // read in this order: ReadCodeLen decodes through the pt table the first call builds, and the
    // last call then overwrites it with position codes.
    unsigned DecodeCode() {
        if (blockSize == 0) {
            blockSize = GetBits(16);
            if (blockSize == 0) blockSize = 0x10000;
            ReadPtLen(lh5::kNT, lh5::kTBits, 3);
            ReadCodeLen();
            ReadPtLen(lh5::kNP, lh5::kPBits, -1);
        }
        --blockSize;
        // bitBuf >> 4 indexes the code table with the top 12 of the 16 bits. Longer codes walk the
        // tree on bits 3 down to 0.
        unsigned j = codeTable[bitBuf >> 4];
        for (unsigned mask = 1u << 3; j >= static_cast<unsigned>(lh5::kNC); mask >>= 1)
            j = (bitBuf & mask) ? nodes.Right[j] : nodes.Left[j];
        FillBits(codeLen[j]);
        return j;
    }

    unsigned DecodePosition() {
        unsigned j = ptTable[bitBuf >> 8];
        for (unsigned mask = 1u << 7; j >= static_cast<unsigned>(lh5::kNP); mask >>= 1)
            j = (bitBuf & mask) ? nodes.Right[j] : nodes.Left[j];
        FillBits(ptLen[j]);
        // Position symbol 0 means 0. Otherwise the result is 2^(j-1) plus j - 1 further bits. For
        // example, j = 4 with the bits 101 gives 8 + 5 = 13.
        return j == 0 ? 0 : (1u << (j - 1)) + GetBits(j - 1);
    }

    void Run(int32_t destSize) {
        // Loads the first 16 bits before any table is read.
        FillBits(16);
        // The window starts as all spaces, and writing starts at position 0.
        std::memset(window, 0x20, sizeof window);
        unsigned r = 0;
        int64_t produced = 0;
        while (produced < destSize) {
            const unsigned c = DecodeCode();
            if (c <= 255) {
                window[r] = static_cast<uint8_t>(c);
                st.PutTargetByte(static_cast<uint8_t>(c));
                r = (r + 1) % lh5::kDictSize;
                ++produced;
                continue;
            }
            const unsigned len = c - 253;
            unsigned s = (r - DecodePosition() - 1) % lh5::kDictSize;
            produced += len;
            for (unsigned k = 0; k < len; ++k) {
                window[r] = window[s];
                st.PutTargetByte(window[r]);
                r = (r + 1) % lh5::kDictSize;
                s = (s + 1) % lh5::kDictSize;
            }
        }
    }
};

}  // namespace

// The decoder's tables and window are member arrays. They are allocated on the heap and freed when
// the call returns or throws.
void ReferenceExpandLzh(TCodecState& st, int32_t destSize) {
    if (destSize == 0) return;
    auto decoder = std::make_unique<PlainLzh>(st);
    decoder->Run(destSize);
}

void ReferenceExpandLh5(TCodecState& st, int32_t destSize) {
    if (destSize == 0) return;
    auto decoder = std::make_unique<PlainLh5>(st);
    decoder->Run(destSize);
}

}  // namespace kelp::test
