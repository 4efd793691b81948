// SPDX-License-Identifier: EUPL-1.2
// El índice de producción .MDX ante cualquier archivo: la tabla de etiquetas se lee sin salir
// del archivo; una tabla buena con ese índice se abre, se recorre por cada etiqueta que se
// entiende, y al añadirle una fila se reescribe el índice, que luego se lee con las mismas
// etiquetas. La entrada entera sirve además de texto para la clave numérica.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comun/error.h"
#include "fuzz/apoyo.h"
#include "tables/mdx.h"
#include "tables/tabla.h"

using namespace tts;

namespace {

const std::vector<DefinicionCampo> kCampos = {DefinicionCampo::caracter("DIHO", 4), DefinicionCampo::entero("ORDEN"),
                                              DefinicionCampo::flotante("PESO")};

// Una tabla buena de tres registros con índices sobre sus tres campos: sus bytes.
std::string tabla_modelo(const std::filesystem::path& carpeta) {
  const auto ruta = carpeta / "MODELO.DBF";
  const std::vector<DefinicionIndice> indices = {{"DIHO", "DIHO"}, {"ORDEN", "ORDEN"}, {"PESO", "PESO"}};
  Tabla t = Tabla::crear(ruta, kCampos, indices);
  const char* dihos[] = {"13", "11", "12"};
  for (int i = 0; i < 3; ++i) {
    t.anadir();
    t.poner("DIHO", dihos[i]);
    t.poner("ORDEN", 3 - i);
    t.poner_flotante("PESO", 0.5 * i - 1);
    t.grabar();
  }
  t.cerrar();
  return fuzz::leer(ruta);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  static const auto carpeta = fuzz::carpeta_vacia("mdx");
  static const std::string modelo = tabla_modelo(carpeta);
  const std::string_view bytes = fuzz::bytes_de(datos, tam);

  (void)mdx::clave_numerica(bytes);
  const auto leidas = mdx::leer_etiquetas(bytes);

  const auto dbf = carpeta / "TABLA.DBF";
  const auto indice = carpeta / "TABLA.MDX";
  fuzz::escribir(dbf, modelo);
  fuzz::escribir(indice, bytes);
  std::vector<std::string> entendidas;
  try {
    Tabla t = Tabla::abrir(dbf, Modo::exclusivo);
    for (const auto& e : leidas) {
      bool del_campo = false;
      for (const auto& c : t.campos()) del_campo = del_campo || c.nombre == e.campo;
      if (!del_campo) continue;
      t.ordenar_por(e.nombre);
      std::size_t vistos = 0;
      for (t.primero(); !t.fin(); t.siguiente(), ++vistos) (void)t.texto(e.campo);
      if (vistos != 3) fuzz::hallazgo("el recorrido por un índice no ve los tres registros");
      entendidas.push_back(e.nombre);
    }
    t.ordenar_por("");
    t.anadir();
    t.poner("DIHO", "10");
    t.poner("ORDEN", -7);
    t.grabar();
    t.cerrar();
  } catch (const Error&) {
    return 0;
  }
  // El índice que se acaba de escribir es uno de los nuestros: se lee entero.
  const std::string escrito = fuzz::leer(indice);
  if (mdx::leer_etiquetas(escrito).size() < entendidas.size())
    fuzz::hallazgo("el índice reescrito perdió etiquetas");
  return 0;
}
