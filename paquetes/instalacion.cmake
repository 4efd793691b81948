# SPDX-License-Identifier: EUPL-1.2
# La página de ayuda, la instalación (cmake --install) y el paquete de Debian.
#
# En Linux los programas van a bin, la página de ayuda a share/transtamsobrelova (donde la
# busca la ventana, app/formulario/ayuda.h), la entrada del menú y el icono a share/applications y
# share/icons, y el centro de ejemplo a share/doc/transtamsobrelova/ejemplo. En Windows todo
# va junto, en la carpeta del programa de horarios: los dos programas, la página, LEEME.txt y
# la carpeta ejemplo; de esa carpeta salen el instalador y el zip (tools/paquete-windows).
# El icono del menú de Linux es el mismo dibujo que el de la ventana de Windows.

set(TTS_PAGINA_AYUDA TransTamsoBrelova-ayuda.html)

# La página lleva la versión. En la construcción queda junto a la ventana, donde la busca.
configure_file(${PROJECT_SOURCE_DIR}/docs/TransTamsoBrelova-ayuda.html.in
               ${PROJECT_BINARY_DIR}/app/${TTS_PAGINA_AYUDA} @ONLY)

set(tts_programas transtamso)
if(TARGET TransTamsoBrelova)
  list(APPEND tts_programas TransTamsoBrelova)
endif()
set(tts_ejemplo ${PROJECT_SOURCE_DIR}/examples/centro-ejemplo.xml ${PROJECT_SOURCE_DIR}/examples/SOLUC.DBF
                ${PROJECT_SOURCE_DIR}/examples/LEEME.md)

