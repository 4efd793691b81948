// SPDX-License-Identifier: EUPL-1.2
// Los conversores de codificación propios de la utilidad, para libxml2, en las dos
// construcciones: windows-1252, con las tablas de comun/texto.h para leer y para escribir (la
// libxml2 de Linux usaría iconv, que rechaza los cinco bytes sin carácter asignado, y la de
// Windows no la tiene), e ISO-8859-7 con la tabla de la propia libxml2, para que la
// construcción de Linux, que sin él usaría la de iconv (con tres caracteres más: €, ₯ y ͺ),
// lea y escriba lo mismo que la de Windows. Un resultado sale en la codificación que
// declaraba su origen. Sólo para xml/.
#pragma once

namespace tts::xml_interno {

// Registra el conversor con el nombre "windows-1252". Se llama una sola vez, al iniciar
// libxml2.
void registrar_windows_1252();

// Registra el conversor con el nombre "ISO-8859-7". libxml2 busca entre los conversores
// registrados por orden de alta: donde trae el suyo (la construcción sin iconv), éste queda
// detrás y no se usa nunca; donde no, se usa antes que iconv. Una sola vez, al iniciar
// libxml2.
void registrar_iso_8859_7();

}  // namespace tts::xml_interno
