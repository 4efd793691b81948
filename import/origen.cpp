// SPDX-License-Identifier: EUPL-1.2
// El origen de la importación: el archivo de la administración, nunca un resultado. Un
// resultado (el de esta utilidad o el que escribe otro programa de horarios) lleva el grupo
// HORARIOS_REGULARES, que el archivo que exporta la administración no trae; importar sobre
// él daría otro resultado con el prefijo dos veces en el nombre y sin los datos de la
// administración. Se reconoce por su contenido, se llame como se llame.
#include <fmt/format.h>

#include "comun/error.h"
#include "comun/rutas.h"
#include "import/importacion.h"

namespace tts {

void rechazar_resultado(const Sobre& origen, const std::filesystem::path& archivo) {
  if (!origen.hay_grupo(kGrupoHorarios)) return;
  throw Error(fmt::format("El archivo «{}» es el resultado de una importación (tiene el grupo {}), no el archivo que "
                          "exportó la administración. Elija el archivo XML de la administración, el mismo que se "
                          "exportó a las tablas; no se ha escrito ningún resultado.",
                          texto_ruta(archivo), kGrupoHorarios));
}

Sobre leer_origen(const std::filesystem::path& origen) {
  Sobre sobre = Sobre::leer(origen, kGruposImportacion, true);
  rechazar_resultado(sobre, origen);
  return sobre;
}

}  // namespace tts
