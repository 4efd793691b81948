// SPDX-License-Identifier: EUPL-1.2
// Tabla: el recorrido de los registros vivos, en el orden de grabación o en el de una
// etiqueta del índice (claves ascendentes, iguales por número de registro), con el filtro de
// igualdad.
#include <algorithm>

#include "comun/error.h"
#include "comun/texto.h"
#include "tables/formato.h"
#include "tables/tabla.h"
#include "tables/tabla_interna.h"

namespace tts {

using namespace formato;

// Todos los registros por la clave del campo; iguales por número de registro. Los campos
// numéricos se ordenan por su número (vacío o ilegible, 0), los demás por sus bytes.
std::vector<std::uint32_t> Tabla::Impl::ordenados(const Campo& c) const {
  // Returns every record index, deleted ones included, because pasa filters them out later. The
  // vector starts in ascending order and stable_sort keeps that order for equal keys, which gives
  // the tie-break by record number. Character fields, and any type that is neither N, F nor
  // binary, compare their raw bytes.
  const std::size_t n = cuantos_registros();
  std::vector<std::uint32_t> orden(n);
  for (std::size_t i = 0; i < n; ++i) orden[i] = static_cast<std::uint32_t>(i);
  const bool binario = lectura::es_binario(c, est.variante);
  if (c.tipo == 'C' || !(c.tipo == 'N' || c.tipo == 'F' || binario)) {
    std::stable_sort(orden.begin(), orden.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return valor(registro(a), c) < valor(registro(b), c); });
    return orden;
  }
  // Numeric keys are parsed once per record rather than in every comparison. An empty or
  // unparsable value becomes 0, so a blank field and "0" sort together, ordered by record number.
  std::vector<double> claves(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view b = valor(registro(i), c);
    claves[i] = binario ? lectura::numero_binario(c, est.variante, b).value_or(0)
                        : lectura::leer_doble(recortar(b)).value_or(0);
  }
  std::stable_sort(orden.begin(), orden.end(), [&](std::uint32_t a, std::uint32_t b) { return claves[a] < claves[b]; });
  return orden;
}

void Tabla::Impl::ordenar_indice() const {
  // The cached order is reused until empezar clears the flag. Callers must have set indice first;
  // rehacer_recorrido calls this only in that case.
  if (orden_indice_valido) return;
  orden_indice = ordenados(est.campos[etiquetas[*indice].campo]);
  orden_indice_valido = true;
}

bool Tabla::Impl::pasa(std::size_t i) const {
  const std::string_view reg = registro(i);
  if (reg[0] == kRegistroBorrado) return false;
  if (filtro_campo) {
    const Campo& c = est.campos[*filtro_campo];
    // The filter compares the text read from the field with the filter value exactly, including
    // case.
    if (lectura::texto_de(c, est.variante, valor(reg, c)) != filtro_valor) return false;
  }
  return true;
}

void Tabla::Impl::rehacer_recorrido() const {
  // The walk holds 0-based record numbers of the visible records, in the current order.
  recorrido.clear();
  if (indice) {
    ordenar_indice();
    for (std::uint32_t i : orden_indice)
      if (pasa(i)) recorrido.push_back(i);
  } else {
    const std::size_t n = cuantos_registros();
    for (std::size_t i = 0; i < n; ++i)
      if (pasa(i)) recorrido.push_back(static_cast<std::uint32_t>(i));
  }
}

// Tras grabar filas, el recorrido se rehace cuando hace falta y queda en la última grabada.
void Tabla::Impl::al_dia() const {
  if (!recorrido_sucio) return;
  rehacer_recorrido();
  recorrido_sucio = false;
  // If the last saved record is not in the walk, for example because the filter rejects it, find
  // returns end, and the position lands at size(), which is the end.
  const auto it = std::find(recorrido.begin(), recorrido.end(), static_cast<std::uint32_t>(registro_tras_grabar));
  posicion = static_cast<std::size_t>(it - recorrido.begin());
}

void Tabla::Impl::empezar() {
  // The index in use may have changed, so the cached order is rebuilt on the next walk.
  orden_indice_valido = false;
  rehacer_recorrido();
  recorrido_sucio = false;
  posicion = 0;
}

void Tabla::primero() {
  impl_->comprobar_abierta();
  impl_->al_dia();
  impl_->posicion = 0;
}

void Tabla::siguiente() {
  impl_->comprobar_abierta();
  impl_->al_dia();
  // Stops at size(), so calling it again at the end stays at the end.
  if (impl_->posicion < impl_->recorrido.size()) ++impl_->posicion;
}

bool Tabla::fin() const {
  impl_->comprobar_abierta();
  impl_->al_dia();
  return impl_->posicion >= impl_->recorrido.size();
}

std::size_t Tabla::cuantos() const {
  impl_->comprobar_abierta();
  impl_->al_dia();
  return impl_->recorrido.size();
}

std::size_t Tabla::lugar() const {
  impl_->comprobar_abierta();
  impl_->al_dia();
  return impl_->posicion;
}

void Tabla::ir_a(std::size_t lugar) {
  impl_->comprobar_abierta();
  impl_->al_dia();
  impl_->posicion = std::min(lugar, impl_->recorrido.size());
}

void Tabla::filtrar(std::string_view campo, std::string_view valor) {
  // indice_campo throws for an unknown field before any filter state changes. Rebuilding here
  // discards any pending jump to the last saved record.
  impl_->filtro_campo = impl_->indice_campo(campo);
  impl_->filtro_valor = std::string(valor);
  impl_->rehacer_recorrido();
  impl_->recorrido_sucio = false;
  impl_->posicion = 0;
}

void Tabla::quitar_filtro() {
  impl_->comprobar_abierta();
  impl_->filtro_campo.reset();
  impl_->rehacer_recorrido();
  impl_->recorrido_sucio = false;
  impl_->posicion = 0;
}

void Tabla::ordenar_por(std::string_view indice) {
  Impl& t = *impl_;
  t.comprobar_abierta();
  if (indice.empty()) {
    t.indice.reset();
  } else {
    const auto it = std::find_if(t.etiquetas.begin(), t.etiquetas.end(), [&](const tabla_interna::Etiqueta& e) {
      return tabla_interna::IgualNombre{}(e.nombre, indice);
    });
    // Tag names match without regard to a-z case. An unknown name throws and leaves the current
    // order untouched.
    if (it == t.etiquetas.end()) throw Error(t.nombre + ": No se encuentra el índice '" + cp1252_a_utf8(indice) + "'");
    t.indice = static_cast<std::size_t>(it - t.etiquetas.begin());
  }
  t.empezar();
}

}  // namespace tts
