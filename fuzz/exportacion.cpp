// SPDX-License-Identifier: EUPL-1.2
// La exportación de cualquier archivo de la administración a una carpeta de trabajo vacía:
// acaba bien y deja las ocho tablas (y el índice de DIASHORAST2), o acaba con un Error y no
// deja nada, ni la carpeta de preparación.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/apoyo.h"
#include "fuzz/ejecuciones.h"

using namespace tts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  static const auto base = fuzz::carpeta_vacia("exportacion");
  const auto archivo = base / "centro.xml";
  fuzz::escribir(archivo, fuzz::bytes_de(datos, tam));
  const auto trabajo = fuzz::carpeta_vacia("exportacion/QTEMP");
  const bool bien = fuzz::exportar(archivo, trabajo);
  const std::string quedan = fuzz::entradas(trabajo);
  const std::string tablas =
      "ASIGNOMT.DBF ASIGT.DBF AULAT.DBF CURSOST.DBF DIASHORAST.DBF DIASHORAST2.DBF DIASHORAST2.MDX GRUPOST.DBF PROFT.DBF";
  if (bien && quedan != tablas) fuzz::hallazgo("una exportación acabada deja en la carpeta: " + quedan);
  if (!bien && !quedan.empty()) fuzz::hallazgo("una exportación fallida deja en la carpeta: " + quedan);
  if (fuzz::leer(archivo) != fuzz::bytes_de(datos, tam)) fuzz::hallazgo("la exportación cambió su archivo de origen");
  return 0;
}
