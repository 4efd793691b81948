# SPDX-License-Identifier: EUPL-1.2
# Las dependencias del núcleo en la construcción para Windows, todas de paquetes de Debian:
# libxml2 construida estática con mingw desde las fuentes de Debian (tools/libxml2-windows,
# que se llama aquí si aún no está en su caché), y fmt y CLI11 de sólo cabeceras.

set(TTS_LIBXML2_WINDOWS ${CMAKE_SOURCE_DIR}/build/terceros/libxml2-windows
    CACHE PATH "libxml2 construida para Windows")
if(NOT EXISTS ${TTS_LIBXML2_WINDOWS}/.version)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/libxml2-windows RESULT_VARIABLE resultado)
  if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "No se pudo construir libxml2 para Windows (tools/libxml2-windows)")
  endif()
endif()
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(LibXml2 CONFIG REQUIRED PATHS ${TTS_LIBXML2_WINDOWS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# Las cabeceras de fmt y CLI11 de Debian, sin el resto de /usr/include (que es de Linux): una
# carpeta propia con un enlace a cada una.
set(tts_cabeceras ${CMAKE_BINARY_DIR}/cabeceras-linux)
file(MAKE_DIRECTORY ${tts_cabeceras})
foreach(carpeta fmt CLI)
  if(NOT EXISTS /usr/include/${carpeta})
    message(FATAL_ERROR "Falta /usr/include/${carpeta} (tools/instalar-dependencias)")
  endif()
  file(CREATE_LINK /usr/include/${carpeta} ${tts_cabeceras}/${carpeta} SYMBOLIC)
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${tts_cabeceras})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${tts_cabeceras})

# Unicode en toda la API de Windows, y nada de las macros min/max de windows.h.
target_compile_definitions(tts_opciones INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
