# What both Windows toolchains share: mingw-w64 with POSIX threads for the
# target KELP_MINGW_TRIPLET names, its libraries and headers only from its root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KELP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELP_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KELP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
