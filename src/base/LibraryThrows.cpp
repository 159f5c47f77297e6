// The standard library's error paths (a string past its maximum length, an
// out-of-range index, a failed allocation, ...), defined here for every
// Windows program. The library's own versions live in one unit that builds
// the std::logic_error family, and with it a second, copy-on-write string
// implementation and std::random_device: about 80 KB that only these
// never-taken paths would use. The allocation failures still throw their
// standard types; the others throw our Exception with the library's message,
// which every handler of ours catches as a std::exception.
//
// All fifteen are defined so that the library's unit is never linked: one
// definition missing here would bring it in and fail the link on duplicates.
#include <exception>
#include <new>
#include <typeinfo>

#include "base/Exception.h"

namespace {
[[noreturn]] void Fail(const char* what) { throw kelp::Exception(what ? what : "Internal error"); }
}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_logic_error(const char* what) { Fail(what); }
void __throw_domain_error(const char* what) { Fail(what); }
void __throw_invalid_argument(const char* what) { Fail(what); }
void __throw_length_error(const char* what) { Fail(what); }
void __throw_out_of_range(const char* what) { Fail(what); }
// The format's %-fields are left unexpanded: the text still names the operation.
void __throw_out_of_range_fmt(const char* format, ...) { Fail(format); }
void __throw_runtime_error(const char* what) { Fail(what); }
void __throw_range_error(const char* what) { Fail(what); }
void __throw_overflow_error(const char* what) { Fail(what); }
void __throw_underflow_error(const char* what) { Fail(what); }

}  // namespace std
