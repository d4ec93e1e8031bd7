# Read after the platform files, which would have find_library (and so
# pkg-config's imported targets) take an import library such as libz.dll.a
# over the static libz.a: a program would then need a DLL beside it. Only
# static libraries are found; the system's import libraries (libkernel32.a
# and the others) end in .a too.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
