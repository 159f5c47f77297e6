// Reads a fuzz input as a few control fields followed by the payload. Missing bytes
// read as zero, so every input means something.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelp::fuzz {

// A property of the code under test that an input broke.
class FuzzFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& what) {
    if (!holds) throw FuzzFailure(what);
}

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    // Any 32-bit value, small ones as likely as large: a shift count, then the value
    // shifted right by it (arithmetically, so negative values stay negative).
    int32_t Size() {
        const unsigned shift = Byte() & 31;
        return static_cast<int32_t>(Word()) >> shift;
    }
    std::vector<uint8_t> Rest() {
        std::vector<uint8_t> v(p_, end_);
        p_ = end_;
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace kelp::fuzz
