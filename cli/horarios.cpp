// SPDX-License-Identifier: EUPL-1.2
#include "cli/horarios.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "comun/rutas.h"
#include "horarios/horarios.h"

namespace tts {

namespace {

namespace fs = std::filesystem;

// La ruta completa, como la daría el diálogo.
fs::path completa(const std::string& texto) {
  // If the absolute path cannot be formed, the path as given is used instead of failing.
  const fs::path dada = ruta_de_texto(texto);
  std::error_code ec;
  const fs::path absoluta = fs::absolute(dada, ec);
  return ec ? dada : absoluta;
}

// Only exactly one takes the singular: 1 gives "1 choque", 0 and 2 give "0 choques" and "2
// choques".
std::string cuenta(std::size_t n, const char* uno, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? uno : varios);
}

}  // namespace

void orden_horarios(const std::string& resultado, const std::string& origen, const std::string& html,
                    std::ostream& salida) {
  const fs::path archivo = completa(resultado);
  // Without --html the page path comes from the result file alone.
  const fs::path pagina = html.empty() ? horarios::pagina_junto_al_resultado(archivo) : completa(html);
  // The origin path is made full too; the summary carries the page path finally used and every
  // count printed below.
  const horarios::ResumenPagina r = horarios::escribir_pagina_horarios(archivo, completa(origen), pagina);
  // std::endl flushes, so the summary is out before the command returns.
  salida << "Página de horarios escrita en «" << texto_ruta(r.pagina) << "»: "
         << cuenta(r.profesores, "profesor", "profesores") << ", " << cuenta(r.unidades, "unidad", "unidades")
         << " y " << cuenta(r.dependencias, "dependencia", "dependencias") << "; "
         << cuenta(r.entradas, "entrada", "entradas") << ".\n"
         << "Para revisar (al principio de la página): "
         << cuenta(r.choques, "choque", "choques") << " (un profesor en dos dependencias a la vez), "
         << cuenta(r.desconocidas, "clave", "claves") << " que el origen no conoce, "
         << cuenta(r.fuera, "entrada", "entradas") << " fuera de los días o los tramos del origen y "
         << cuenta(r.sin_entradas, "profesor", "profesores") << " del origen sin entradas." << std::endl;
}

}  // namespace tts
