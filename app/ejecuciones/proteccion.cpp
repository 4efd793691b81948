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

// Rethrows the stored exception to classify it by type; filesystem_error and bad_alloc derive from
// std::exception, so their clauses must come before the generic one.
std::string frase_del_fallo(const std::exception_ptr& fallo) {
  try {
    std::rethrow_exception(fallo);
  } catch (const Error& e) {
    // An Error's text is returned unchanged, already worded for the user.
    return e.what();
  } catch (const fs::filesystem_error& e) {
    // El motivo en castellano, no el texto del sistema.
    return "Error del sistema de archivos" +
           (e.path1().empty() ? std::string() : " con «" + texto_ruta(e.path1()) + "»") + ": " +
           motivo_sistema(e.code()) + ". " + kRepitaOAvise;
  } catch (const std::bad_alloc&) {
    // Builds no dynamic message from the exception, only a literal.
    return "No hay memoria suficiente para terminar el proceso. Cierre otros programas y repita la ejecución.";
  } catch (const std::exception& e) {
    return "Error inesperado: " + std::string(e.what()) + ". " + kRepitaOAvise;
  } catch (...) {
    return std::string("Error inesperado: no dice de qué. ") + kRepitaOAvise;
  }
}

// Any exception of any type thrown by trabajo becomes exactly one call to interfaz.error and a
// false result, so callers only need to check the return value.
bool sin_salirse(Interfaz& interfaz, const Informe* informe, const std::function<void()>& trabajo) {
  try {
    trabajo();
    return true;
  } catch (...) {
    interfaz.error(frase_del_fallo(std::current_exception()), informe);
  }
  return false;
}

}  // namespace tts
