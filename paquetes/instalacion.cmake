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

# El paquete de Debian (tools/paquete-debian): transtamsobrelova_<versión>_amd64.deb, con las
# dependencias que dpkg-shlibdeps saca de las bibliotecas que enlazan los programas.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME transtamsobrelova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Desarrollo de TransTamsoBrelova <desarrollo@transtamsobrelova.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "intercambio de datos de un centro entre Brelova y Tamsel")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lleva los datos de un centro educativo en los dos sentidos entre el sistema de\nadministración (archivos XML) y el programa de horarios (tablas dBase en su carpeta de\ntrabajo, bajo Wine). Trae la ventana TransTamsoBrelova, la orden transtamso, la página de\nayuda y un centro de ejemplo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Los diálogos de Qt en castellano, y xdg-open, con el que el escritorio abre la ayuda.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
