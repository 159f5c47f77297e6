# The Windows programs built for x86_64: only to run the tests on hosts whose
# Wine runs no 32-bit programs. What ships is the i686 build.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELP_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
