// SPDX-License-Identifier: EUPL-1.2
// El lector de tablas dBase ante cualquier archivo: cada variante (dBase III/IV, FoxPro y
// Visual FoxPro, dBase 7) y cada tipo de campo se leen como texto, como entero y como
// número; después se filtra, se añade una fila y la tabla se vuelve a abrir. Una tabla que
// se aceptó y a la que se añadió una fila tiene que poder abrirse otra vez con una fila más.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comun/error.h"
#include "fuzz/apoyo.h"
#include "tables/tabla.h"

using namespace tts;

namespace {

// Lee todos los campos de todos los registros que ve el recorrido; devuelve cuántos vio.
std::size_t leer_todo(Tabla& t) {
  std::size_t vistos = 0;
  for (t.primero(); !t.fin(); t.siguiente()) {
    ++vistos;
    for (const DefinicionCampo& c : t.campos()) {
      (void)t.texto(c.nombre);
      try {
        (void)t.entero(c.nombre);
      } catch (const Error&) {
      }
      try {
        (void)t.flotante(c.nombre);
      } catch (const Error&) {
      }
    }
  }
  return vistos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  static const auto carpeta = fuzz::carpeta_vacia("dbase");
  const auto ruta = carpeta / "SOLUC.DBF";
  fuzz::escribir(ruta, fuzz::bytes_de(datos, tam));
  std::size_t antes = 0;
  try {
    Tabla t = Tabla::abrir(ruta, Modo::compartido, "wwTableSoluc");
    antes = leer_todo(t);
    if (t.cuantos() != antes) fuzz::hallazgo("cuantos() no cuenta lo que ve el recorrido");
    if (!t.campos().empty()) {
      const std::string campo = t.campos().front().nombre;
      t.primero();
      const std::string valor = t.fin() ? std::string() : t.texto(campo);
      t.filtrar(campo, valor);
      for (; !t.fin(); t.siguiente())
        if (t.texto(campo) != valor) fuzz::hallazgo("el filtro deja pasar otro valor");
      t.quitar_filtro();
    }
    // Una fila nueva con un valor en cada campo que lo admita.
    t.anadir();
    for (const DefinicionCampo& c : t.campos()) {
      try {
        t.poner(c.nombre, std::string("7"));
      } catch (const Error&) {
      }
    }
    t.grabar();
    t.cerrar();
  } catch (const Error&) {
    return 0;  // rechazada con su mensaje
  }
  try {
    Tabla t = Tabla::abrir(ruta, Modo::compartido, "wwTableSoluc");
    if (leer_todo(t) != antes + 1) fuzz::hallazgo("la fila añadida no se ve al volver a abrir la tabla");
  } catch (const Error& e) {
    fuzz::hallazgo(std::string("la tabla que se escribió ya no se abre: ") + e.what());
  }
  return 0;
}
