// SPDX-License-Identifier: EUPL-1.2
// La lectura de cualquier archivo XML: la carga entera, la lectura en flujo a trozos de
// verdad y la lectura a trozos pequeños (de 1 a 7 bytes) dan lo mismo, o el mismo Error: los
// textos de los registros y de los datos propios de dos grupos, y si se leyó como UTF-8 lo
// que declaraba una codificación de un byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "comun/error.h"
#include "fuzz/apoyo.h"
#include "xml/documento.h"
#include "xml/sobre.h"
#include "xml/sobre_datos.h"

using namespace tts;

namespace {

constexpr std::string_view kGrupos[] = {"MATERIAS", "ANNO_ACADEMICO"};

// Lo visto de la carga entera, en el mismo orden que lo da un sobre.
std::string del_documento(std::string_view bytes) {
  Documento d;
  try {
    d.cargar_memoria(bytes, "origen.xml");
  } catch (const Error& e) {
    return std::string("Error: ") + e.what();
  }
  std::string visto = d.leido_como_utf8().value_or("-") + "\n";
  for (std::string_view seq : kGrupos) {
    const std::string grupo = "/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"" + std::string(seq) + "\"]";
    for (const Nodo& registro : d.seleccionar(grupo + "/grupo_datos")) {
      const auto datos = registro.hijos_elemento("dato");
      if (datos.empty()) continue;
      for (const Nodo& dato : datos) visto += texto_cp1252(dato, false) + "|";
      visto += "\n";
    }
    for (const Nodo& dato : d.seleccionar(grupo + "/dato")) visto += "propio " + dato.texto() + "\n";
  }
  return visto;
}

std::string del_sobre(const Sobre& s) {
  std::string visto = s.leido_como_utf8().value_or("-") + "\n";
  for (std::string_view seq : kGrupos) {
    const DefinicionGrupo def{seq, {}};
    const Grupo g(s, def, 1);
    for (const Registro& r : g.utilizables()) {
      for (std::size_t k = 0; k < r.cuantos_datos(); ++k) visto += r.texto_sin_recortar(static_cast<int>(k)) + "|";
      visto += "\n";
    }
    for (const DatoPropio& dato : s.datos_propios(seq)) visto += "propio " + dato.texto + "\n";
  }
  return visto;
}

template <class F>
std::string leido(F&& leer) {
  try {
    return del_sobre(leer());
  } catch (const Error& e) {
    return std::string("Error: ") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string_view bytes = fuzz::bytes_de(datos, tam);
  const std::string entero = del_documento(bytes);
  const std::string en_flujo = leido([&] { return Sobre::leer_memoria(bytes, kGrupos, "origen.xml"); });
  if (en_flujo != entero) fuzz::hallazgo("la lectura en flujo da otra cosa que la carga entera:\n" + en_flujo + "\n---\n" + entero);
  const std::size_t trozo = 1 + tam % 7;
  const std::string a_trozos =
      leido([&] { return xml_interno::LecturaSobre::leer_a_trozos(bytes, trozo, kGrupos, "origen.xml"); });
  if (a_trozos != entero)
    fuzz::hallazgo("la lectura a trozos de " + std::to_string(trozo) + " bytes da otra cosa:\n" + a_trozos + "\n---\n" +
                   entero);
  return 0;
}
