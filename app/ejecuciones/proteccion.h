// SPDX-License-Identifier: EUPL-1.2
// Lo que comparten las acciones que las ejecuciones hacen para el usuario (las dos ejecuciones
// y los botones de más de su caja final): el cursor de espera mientras trabajan, y que un
// Error, o cualquier otra excepción, acabe en Interfaz::error con una frase en castellano en
// vez de salir de la acción.
#pragma once

#include <functional>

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

// Hace trabajo(). Si lanza, lo dice por Interfaz::error (con informe como parte, si lo hay)
// y devuelve false; nada sale de aquí.
bool sin_salirse(Interfaz& interfaz, const Informe* informe, const std::function<void()>& trabajo);

}  // namespace tts
