// SPDX-License-Identifier: EUPL-1.2
// Tabla: los campos por su nombre, la lectura de los del registro actual y la escritura de
// filas nuevas (añadir, poner, grabar).
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "comun/error.h"
#include "comun/informe.h"
#include "comun/texto.h"
#include "tables/formato.h"
#include "tables/tabla.h"
#include "tables/tabla_interna.h"

namespace tts {

using namespace formato;
using lectura::Variante;

namespace tabla_interna {

namespace {
// ASCII-only folding, the same rule nombre_en_mayusculas uses when tables are created.
char mayuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// This is FNV-1a over the uppercased bytes. Names that IgualNombre considers equal therefore
// always hash the same, which a hashed lookup needs.
std::size_t DispersionNombre::operator()(std::string_view n) const {
  std::size_t h = 14695981039346656037ull;
  for (char c : n) h = (h ^ static_cast<unsigned char>(mayuscula(c))) * 1099511628211ull;
  return h;
}

// Different lengths can never match, so they are rejected before any byte is compared.
bool IgualNombre::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (mayuscula(a[i]) != mayuscula(b[i])) return false;
  return true;
}

}  // namespace tabla_interna

void Tabla::Impl::comprobar_abierta() const {
  if (!abierta) throw Error(nombre + ": la tabla está cerrada");
}

const lectura::Campo* Tabla::Impl::buscar_campo(std::string_view n) const {
  // Quien lee o escribe una fila suele pedir los campos en el mismo orden cada vez: se
  // prueban antes el último pedido y el que le sigue, tal como se escriben. Con nombres
  // repetidos, el que vale es el primero: se buscan desde el principio.
  if (nombres_unicos && !visibles.empty()) {
    // The fast path compares bytes exactly, not ignoring case; a miss just falls through to the
    // full search. Example: with fields A, B, C, after asking for A (ultimo = 0), asking for B
    // hits at j = 1. The modulo makes the field after the last one the first.
    for (const std::size_t j : {ultimo, (ultimo + 1) % visibles.size()}) {
      const Campo& c = est.campos[visibles[j]];
      if (c.nombre == n) {
        ultimo = j;
        return &c;
      }
    }
  }
  // Small tables are searched linearly, ignoring case, and the hit updates ultimo. Larger tables
  // use por_nombre, and that path leaves ultimo unchanged.
  if (visibles.size() <= tabla_interna::kCamposARecorrer) {
    for (std::size_t j = 0; j < visibles.size(); ++j)
      if (tabla_interna::IgualNombre{}(est.campos[visibles[j]].nombre, n)) {
        ultimo = j;
        return &est.campos[visibles[j]];
      }
    return nullptr;
  }
  const auto it = por_nombre.find(n);
  return it == por_nombre.end() ? nullptr : &est.campos[it->second];
}

const lectura::Campo& Tabla::Impl::campo(std::string_view n) const {
  comprobar_abierta();
  const Campo* c = buscar_campo(n);
  if (c == nullptr) throw Error(nombre + ": No se encuentra el campo '" + cp1252_a_utf8(n) + "'");
  return *c;
}

// El registro que se lee: la fila nueva mientras se llena, o el actual del recorrido; sin
// registro actual, ninguno.
std::string_view Tabla::Impl::actual() const {
  // A row being filled takes precedence over the traversal, so reading right after poner sees
  // values that are not yet saved.
  if (fila_pendiente) return fila;
  al_dia();
  if (posicion < recorrido.size()) return registro(recorrido[posicion]);
  return {};
}

std::string Tabla::Impl::leer_texto(const Campo& c) const {
  const std::string_view reg = actual();
  // With no current record the field reads as an empty string rather than raising an error.
  if (reg.empty()) return {};
  return lectura::texto_de(c, est.variante, valor(reg, c));
}

std::string_view Tabla::Impl::crudo(const Campo& c) const {
  const std::string_view reg = actual();
  if (reg.empty()) return {};
  return valor(reg, c);
}

// Escribe el texto ya formado en el campo de la fila nueva: a la izquierda (caracteres) o a
// la derecha (números), relleno de blancos.
void Tabla::Impl::escribir_campo(const Campo& c, std::string_view t, bool derecha) {
  // Precondition: t fits in the field, otherwise the right-aligned start would fall before the
  // field. poner_caracteres cuts long text and poner_numero throws on it, so this holds.
  char* campo = fila.data() + c.desplazamiento;
  std::fill_n(campo, c.longitud, ' ');
  std::copy(t.begin(), t.end(), derecha ? campo + (c.longitud - t.size()) : campo);
}

const lectura::Campo& Tabla::Impl::campo_para_poner(std::string_view n) {
  const Campo& c = campo(n);
  if (!fila_pendiente) throw Error(nombre + ": no hay una fila nueva en la que poner el campo '" + cp1252_a_utf8(n) + "'");
  return c;
}

void Tabla::Impl::poner_caracteres(const Campo& c, std::string_view t) {
  // Text that is too long is cut, with a warning only when there is an informe. Numbers that are
  // too long throw instead.
  if (t.size() > c.longitud) {
    if (informe != nullptr)
      informe->avisa("Tabla " + cp1252_a_utf8(ruta.stem().string()) + ", campo " + cp1252_a_utf8(c.nombre) +
                     ": el valor \"" + cp1252_a_utf8(t) + "\" no cabe en " + std::to_string(c.longitud) +
                     " caracteres y se ha guardado cortado");
    t = t.substr(0, c.longitud);
  }
  escribir_campo(c, t, false);
}

void Tabla::Impl::poner_numero(const Campo& c, const std::string& t) {
  if (t.size() > c.longitud)
    throw Error(nombre + ": el valor " + t + " no cabe en el campo '" + cp1252_a_utf8(c.nombre) + "'");
  escribir_campo(c, t, true);
}

// The number of decimals comes from the field. For example, 2.5 in a field with 2 decimals becomes
// "2.50".
std::string Tabla::Impl::formatear(const Campo& c, double v) const {
  if (!std::isfinite(v))
    throw Error(nombre + ": el campo '" + cp1252_a_utf8(c.nombre) + "' no admite un valor que no es un número");
  return fmt::format("{:.{}f}", v, c.decimales);
}

void Tabla::Impl::no_escribible(const Campo& c) const {
  throw Error(nombre + ": no se puede escribir en el campo '" + cp1252_a_utf8(c.nombre) + "' de tipo " + c.tipo);
}

// A row still pending is saved automatically. The new row is all blanks, including the deletion
// byte, which grabar then sets.
void Tabla::anadir() {
  impl_->comprobar_abierta();
  if (impl_->fila_pendiente) grabar();
  impl_->fila.assign(impl_->est.long_registro, ' ');
  impl_->fila_pendiente = true;
}

void Tabla::poner(std::string_view campo, std::string_view texto) {
  const auto& c = impl_->campo_para_poner(campo);
  switch (c.tipo) {
    case 'C':
    case 'D':
    case 'L':
      impl_->poner_caracteres(c, texto);
      return;
    case 'N':
    case 'F': {
      // Blank or whitespace-only text leaves the numeric field all blanks.
      const std::string_view t = recortar(texto);
      if (t.empty()) {
        impl_->escribir_campo(c, "", true);
        return;
      }
      // Integer text is tried first, so whole numbers are written exactly without passing through
      // a double. Text such as "12.7" falls through to the double path, and with 0 decimals it is
      // written as "13".
      if (c.decimales == 0) {
        if (const auto v = leer_entero(t)) {
          impl_->poner_numero(c, std::to_string(*v));
          return;
        }
      }
      const auto v = lectura::leer_doble(t);
      if (!v)
        throw Error(impl_->nombre + ": '" + cp1252_a_utf8(t) + "' no es un valor numérico válido para el campo '" +
                    cp1252_a_utf8(c.nombre) + "'");
      impl_->poner_numero(c, impl_->formatear(c, *v));
      return;
    }
    default:
      impl_->no_escribible(c);
  }
}

void Tabla::poner(std::string_view campo, std::int32_t valor) {
  const auto& c = impl_->campo_para_poner(campo);
  switch (c.tipo) {
    case 'C':
      impl_->poner_caracteres(c, std::to_string(valor));
      return;
    case 'N':
    case 'F':
      // With decimals, the integer is formatted like a double. For example, 7 with 2 decimals
      // becomes "7.00".
      impl_->poner_numero(c, c.decimales == 0 ? std::to_string(valor) : impl_->formatear(c, valor));
      return;
    default:
      impl_->no_escribible(c);
  }
}

void Tabla::poner_flotante(std::string_view campo, double valor) {
  const auto& c = impl_->campo_para_poner(campo);
  switch (c.tipo) {
    case 'C':
      // The result is discarded; the call only rejects NaN and infinity before the text is stored.
      impl_->formatear(c, valor);  // Error si no es un número
      impl_->poner_caracteres(c, lectura::texto_de_doble(valor));
      return;
    case 'N':
    case 'F':
      impl_->poner_numero(c, impl_->formatear(c, valor));
      return;
    default:
      impl_->no_escribible(c);
  }
}

// Saving marks the row live in byte 0, then invalidates the index order and the traversal. Once
// the unflushed bytes reach kVolcado, the records are flushed to disk.
void Tabla::grabar() {
  Impl& t = *impl_;
  t.comprobar_abierta();
  if (!t.fila_pendiente) throw Error(t.nombre + ": no hay una fila nueva que grabar");
  t.fila[0] = kRegistroVivo;
  t.registros.anadir(t.fila);
  t.fila_pendiente = false;
  t.cambios = true;
  t.orden_indice_valido = false;
  t.recorrido_sucio = true;
  // Remembers the position of the record just added.
  t.registro_tras_grabar = t.cuantos_registros() - 1;
  if ((t.cuantos_registros() - t.en_disco) * t.est.long_registro >= tabla_interna::kVolcado) t.volcar();
}

namespace {

// NaN fails x == trunc(x), so it is rejected along with fractional and out-of-range values.
bool cabe_en_int32(double x) {
  return x == std::trunc(x) && x >= std::numeric_limits<std::int32_t>::min() &&
         x <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::string Tabla::texto(std::string_view campo) const { return impl_->leer_texto(impl_->campo(campo)); }

std::int32_t Tabla::entero(std::string_view campo) const {
  const auto& c = impl_->campo(campo);
  const Variante v = impl_->est.variante;
  const std::string_view b = impl_->crudo(c);
  // A binary field that is empty or unreadable gives 0. A non-integral or out-of-range value goes
  // to entero_o_error using its text form.
  if (lectura::es_binario(c, v)) {
    const auto x = b.empty() ? std::optional<double>{} : lectura::numero_binario(c, v, b);
    if (!x) return 0;
    if (cabe_en_int32(*x)) return static_cast<std::int32_t>(*x);
    return entero_o_error(lectura::texto_de(c, v, b));
  }
  const std::string t = impl_->leer_texto(c);
  const std::string_view r = recortar(t);
  // A blank numeric field gives 0. Text like "3.0" is accepted through the double path, while
  // "3.5" falls through to entero_o_error.
  if (c.tipo == 'N' || c.tipo == 'F') {
    if (r.empty()) return 0;
    if (const auto e = leer_entero(r)) return *e;
    if (const auto x = lectura::leer_doble(r); x && cabe_en_int32(*x)) return static_cast<std::int32_t>(*x);
  }
  return entero_o_error(r);
}

double Tabla::flotante(std::string_view campo) const {
  const auto& c = impl_->campo(campo);
  const Variante v = impl_->est.variante;
  const std::string_view b = impl_->crudo(c);
  // A binary field that is empty or unreadable gives 0.0.
  if (lectura::es_binario(c, v)) return b.empty() ? 0.0 : lectura::numero_binario(c, v, b).value_or(0.0);
  const std::string t = impl_->leer_texto(c);
  const std::string_view r = recortar(t);
  // Only numeric fields treat blank as 0.0. For other types, the text goes to leer_doble, and
  // anything it rejects throws.
  if ((c.tipo == 'N' || c.tipo == 'F') && r.empty()) return 0.0;
  if (const auto x = lectura::leer_doble(r)) return *x;
  throw Error("'" + cp1252_a_utf8(r) + "' no es un valor de coma flotante válido");
}

// Unlike campo, a missing field returns false here; only a closed table throws.
bool Tabla::tiene_campo(std::string_view campo) const {
  impl_->comprobar_abierta();
  return impl_->buscar_campo(campo) != nullptr;
}

}  // namespace tts
