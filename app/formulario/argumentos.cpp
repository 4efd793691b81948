// SPDX-License-Identifier: EUPL-1.2
#include "app/formulario/argumentos.h"

#include "comun/error.h"

namespace tts {

// Lowers only ASCII letters byte by byte, so UTF-8 sequences pass through unchanged and the result
// does not depend on the locale.
std::string minusculas_az(std::string_view texto) {
  std::string salida(texto);
  for (char& c : salida) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return salida;
}

std::uint32_t convertir_manejador(std::string_view texto) {
  auto fallo = [&] { return Error("'$" + std::string(texto) + "' no es un valor entero válido"); };
  if (texto.empty()) throw fallo();
  std::uint64_t valor = 0;
  for (char c : texto) {
    unsigned cifra;
    if (c >= '0' && c <= '9') {
      cifra = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      cifra = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      cifra = static_cast<unsigned>(c - 'A' + 10);
    } else {
      throw fallo();
    }
    valor = valor * 16 + cifra;
    // Checking after each digit keeps valor within 64 bits and rejects anything above 32 bits:
    // "FFFFFFFF" gives 4294967295 and passes, while "100000000" reaches 4294967296 and throws;
    // leading zeros are accepted.
    if (valor > 0xFFFFFFFFu) throw fallo();
  }
  return static_cast<std::uint32_t>(valor);
}

}  // namespace tts
