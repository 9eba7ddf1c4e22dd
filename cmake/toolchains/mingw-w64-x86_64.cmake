# SPDX-License-Identifier: BSD-2-Clause
# Cross-compiles Windows x86-64 executables with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64) and runs them, in the tests, under Wine (wine64).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(HARVUNE_MINGW_CXX x86_64-w64-mingw32-g++)
if(NOT HARVUNE_MINGW_CXX)
  set(HARVUNE_TOOLCHAIN_MISSING
    "x86_64-w64-mingw32-g++ not found: install Debian's g++-mingw-w64-x86-64")
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_MINGW_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Linked statically, so that Wine needs none of the MinGW runtime DLLs,
# stripped, as no debug package takes their symbols, and with no link time
# in the PE header, so that every build gives the same bytes (strip, run
# afterwards, would write its time there).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s -Wl,--no-insert-timestamp")

# Debian's wine64 package installs /usr/lib/wine/wine64, not a command on
# PATH.  It comes without Wine's preloader, which keeps free the addresses
# that Windows needs before anything else can take them; with address space
# randomisation, now and then a start finds one taken ("failed to map the
# shared user data") and ends with status 1.  So Wine runs under setarch -R,
# without randomisation: the same layout on every start.
# Only the wine64 package's own wine64: the wine package's wine command is
# a front end that needs it.
# Wine's server, which the tests start once for a whole run
# (tests/platforms/windows.py), is the one beside it.
find_program(HARVUNE_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(HARVUNE_SETARCH setarch NO_CMAKE_FIND_ROOT_PATH)
if(HARVUNE_WINE)
  get_filename_component(wine_dir ${HARVUNE_WINE} DIRECTORY)
  find_program(HARVUNE_WINESERVER NAMES wineserver64 wineserver HINTS ${wine_dir}
    NO_CMAKE_FIND_ROOT_PATH)
endif()
if(NOT HARVUNE_WINE)
  # Told once, by the tests, which then fail with the same line.
  set(HARVUNE_EMULATOR_MISSING "wine64 not found: install Debian's wine64")
elseif(NOT HARVUNE_WINESERVER)
  set(HARVUNE_EMULATOR_MISSING "wineserver not found: install Debian's wine64")
elseif(NOT HARVUNE_SETARCH)
  set(HARVUNE_EMULATOR_MISSING "setarch not found: install Debian's util-linux")
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HARVUNE_SETARCH} -R ${HARVUNE_WINE})
endif()
