// SPDX-License-Identifier: EUPL-1.2
#include "export/pasos.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "comun/error.h"
#include "comun/texto.h"
#include "tables/carpeta.h"

namespace tts::pasos {

TablaDelPaso::TablaDelPaso(ContextoExportacion& ctx, std::string_view tabla, std::span<const DefinicionCampo> campos,
                           std::span<const DefinicionIndice> indices)
    : TablaDelPaso(ctx, tabla, tabla_nueva(ctx.carpeta, tabla, campos, indices)) {}

TablaDelPaso TablaDelPaso::para_anadir(ContextoExportacion& ctx, std::string_view tabla) {
  // The table is opened, not created, so the rows of the earlier step stay.
  return TablaDelPaso(ctx, tabla, Tabla::abrir(archivo_tabla(ctx.carpeta, tabla), Modo::compartido));
}

// nombre_ is declared before cortes_ and tabla_ before filas_antes_, so each is initialised before
// the member that reads it.
TablaDelPaso::TablaDelPaso(ContextoExportacion& ctx, std::string_view tabla, Tabla abierta)
    : informe_(ctx.informe), nombre_(tabla), cortes_(ctx.informe, nombre_), tabla_(std::move(abierta)),
      filas_antes_(tabla_.cuantos()) {
  // Truncated values go to the Cortes report first and reach the real report only in cerrar.
  tabla_.anotar_cortes_en(cortes_.informe());
}

void TablaDelPaso::cerrar(std::string_view detalle) {
  // Only this step's rows are counted: if ASIGNOMT had 12 rows when opened and now has 17, the
  // note says 5 filas.
  const std::size_t filas = tabla_.cuantos() - filas_antes_;
  tabla_.cerrar();
  cortes_.volcar();
  std::string nota = fmt::format("{}: {} {}", nombre_, filas, filas == 1 ? "fila" : "filas");
  if (!detalle.empty()) nota += fmt::format(" ({})", detalle);
  informe_.informa(std::move(nota));
}

// Notes repeating an earlier text are dropped and not counted. With A, A, B, C, D, E, notes A, B
// and C are passed on with their type, and the last line reports 2 more values.
void Cortes::volcar() {
  std::unordered_set<std::string> vistas;
  std::size_t mas = 0;
  for (const auto& nota : propio_.notas()) {
    if (!vistas.insert(nota.texto).second) continue;
    if (vistas.size() > kCortesEnNota) {
      ++mas;
      continue;
    }
    if (nota.tipo == Informe::Tipo::aviso)
      destino_.avisa(nota.texto);
    else
      destino_.informa(nota.texto);
  }
  if (mas > 0)
    destino_.avisa(fmt::format("Tabla {}: {} {} más cortados a la anchura de su campo", tabla_, mas,
                               mas == 1 ? "valor" : "valores"));
  // Emptying the report keeps a second call from repeating the notes.
  propio_ = Informe();
}

std::string_view inicio(std::string_view texto, std::size_t ancho) {
  return texto.substr(0, std::min(texto.size(), ancho));
}

std::string almacenado(std::string_view texto, std::size_t ancho) {
  // For example, "Historia  del arte" at width 10 becomes "Historia": the first ten characters,
  // then the trailing blanks are cut.
  return std::string(sin_blancos_finales(inicio(texto, ancho)));
}

void ListaBreve::anadir(std::string_view nombre_cp1252) {
  // Only the first kNombresEnNota names are kept, but every name is counted.
  if (primeros_.size() < kNombresEnNota) primeros_.push_back(cp1252_a_utf8(nombre_cp1252));
  ++total_;
}

std::string ListaBreve::texto() const {
  std::string salida;
  for (std::size_t i = 0; i < primeros_.size(); ++i) {
    // " y " goes before the last name only when all names are shown: three give 'a', 'b' y 'c',
    // seven give five names and then " y 2 más".
    if (i > 0) salida += (i + 1 == primeros_.size() && total_ == primeros_.size()) ? " y " : ", ";
    salida += "'" + primeros_[i] + "'";
  }
  if (total_ > primeros_.size()) salida += fmt::format(" y {} más", total_ - primeros_.size());
  return salida;
}

std::int32_t entero_del_registro(std::string_view texto, std::string_view grupo, std::size_t registro,
                                 std::string_view que, Informe& informe) {
  if (auto v = leer_entero(texto)) return *v;
  informe.avisa(fmt::format("Grupo «{}», registro {}: {} '{}' no es un número entero", grupo, registro + 1, que,
                            cp1252_a_utf8(texto)));
  // The warning gives the record number counting from 1; the same text then goes to
  // entero_o_error, and its result is returned.
  return entero_o_error(texto);
}

}  // namespace tts::pasos
