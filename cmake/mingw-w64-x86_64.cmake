# Cross-compiles KORIVAN for 64-bit Windows on Debian with MinGW-w64 (posix threads) against a Qt
# built for Windows, with moc, rcc and uic taken from the host's Qt of the same version.
#
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKORIVAN_QT_WINDOWS_PREFIX=<unpacked Qt for Windows>
#
# The prefix may also come from the environment variable QT_WINDOWS_PREFIX. Tests run under Wine
# through scripts/wine-run.sh, which ctest uses as the emulator.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORIVAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORIVAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORIVAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORIVAN_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${KORIVAN_MINGW_TRIPLET}-objdump)

if(NOT KORIVAN_QT_WINDOWS_PREFIX AND DEFINED ENV{QT_WINDOWS_PREFIX})
    set(KORIVAN_QT_WINDOWS_PREFIX "$ENV{QT_WINDOWS_PREFIX}")
endif()
if(NOT KORIVAN_QT_WINDOWS_PREFIX)
    message(FATAL_ERROR "Set KORIVAN_QT_WINDOWS_PREFIX (or QT_WINDOWS_PREFIX) to Qt for Windows")
endif()
set(KORIVAN_QT_WINDOWS_PREFIX "${KORIVAN_QT_WINDOWS_PREFIX}" CACHE PATH "Qt 6 for Windows (MinGW)")
# try_compile projects read this file again; they get the prefix passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORIVAN_QT_WINDOWS_PREFIX)

# The folders of the MinGW runtime DLLs (libstdc++, libgcc, winpthread), which Qt links to.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _korivanLibstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_korivanGccRuntime "${_korivanLibstdcxx}" DIRECTORY)
set(KORIVAN_MINGW_RUNTIME_DIRS "${_korivanGccRuntime}" "/usr/${KORIVAN_MINGW_TRIPLET}/lib"
    CACHE STRING "Folders of the MinGW runtime DLLs")

set(CMAKE_FIND_ROOT_PATH "${KORIVAN_QT_WINDOWS_PREFIX}" "/usr/${KORIVAN_MINGW_TRIPLET}")
set(CMAKE_PREFIX_PATH "${KORIVAN_QT_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Host Qt with moc, rcc and uic")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake files")
endif()

# Each test program runs under Wine, with Qt's and MinGW's DLLs on its path and its own Wine prefix
# inside the build folder, so that no user's Wine set-up is touched.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh"
    "--wineprefix=${CMAKE_BINARY_DIR}/wine"
    "--dll-dir=${KORIVAN_QT_WINDOWS_PREFIX}/bin"
    "--plugin-dir=${KORIVAN_QT_WINDOWS_PREFIX}/plugins")
foreach(_korivanDir IN LISTS KORIVAN_MINGW_RUNTIME_DIRS)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR "--dll-dir=${_korivanDir}")
endforeach()
list(APPEND CMAKE_CROSSCOMPILING_EMULATOR "--")
