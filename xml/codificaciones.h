// SPDX-License-Identifier: EUPL-1.2
// Las codificaciones que la utilidad lee y escribe: UTF-8, UTF-16 (con su marca de orden de
// bytes), US-ASCII, ISO-8859-1 a ISO-8859-16 (la 12 no existe) y windows-1252, cada una con
// los nombres con que suele declararse, sin distinguir mayúsculas. Son las mismas en la
// construcción de Linux (la libxml2 del sistema, que llegaría a todo lo que sabe iconv) y en
// la de Windows (libxml2 sin iconv, con sus conversores propios y los de la utilidad): un
// archivo que declara cualquier otra se rechaza antes de analizarlo (xml/cabecera.h), y cada
// nombre admitido lleva, en las dos, al mismo conversor. Sólo para xml/.
#pragma once

#include <optional>
#include <string_view>

namespace tts::xml_interno {

// Lo que se sabe de una codificación admitida.
struct Codificacion {
  std::string_view nombre;  // el nombre con que la conoce libxml2 ("ISO-8859-1")
  bool utf16 = false;       // UTF-16, de un orden de bytes o del otro
  bool reguardable = false; // ISO-8859-1 o windows-1252: las que puede declarar un archivo
                            // que un editor volvió a guardar en UTF-8 (xml/cabecera.h)
};

// La codificación que nombra `declarada` (con cualquiera de sus nombres, sin distinguir
// mayúsculas), o nada si no es una de las que se admiten.
std::optional<Codificacion> codificacion_admitida(std::string_view declarada);

// Registra en libxml2 los nombres admitidos que no son el suyo, el conversor de windows-1252
// y el de ISO-8859-7 (xml/conversores.h) donde libxml2 no trae el suyo. Una sola vez, al
// iniciar libxml2.
void registrar_codificaciones();

}  // namespace tts::xml_interno