if(WIN32)
  # La ventana de Windows busca la página junto a sí también en la construcción.
  configure_file(${PROJECT_SOURCE_DIR}/docs/TransTamsoBrelova-ayuda.html.in
                 ${PROJECT_BINARY_DIR}/app/win32/${TTS_PAGINA_AYUDA} @ONLY)
  # El LEEME va en UTF-8 con su marca, que el Bloc de notas reconoce, y con finales de Windows.
  configure_file(${PROJECT_SOURCE_DIR}/paquetes/LEEME.txt.in ${PROJECT_BINARY_DIR}/paquetes/LEEME.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(TARGETS ${tts_programas} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/app/${TTS_PAGINA_AYUDA} ${PROJECT_BINARY_DIR}/paquetes/LEEME.txt DESTINATION .)
  install(FILES ${tts_ejemplo} DESTINATION ejemplo)
  # La licencia va con cada copia, como texto de Windows.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/paquetes/LICENCIA.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/paquetes/LICENCIA.txt DESTINATION .)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS ${tts_programas} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/app/${TTS_PAGINA_AYUDA} DESTINATION ${CMAKE_INSTALL_DATADIR}/transtamsobrelova)
install(FILES ${tts_ejemplo} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/transtamsobrelova/ejemplo)
if(TARGET TransTamsoBrelova)
  install(FILES ${PROJECT_SOURCE_DIR}/paquetes/transtamsobrelova.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # El icono del menú: el dibujo del icono de la ventana de Windows, en PNG.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(tts_icono ${PROJECT_BINARY_DIR}/paquetes/icono)
  file(MAKE_DIRECTORY ${tts_icono})
  set(tts_pngs)
  foreach(lado 256 48)
    add_custom_command(OUTPUT ${tts_icono}/transtamsobrelova-${lado}.png
                       COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/paquetes/icono_png.py ${lado}
                               ${tts_icono}/transtamsobrelova-${lado}.png
                       DEPENDS ${PROJECT_SOURCE_DIR}/paquetes/icono_png.py ${PROJECT_SOURCE_DIR}/app/win32/icono.py
                       VERBATIM)
    list(APPEND tts_pngs ${tts_icono}/transtamsobrelova-${lado}.png)
  endforeach()
  add_custom_target(icono_escritorio ALL DEPENDS ${tts_pngs})
  foreach(lado 256 48)
    install(FILES ${tts_icono}/transtamsobrelova-${lado}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps
            RENAME transtamsobrelova.png)
  endforeach()
endif()

# Lo que Debian pide a un paquete: el aviso de derechos en el formato legible por máquina
# (copyright, con el texto de LICENSE), el registro de cambios (changelog.gz), una página de
# manual por programa, todo comprimido con gzip -9n (sin nombre ni fecha: el mismo paquete
# de las mismas fuentes), y los avisos de lintian que se aceptan a sabiendas, con su motivo.
set(tts_debian ${PROJECT_SOURCE_DIR}/paquetes/debian)
set(tts_debian_obra ${PROJECT_BINARY_DIR}/paquetes/debian)
file(STRINGS ${tts_debian}/changelog tts_cambios LIMIT_COUNT 1)
if(NOT tts_cambios MATCHES "^transtamsobrelova \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "La primera entrada de paquetes/debian/changelog no es la de la versión "
                      "${PROJECT_VERSION} de project(): añádala")
endif()
# El texto de la licencia como campo de varias líneas: cada línea tras un blanco, y las
# vacías como " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tts_licencia)
string(REGEX REPLACE "\n$" "" tts_licencia "${tts_licencia}")
string(REPLACE "\n" "\n " TTS_TEXTO_EUPL " ${tts_licencia}")
string(REPLACE "\n \n" "\n .\n" TTS_TEXTO_EUPL "${TTS_TEXTO_EUPL}")
string(REPLACE "\n \n" "\n .\n" TTS_TEXTO_EUPL "${TTS_TEXTO_EUPL}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${tts_debian}/copyright.in ${tts_debian_obra}/copyright @ONLY)
configure_file(${tts_debian}/changelog ${tts_debian_obra}/changelog COPYONLY)
set(tts_manuales transtamso)
if(TARGET TransTamsoBrelova)
  list(APPEND tts_manuales TransTamsoBrelova)
endif()
set(tts_comprimidos)
foreach(manual ${tts_manuales})
  configure_file(${tts_debian}/${manual}.1.in ${tts_debian_obra}/${manual}.1 @ONLY)
  list(APPEND tts_comprimidos ${manual}.1)
endforeach()
foreach(archivo changelog ${tts_comprimidos})
  add_custom_command(OUTPUT ${tts_debian_obra}/${archivo}.gz
                     COMMAND gzip -9nkf ${archivo}
                     DEPENDS ${tts_debian_obra}/${archivo}
                     WORKING_DIRECTORY ${tts_debian_obra} VERBATIM)
  list(APPEND tts_comprimidos_gz ${tts_debian_obra}/${archivo}.gz)
endforeach()
add_custom_target(documentos_debian ALL DEPENDS ${tts_comprimidos_gz})
install(FILES ${tts_debian_obra}/copyright ${tts_debian_obra}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/transtamsobrelova)
foreach(manual ${tts_manuales})
  install(FILES ${tts_debian_obra}/${manual}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${tts_debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME transtamsobrelova)

# El paquete de Debian (tools/paquete-debian): transtamsobrelova_<versión>_amd64.deb, con las
# dependencias que dpkg-shlibdeps saca de las bibliotecas que enlazan los programas.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME transtamsobrelova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Desarrollo de TransTamsoBrelova <desarrollo@transtamsobrelova.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "intercambio de datos de un centro entre Brelova y Tamsel")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lleva los datos de un centro educativo en los dos sentidos entre el sistema\nde administración (archivos XML) y el programa de horarios (tablas dBase en\nsu carpeta de trabajo, bajo Wine). Trae la ventana TransTamsoBrelova, la\norden transtamso, la página de ayuda y un centro de ejemplo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Los diálogos de Qt en castellano, y xdg-open, con el que el escritorio abre la ayuda.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
