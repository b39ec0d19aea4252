# Cross build for 64-bit Windows with MinGW-w64 from Debian.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DLUMORA_MINGW_PREFIX=$(scripts/windows/prepare-toolchain.sh | tail -1)
# LUMORA_MINGW_PREFIX is the prefix with the static wxWidgets (MSW), libpng, libjpeg-turbo, giflib
# and stb_image's header that scripts/windows/prepare-toolchain.sh builds; the environment variable of that name
# works too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(LUMORA_MINGW_HOST x86_64-w64-mingw32)
# The default alternatives use the win32 thread model, which has no std::thread or std::mutex;
# the prefix was built with the posix variants, so the programs must be too.
set(CMAKE_C_COMPILER ${LUMORA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMORA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMORA_MINGW_HOST}-windres)

if(NOT LUMORA_MINGW_PREFIX AND DEFINED ENV{LUMORA_MINGW_PREFIX})
  set(LUMORA_MINGW_PREFIX "$ENV{LUMORA_MINGW_PREFIX}")
endif()
# try_compile projects re-read this file; hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMORA_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMORA_MINGW_HOST} ${LUMORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(LUMORA_MINGW_PREFIX)
  # Programs are searched on the build machine, so the host's own wx-config would win otherwise.
  set(wxWidgets_CONFIG_EXECUTABLE "${LUMORA_MINGW_PREFIX}/bin/wx-config" CACHE FILEPATH "wx-config of the MSW build")
endif()

# The programs ship as three lone .exe files: no MinGW runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run the .exe files under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
