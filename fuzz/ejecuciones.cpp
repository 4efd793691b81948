// SPDX-License-Identifier: EUPL-1.2
#include "fuzz/ejecuciones.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "comun/error.h"
#include "comun/informe.h"
#include "export/exportacion.h"
#include "fuzz/apoyo.h"
#include "import/importacion.h"
#include "tables/carpeta.h"
#include "tables/componentes.h"
#include "xml/sobre.h"

namespace tts::fuzz {

namespace fs = std::filesystem;

bool exportar(const fs::path& archivo, const fs::path& trabajo) {
  // Only Error is caught; any other exception leaves the function, so the fuzz target can count it
  // as a finding.
  try {
    const Sobre sobre = Sobre::leer(archivo, kGruposExportacion);
    Informe informe;
    revisar_origen(sobre, archivo, informe);
    Componentes componentes;
    Preparacion preparacion(trabajo);
    // Declared after componentes, so it is destroyed before componentes whichever way the block
    // ends.
    CierreComponentes cierre(componentes);
    ContextoExportacion ctx(sobre, preparacion.carpeta(), informe, componentes);
    exportar_todo(ctx);
    // confirmar is the last step and takes the full list from kTablasExportacion as names.
    preparacion.confirmar(std::vector<std::string>(std::begin(kTablasExportacion), std::end(kTablasExportacion)));
    return true;
  } catch (const Error&) {
    return false;
  }
}

bool importar(const fs::path& origen, const fs::path& trabajo) {
  try {
    Componentes componentes;
    // Components are opened in trabajo before the origin is read, so a missing table fails with an
    // Error before the origin is touched.
    CierreComponentes cierre(componentes);
    componentes.abrir_todos(trabajo);
    Sobre sobre = leer_origen(origen);
    Informe informe;
    (void)tts::importar(sobre, componentes, origen, informe, std::chrono::system_clock::time_point{});
    return true;
  } catch (const Error&) {
    return false;
  }
}

// Names are sorted and joined with single spaces: entries b and a give "a b", and an empty folder
// gives "".
std::string entradas(const fs::path& carpeta) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(carpeta)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  std::string r;
  for (const auto& s : n) r += (r.empty() ? "" : " ") + s;
  return r;
}

}  // namespace tts::fuzz
