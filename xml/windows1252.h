// La codificación windows-1252 en libxml2, con el conversor propio de la utilidad (las tablas
// de comun/texto.h) para leer y para escribir. Así la leen y la escriben igual la
// construcción de Linux, cuya libxml2 usaría iconv, y la de Windows, que no lo tiene; un
// resultado sale en la codificación que declaraba su origen.
#pragma once

namespace tts {

// Registra el conversor con los nombres "windows-1252" y "cp1252" (sin distinguir
// mayúsculas). Se llama una sola vez, al iniciar libxml2.
void registrar_windows_1252();

}  // namespace tts
