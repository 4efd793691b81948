// SPDX-License-Identifier: EUPL-1.2
// Lo que comparten las acciones que las ejecuciones hacen para el usuario (las dos ejecuciones
// y los botones de más de su caja final): el cursor de espera mientras trabajan, y que un
// Error, o cualquier otra excepción, acabe en Interfaz::error con una frase en castellano en
// vez de salir de la acción.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "app/ejecuciones/interfaz.h"

namespace tts {

class Informe;

// Cursor de espera mientras vive; el normal vuelve en todo final, también con error.
class CursorEspera {
 public:
  explicit CursorEspera(Interfaz& i) : i_(i) { i_.cursor_espera(true); }
  ~CursorEspera() { soltar(); }
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;
  void soltar() {
    if (activo_) {
      activo_ = false;
      i_.cursor_espera(false);
    }
  }

 private:
  Interfaz& i_;
  bool activo_ = true;
};

// La frase para el usuario de una excepción que ha acabado una acción: la de un Error tal
// cual; la de un fallo del sistema de archivos, de memoria o cualquier otro, en castellano y
// con qué hacer.
std::string frase_del_fallo(const std::exception_ptr& fallo);

// Hace trabajo(). Si lanza, lo dice por Interfaz::error (con informe como parte, si lo hay)
// y devuelve false; nada sale de aquí.
bool sin_salirse(Interfaz& interfaz, const Informe* informe, const std::function<void()>& trabajo);

}  // namespace tts
