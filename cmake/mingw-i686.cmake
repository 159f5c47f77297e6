# Cross-compiling the Windows programs: 32-bit, mingw-w64, run under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELP_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
# Every Windows since 8 requires SSE2, so the programs use it: vector code paths and
# SSE arithmetic. The stack is realigned where a function needs 16 bytes, since
# Windows calls back into us with only 4-byte alignment.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
