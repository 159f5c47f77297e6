# GoogleTest for the cross-built Windows tests, compiled from the sources Debian's
# googletest package installs (there is no prebuilt mingw library to link).
find_path(KELP_GTEST_SOURCE_DIR googletest/CMakeLists.txt
          PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH
          DOC "GoogleTest sources for the cross-built tests")
if(NOT KELP_GTEST_SOURCE_DIR)
  message(FATAL_ERROR "GoogleTest sources not found: install googletest (scripts/deps.sh does)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELP_GTEST_SOURCE_DIR}/googletest ${CMAKE_BINARY_DIR}/googletest-win EXCLUDE_FROM_ALL)
