// SPDX-License-Identifier: EUPL-1.2
// Los partes con los que se prueban la caja del final y la vista del parte en las dos ventanas:
// uno corto con avisos entre las notas, y uno largo como el de un centro grande, con más
// avisos de los que caben en una pantalla.
#pragma once

#include <string>

#include "comun/informe.h"

namespace tts::prueba {

inline constexpr int kAvisosParteLargo = 300;

inline Informe parte_con_avisos() {
  Informe i;
  i.informa("ASIGNOMT: 12 filas");
  i.avisa("El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.");
  i.informa("PROFT: 0 filas");
  i.avisa("Tabla AULAT, campo ABREV: 2 códigos acortados");
  return i;
}

inline Informe parte_largo() {
  Informe i;
  i.informa("ASIGNOMT: 12 filas");
  for (int n = 1; n <= kAvisosParteLargo; ++n)
    i.avisa("Tabla AULAT, registro " + std::to_string(n) + ": el código se ha acortado a cuatro caracteres.");
  return i;
}

}  // namespace tts::prueba
