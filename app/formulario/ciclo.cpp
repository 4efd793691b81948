// SPDX-License-Identifier: EUPL-1.2
#include "app/formulario/ciclo.h"

#include "app/formulario/argumentos.h"
#include "app/formulario/bandera.h"
#include "comun/error.h"
#include "comun/rutas.h"

namespace tts {

std::optional<std::uint32_t> al_crear_ventana(Estado& estado, Interfaz& interfaz,
                                              const std::vector<std::string>& argumentos) {
  // The result is reset before anything else, so even a window that never runs a transformation
  // writes `Transformado::nada` when it closes in host mode.
  estado.ResultadoTransformacion = Transformado::nada;
  if (!hay_anfitrion(argumentos)) return std::nullopt;
  try {
    // This relies on `hay_anfitrion` only accepting argument lists that have an element at index
    // 1.
    return convertir_manejador(argumentos[1]);
  } catch (const Error& e) {
    interfaz.error(e.what(), nullptr);
    return std::nullopt;
  }
}

bool al_cerrar_ventana(const Estado& estado, Interfaz& interfaz, const std::filesystem::path& bandera) {
  // Outside host mode nothing is written and closing always proceeds.
  if (estado.ModoAnfitrion != ModoVentana::anfitrion) return true;
  try {
    // The cast writes the enumerator's numeric value.
    escribir_bandera(bandera, static_cast<int>(estado.ResultadoTransformacion));  // 1, -1 o 0
  } catch (const Error& e) {
    interfaz.error(e.what(), nullptr);
    return false;
  }
  return true;
}

Final ejecutar_desde_ventana(Estado& estado, Interfaz& interfaz, const std::function<Final(bool)>& sustituta,
                             const std::filesystem::path& temporal, bool exportar) {
  // A non-empty substitute replaces the real run entirely, and `temporal` is then unused.
  if (sustituta) return sustituta(exportar);
  // A fresh `Ejecuciones` is built for each click, working on the resolved working folder.
  Ejecuciones ejecuciones(estado, interfaz, resolver_ruta_windows(kCarpetaTrabajo));
  ejecuciones.temporal = temporal;
  return exportar ? ejecuciones.BExportarClick() : ejecuciones.BImportarClick();
}

}  // namespace tts
