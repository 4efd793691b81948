// SPDX-License-Identifier: EUPL-1.2
#include "cli/interfaz_consola.h"

#include <ostream>
#include <system_error>

#include "app/ejecuciones/ejecuciones.h"
#include "comun/informe.h"
#include "comun/rutas.h"

namespace tts {

void InterfazConsola::mensaje(std::string_view texto, const Informe* informe) {
  if (informe != nullptr) salida_ << informe->texto();
  if (texto != kNoExisteArchivo) {
    salida_ << texto << std::endl;
    return;
  }
  // "No existe archivo" es el final sin trabajo: va a la salida de errores, y en la línea
  // siguiente lo que se buscó.
  std::error_code ec;
  const bool carpeta = std::filesystem::is_directory(archivo_, ec);
  errores_ << texto << "\n"
           << (carpeta ? "«" + texto_ruta(archivo_) + "» es una carpeta, no un archivo: indique el archivo XML."
                       : "Se buscó «" + texto_ruta(archivo_) + "».")
           << std::endl;
}

void InterfazConsola::error(std::string_view texto, const Informe* informe) {
  if (informe != nullptr) salida_ << informe->texto() << std::flush;
  errores_ << texto << std::endl;
}

}  // namespace tts
