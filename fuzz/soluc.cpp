// SPDX-License-Identifier: EUPL-1.2
// La importación con cualquier SOLUC, junto a las tablas que la exportación escribió para el
// centro de ejemplo recortado.
#include <cstddef>
#include <cstdint>

#include "fuzz/apoyo.h"
#include "fuzz/importacion.h"

using namespace tts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  static const auto banco = fuzz::preparar_importacion("soluc", "");
  fuzz::escribir(banco.trabajo / "SOLUC.DBF", fuzz::bytes_de(datos, tam));
  fuzz::importar_y_comprobar(banco);
  return 0;
}
