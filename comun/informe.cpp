// SPDX-License-Identifier: EUPL-1.2
#include "comun/informe.h"

namespace tts {

// Walks every note, because information and warnings are kept in one list in insertion order.
std::size_t Informe::avisos() const {
  std::size_t n = 0;
  for (const auto& nota : notas_)
    if (nota.tipo == Tipo::aviso) ++n;
  return n;
}

// Every note ends in '\n', so an empty report gives "".
std::string Informe::texto() const {
  std::string salida;
  for (const auto& nota : notas_) {
    if (nota.tipo == Tipo::aviso) salida += "Aviso: ";
    salida += nota.texto;
    salida += '\n';
  }
  return salida;
}

}  // namespace tts
