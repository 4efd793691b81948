// SPDX-License-Identifier: EUPL-1.2
// La orden transtamso horarios: la página de horarios de un resultado, con los nombres de
// su archivo de la administración.
#pragma once

#include <iosfwd>
#include <string>

namespace tts {

// Escribe la página (sin --html, junto al resultado, con su nombre y .html) y cuenta en
// salida dónde está y lo que conviene revisar. Las rutas son texto UTF-8 de la línea de
// órdenes; html puede estar vacío. Error (tts::Error) si no se puede.
void orden_horarios(const std::string& resultado, const std::string& origen, const std::string& html,
                    std::ostream& salida);

}  // namespace tts
