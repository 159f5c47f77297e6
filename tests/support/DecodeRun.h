// One expansion through the codec run with everything visible from outside recorded,
// so that a decoder can be held to a reference decoder on the same input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/codec/CodecRun.h"

namespace kelp::test {

using Bytes = std::vector<uint8_t>;

struct DecodeSetup {
    Bytes data;              // the entry's stored bytes; the stream goes on with others after them
    int32_t sourceSize = 0;  // may claim more than data holds (a cut archive) or less
    int32_t destSize = 0;
    int32_t key = 0;
    bool scrambled = false;
    int cancelAtCall = -1;   // the progress call (0 = the first) that answers -1
    int64_t sinkRoom = -1;   // bytes the destination takes before a write fails; -1: no limit
    bool streamEndsWithData = false;  // no other bytes follow: a read past the data gets nothing
};

struct DecodeOutcome {
    int32_t returned = 0;
    uint32_t checksum = 0;
    bool cancelled = false;  // before anything started
    Bytes out;
    std::vector<int32_t> progress;
    int64_t sourcePosition = 0;  // from the entry's first byte
    std::string error;           // class and message of an exception, empty when none
};

DecodeOutcome RunDecode(CodecRoutine routine, const DecodeSetup& setup);

// The first difference between two outcomes, empty when there is none. When both
// runs ended in a failed write, only the bytes written are compared: a decoder may
// hand its output over in larger runs than the byte sink.
std::string Difference(const DecodeOutcome& a, const DecodeOutcome& b);

}  // namespace kelp::test
