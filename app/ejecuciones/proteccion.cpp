// SPDX-License-Identifier: EUPL-1.2
#include "app/ejecuciones/proteccion.h"

#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"

namespace tts {

namespace fs = std::filesystem;

static constexpr const char* kRepitaOAvise =
    "Repita la ejecución; si el error vuelve a salir, avise al servicio informático con este mensaje.";

bool sin_salirse(Interfaz& interfaz, const Informe* informe, const std::function<void()>& trabajo) {
  try {
    trabajo();
    return true;
  } catch (const Error& e) {
    interfaz.error(e.what(), informe);
  } catch (const fs::filesystem_error& e) {
    // El motivo en castellano, no el texto del sistema.
    interfaz.error("Error del sistema de archivos" +
                       (e.path1().empty() ? std::string() : " con «" + texto_ruta(e.path1()) + "»") + ": " +
                       motivo_sistema(e.code()) + ". " + kRepitaOAvise,
                   informe);
  } catch (const std::bad_alloc&) {
    interfaz.error("No hay memoria suficiente para terminar el proceso. Cierre otros programas y repita la ejecución.", informe);
  } catch (const std::exception& e) {
    interfaz.error("Error inesperado: " + std::string(e.what()) + ". " + kRepitaOAvise, informe);
  }
  return false;
}

}  // namespace tts
