; SPDX-License-Identifier: EUPL-1.2
; El instalador de TransTamsoBrelova para Windows, en castellano. Lo construye
; tools/paquete-windows con makensis, que le da:
;   VERSION    la versión (la de project() en CMakeLists.txt)
;   SALIDA     el instalador que se escribe
;   ARCHIVOS   un .nsh con las órdenes File de todo lo que se instala
;   BORRAR     un .nsh con las órdenes Delete y RMDir que lo quitan, en orden inverso
;   VENTANA    definido si se instala TransTamsoBrelova.exe
;   DIBUJOS    la carpeta con bienvenida.bmp, cabecera.bmp e icono.ico (paquetes/windows/dibujos)
; La utilidad va en la carpeta del programa de horarios, que el instalador pregunta (en
; silencio: /S /D=C:\...). El desinstalador quita lo que se instaló y nada más: nunca
; Tamsel.ini ni las tablas de C:\QTEMP.

; De 64 bits, como los programas que instala (y así corre en un Wine sin soporte de 32 bits).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCTO "TransTamsoBrelova"
!define DESINSTALADOR "TransTamsoBrelova-desinstalar.exe"
!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\TransTamsoBrelova"

Name "${PRODUCTO} ${VERSION}"
OutFile "${SALIDA}"
InstallDir "C:\TAMDIR"
BrandingText "${PRODUCTO} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
; Nuestros dibujos, no los de serie de NSIS; y los títulos de bienvenida y de fin en tres
; líneas, que en castellano no caben en dos.
!define MUI_ICON "${DIBUJOS}/icono.ico"
!define MUI_UNICON "${DIBUJOS}/icono.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${DIBUJOS}/bienvenida.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${DIBUJOS}/bienvenida.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${DIBUJOS}/cabecera.bmp"
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "Este asistente instala ${PRODUCTO} ${VERSION}, que lleva los datos del centro entre el sistema de administración (archivos XML) y el programa de horarios Tamsel (tablas en C:\QTEMP).$\r$\n$\r$\nLa utilidad se instala en la carpeta del programa de horarios: desde allí la arranca Tamsel y allí deja su resultado, en Tamsel.ini.$\r$\n$\r$\nPulse Siguiente para continuar."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Elija la carpeta del programa de horarios Tamsel, la que contiene su Tamsel.ini. ${PRODUCTO} debe quedar en ella para que Tamsel pueda arrancarla. No se cambia ni se borra ningún archivo de Tamsel."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Carpeta del programa de horarios"
!define MUI_FINISHPAGE_TEXT "${PRODUCTO} ${VERSION} ha quedado instalado en la carpeta del programa de horarios.$\r$\n$\r$\nPulse Terminar para cerrar el asistente."
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEEME.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Ver LEEME.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductName" "${PRODUCTO}"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileDescription" "Instalador de ${PRODUCTO}"
VIAddVersionKey /LANG=${LANG_SPANISH} "LegalCopyright" "${PRODUCTO}"

Section "${PRODUCTO}"
  SetShellVarContext all
  !include "${ARCHIVOS}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"

  CreateDirectory "$SMPROGRAMS\${PRODUCTO}"
!ifdef VENTANA
  CreateShortcut "$SMPROGRAMS\${PRODUCTO}\${PRODUCTO}.lnk" "$INSTDIR\TransTamsoBrelova.exe"
!endif
  CreateShortcut "$SMPROGRAMS\${PRODUCTO}\Ayuda de ${PRODUCTO}.lnk" "$INSTDIR\TransTamsoBrelova-ayuda.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCTO}\Desinstalar ${PRODUCTO}.lnk" "$INSTDIR\${DESINSTALADOR}"

  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "DisplayName" "${PRODUCTO}"
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "Publisher" "${PRODUCTO}"
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
!ifdef VENTANA
  WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\TransTamsoBrelova.exe"
!endif
  WriteRegDWORD HKLM "${CLAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKLM "${CLAVE_DESINSTALAR}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${BORRAR}"
  Delete "$INSTDIR\${DESINSTALADOR}"
  ; La carpeta es la del programa de horarios: sólo se quita si ha quedado vacía.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCTO}\${PRODUCTO}.lnk"
  Delete "$SMPROGRAMS\${PRODUCTO}\Ayuda de ${PRODUCTO}.lnk"
  Delete "$SMPROGRAMS\${PRODUCTO}\Desinstalar ${PRODUCTO}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCTO}"
  DeleteRegKey HKLM "${CLAVE_DESINSTALAR}"
SectionEnd
