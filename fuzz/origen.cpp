// SPDX-License-Identifier: EUPL-1.2
// La importación con cualquier archivo de origen: las tablas y SOLUC son las del centro de
// ejemplo recortado; el origen, en cualquier codificación, se vacía y se rellena con el
// horario, o se rechaza con un Error.
#include <cstddef>
#include <cstdint>

#include "fuzz/apoyo.h"
#include "fuzz/importacion.h"

using namespace tts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  static const auto banco =
      fuzz::preparar_importacion("origen", fuzz::leer(fuzz::fuente("fuzz/corpus/soluc/ejemplo.dbf")));
  fuzz::escribir(banco.origen, fuzz::bytes_de(datos, tam));
  fuzz::importar_y_comprobar(banco);
  return 0;
}
