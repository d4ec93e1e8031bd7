# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, which std::thread needs). Programs are linked with -static, so that
# they carry the C++ run time and winpthreads and need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries and headers come from the MinGW tree (zlib from libz-mingw-w64-dev)
# and from the prefixes in SPRITEDEMO_WINDOWS_LIBS, which scripts/windows.sh
# builds the other libraries into; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${SPRITEDEMO_WINDOWS_LIBS})
# A check's test project reads this file again, in the same process.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SPRITEDEMO_WINDOWS_LIBS)
# pkg-config reads the same trees and none of the build machine's, and gives
# what a static link needs (a library's own libraries, SPNG_STATIC).
list(TRANSFORM CMAKE_FIND_ROOT_PATH APPEND /lib/pkgconfig OUTPUT_VARIABLE pkg_config_dirs)
string(JOIN : pkg_config_libdir ${pkg_config_dirs})
set(ENV{PKG_CONFIG_LIBDIR} ${pkg_config_libdir})
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments to supply to pkg-config")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-static-libraries.cmake)
set(ZLIB_USE_STATIC_LIBS ON)
