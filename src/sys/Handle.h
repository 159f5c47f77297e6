// Owners for raw Win32 handles, each closed by its own function on every way out.
#pragma once
#include <windows.h>

#include <utility>

namespace kelp::sys {

// One handle of the kind Traits describes: its type, its empty value, which
// values are live and how a live one is closed.
template <class Traits>
class Owned {
public:
    using Type = typename Traits::Type;

    Owned() = default;
    explicit Owned(Type h) : h_(h) {}
    ~Owned() { Reset(); }
    Owned(Owned&& other) noexcept : h_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    bool Valid() const { return Traits::Valid(h_); }
    explicit operator bool() const { return Valid(); }
    Type Get() const { return h_; }
    // For calls that hand a new handle back through a pointer; what was held is closed first.
    Type* Out() {
        Reset();
        return &h_;
    }
    // Gives the handle up without closing it (to close it where the result matters).
    Type Release() { return std::exchange(h_, Traits::Empty()); }
    void Reset(Type h = Traits::Empty()) {
        if (Valid()) Traits::Close(h_);
        h_ = h;
    }

private:
    Type h_ = Traits::Empty();
};

// Files, processes, threads: both "no handle" values the API returns count as empty.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static bool Valid(Type h) { return h && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::CloseHandle(h); }
};

// A FindFirstFile search.
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::FindClose(h); }
};

// An opened or created registry key (never one of the predefined roots).
struct RegKeyTraits {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::RegCloseKey(h); }
};

using UniqueHandle = Owned<KernelHandleTraits>;
using FindHandle = Owned<FindHandleTraits>;
using RegKey = Owned<RegKeyTraits>;

}  // namespace kelp::sys
