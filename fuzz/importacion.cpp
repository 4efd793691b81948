// SPDX-License-Identifier: EUPL-1.2
#include "fuzz/importacion.h"

#include <string>

#include "fuzz/apoyo.h"
#include "fuzz/ejecuciones.h"

namespace tts::fuzz {

namespace fs = std::filesystem;

namespace {
// These bytes are written as the previous result before each import. A failed import must leave
// exactly these bytes, and a finished one must replace them.
constexpr std::string_view kAnterior = "<SERVICIO>resultado anterior</SERVICIO>\n";
}

BancoImportacion preparar_importacion(std::string_view nombre, std::string_view soluc) {
  BancoImportacion b;
  const fs::path base = carpeta_vacia(nombre);
  // trabajo sits inside the base folder, so it shows up as QTEMP in the listing of the origin's
  // folder.
  b.trabajo = carpeta_vacia(std::string(nombre) + "/QTEMP");
  b.origen = base / "centro.xml";
  b.resultado = base / "ResultadoTamsocentro.xml";
  // The sample centre must always export; if it does not, the bench itself is broken and that
  // counts as a finding.
  if (!exportar(fuente("fuzz/corpus/exportacion/centro-ejemplo.xml"), b.trabajo))
    hallazgo("el centro de ejemplo recortado no se exporta");
  // An empty soluc means no SOLUC.DBF is written here; the soluc target writes its own file for
  // each input.
  if (!soluc.empty()) escribir(b.trabajo / "SOLUC.DBF", soluc);
  escribir(b.origen, leer(fuente("fuzz/corpus/exportacion/centro-ejemplo.xml")));
  return b;
}

void importar_y_comprobar(const BancoImportacion& b) {
  escribir(b.resultado, kAnterior);
  const std::string origen = leer(b.origen);
  const fs::path base = b.origen.parent_path();
  const bool bien = importar(b.origen, b.trabajo);
  if (leer(b.origen) != origen) hallazgo("la importación cambió su archivo de origen");
  const std::string quedan = entradas(base);
  // In byte order "QTEMP" sorts before "ResultadoTamsocentro.xml", and both sort before lowercase
  // "centro.xml". Any other leftover file changes this string.
  if (quedan != "QTEMP ResultadoTamsocentro.xml centro.xml")
    hallazgo("la importación deja en la carpeta del origen: " + quedan);
  if (!bien && leer(b.resultado) != kAnterior) hallazgo("una importación fallida cambió el resultado anterior");
  if (bien && leer(b.resultado) == kAnterior) hallazgo("una importación acabada no escribió su resultado");
}

}  // namespace tts::fuzz
