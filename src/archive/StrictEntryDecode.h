// Decoding one entry as an archiver that meets untrusted input must: the entry is
// whole only when its coded data is used exactly, yields exactly its size and
// passes its checksum and key. Anything else raises DamagedEntryError with the reason;
// decoding stops as soon as the data is used up or the output outgrows the size.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "archive/Format.h"
#include "archive/codec/CodecState.h"
#include "base/Exception.h"
#include "base/Stream.h"

namespace kelp {

KELP_EXCEPTION(DamagedEntryError);

// Why an entry with these header fields cannot be decoded at all, or empty.
std::string UndecodableReason(const EntryHeader& e);

// Decodes the entry whose data the archive stream stands at into `dest`. Raises
// DamagedEntryError, EInvalidKey (locked, no or a wrong key) or the error of a failed
// write to `dest` (EWriteError carrying the system's reason). `onRead` hears the data
// bytes read so far.
void DecodeEntryStrict(TCodecState& codec, Stream& archive, const EntryHeader& e, int32_t key, Stream& dest,
                       const std::function<void(int64_t)>& onRead = nullptr);

}  // namespace kelp
