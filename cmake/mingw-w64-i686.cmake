# Cross-compiling for 32-bit Windows with Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# SSE2 for the wide pixel routines, as on x86-64 (the movie control needs a
# processor with SSE2 as well), and for every float and double: the x87
# unit's wider registers would round a float scale otherwise than x86-64
# does, and a stretched picture would land a pixel apart. Windows guarantees
# a 32-bit program's stack only 4-byte alignment at a callback, so functions
# that keep SSE values on the stack align it themselves.
set(CMAKE_C_FLAGS_INIT   "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
