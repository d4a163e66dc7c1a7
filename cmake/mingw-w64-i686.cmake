# Cross-compiles for 32-bit Windows with MinGW-w64; tests run under Wine's
# 32-bit half.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Without SSE2 the compiler does arithmetic in the x87 unit's 80 bits and
# rounds twice, so the same "AppCommPort" text could read as a different
# number here than in the 64-bit program. Every processor Windows 8 and later
# runs on has SSE2, as has every one since the Pentium 4.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
