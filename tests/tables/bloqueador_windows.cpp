// SPDX-License-Identifier: EUPL-1.2
#include <memory>

#include "tests/apoyo/retenedor_windows.h"
#include "tests/tables/bloqueador.h"

namespace tts::prueba {

// En Windows el otro proceso es el programa retener: "w" sin compartir y con la región
// bloqueada en exclusiva, "r" compartido y con la región en compartido, como las dos
// aperturas de la utilidad y de un programa dBase.
struct Bloqueador::Proceso {
  Proceso(const std::filesystem::path& archivo, bool exclusivo) : retenedor(archivo, exclusivo ? "w" : "r") {}
  Retenedor retenedor;
};

Bloqueador::Bloqueador(const std::filesystem::path& archivo, bool exclusivo)
    : proceso_(std::make_unique<Proceso>(archivo, exclusivo)) {}

Bloqueador::~Bloqueador() = default;

bool otro_puede_bloquear(const std::filesystem::path& archivo, bool exclusivo) {
  return otro_puede_retener(archivo, exclusivo ? "w" : "r");
}

}  // namespace tts::prueba
