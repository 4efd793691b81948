# SPDX-License-Identifier: EUPL-1.2
# Construcción cruzada para Windows de 64 bits con el mingw-w64 de Debian (hilos posix).
# Los ejecutables salen autónomos: libstdc++, libgcc y winpthread enlazados dentro.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TTS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TTS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TTS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TTS_MINGW}-windres)

# Sólo las bibliotecas y cabeceras de mingw (y las que se den en CMAKE_PREFIX_PATH, como la
# libxml2 construida para Windows); los programas, del sistema.
set(CMAKE_FIND_ROOT_PATH /usr/${TTS_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Las pruebas corren bajo Wine, en el prefijo propio de la construcción.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-prueba)
