# The Windows build, made on Linux with Debian's mingw-w64 cross compiler
# (g++-mingw-w64-x86-64-posix: the C++ threads of the posix flavour) and run
# under Wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# make windows does this. The program and the tests are linked statically,
# each one .exe that needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kelto_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kelto_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kelto_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kelto_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kelto_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The file a Windows user gets carries no debugging information (DWARF,
# which Windows' own debuggers do not read), except in a Debug build.
foreach(type RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_EXE_LINKER_FLAGS_${type}_INIT "-s")
endforeach()

# ctest and the test discovery run the programs through Wine (wine64 where
# Debian's wine package has not made the wine command), in a Wine prefix of
# the build's own, build-windows/wine, which make windows makes once. Wine
# then says nothing of its own and offers no downloads of its add-ons.
find_program(KELTO_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KELTO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
      ${KELTO_WINE})
endif()
