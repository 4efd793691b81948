// SPDX-License-Identifier: EUPL-1.2
#include "tables/definicion.h"

#include <algorithm>

#include "comun/error.h"
#include "comun/texto.h"
#include "tables/formato.h"

namespace tts {

using namespace formato;

// Only ASCII a-z are folded; other bytes, such as accented Windows-1252 letters, are kept as they
// are.
std::string nombre_en_mayusculas(std::string_view t) {
  std::string s(t);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

class Definicion {
 public:
  // Space for one descriptor per field plus one byte for the terminator that terminar writes. It
  // is zero-filled, so unused name bytes in each descriptor stay NUL.
  Definicion(std::string_view tabla, std::size_t campos)
      : tabla_(tabla), cab_(kTamCabecera + kTamDescriptor * campos + 1, '\0') {}

  [[noreturn]] void mal(const std::string& motivo) const {
    throw Error("No se puede crear la tabla " + tabla_ + ": " + motivo);
  }

  // El descriptor del campo i, tras comprobar su nombre y su anchura.
  void campo(std::size_t i, const DefinicionCampo& d) {
    const std::string nombre = nombre_en_mayusculas(d.nombre);
    // The limit leaves at least one NUL at the end of the descriptor's name area.
    if (nombre.empty() || nombre.size() > kLongNombre - 1)
      mal("el nombre de campo '" + cp1252_a_utf8(d.nombre) + "' no tiene de 1 a 10 caracteres");
    // Names are compared after uppercasing, so "dia" and "DIA" count as the same field.
    if (std::find(nombres_.begin(), nombres_.end(), nombre) != nombres_.end())
      mal("el campo '" + cp1252_a_utf8(nombre) + "' está repetido");
    nombres_.push_back(nombre);
    // Any type that is neither character nor float is written as an integer 'N' field of width
    // kAnchoEntero with no decimals.
    char tipo = 'N';
    int longitud = kAnchoEntero, decimales = 0;
    if (d.tipo == TipoCampo::caracter) {
      tipo = 'C';
      longitud = d.ancho;
      if (longitud < 1 || longitud > kAnchoMaximoCaracter)
        mal("el campo '" + cp1252_a_utf8(nombre) + "' tiene una anchura fuera de 1 a 254");
    } else if (d.tipo == TipoCampo::flotante) {
      longitud = kAnchoFlotante;
      decimales = kDecimalesFlotante;
    }
    const std::size_t p = descriptor(i);
    cab_.replace(p + kDesNombre, nombre.size(), nombre);
    cab_[p + kDesTipo] = tipo;
    poner_u8(cab_, p + kDesLongitud, static_cast<std::uint32_t>(longitud));
    poner_u8(cab_, p + kDesDecimales, static_cast<std::uint32_t>(decimales));
    // The record length starts at 1 for the deletion byte. For example, character fields of widths
    // 10 and 20 give 1 + 10 + 20 = 31.
    long_registro_ += static_cast<std::size_t>(longitud);
  }

  // La etiqueta del índice, sobre uno de los campos ya puestos, marcado en su descriptor.
  mdx::EtiquetaEscrita indice(const DefinicionIndice& ind, std::span<const DefinicionCampo> campos) {
    const std::string campo = nombre_en_mayusculas(ind.campo);
    const auto it = std::find(nombres_.begin(), nombres_.end(), campo);
    // The position in nombres_ is used as the index into campos. This works only because campo
    // pushed each name in field order, so every campo call must come before any indice call.
    if (it == nombres_.end()) mal("el índice '" + cp1252_a_utf8(ind.nombre) + "' es de un campo que no tiene");
    if (ind.nombre.empty() || ind.nombre.size() > kLongNombreEtiqueta - 1)
      mal("el nombre de índice '" + cp1252_a_utf8(ind.nombre) + "' no tiene de 1 a 10 caracteres");
    const std::size_t i = static_cast<std::size_t>(it - nombres_.begin());
    const bool caracter = campos[i].tipo == TipoCampo::caracter;
    // Sets the "in index" flag in that field's descriptor.
    poner_u8(cab_, descriptor(i) + kDesEnIndice, 1);
    // Character keys are as wide as the field. Numeric keys always use kLongClaveNumerica,
    // whatever the field's width.
    return {nombre_en_mayusculas(ind.nombre), campo, caracter ? 'C' : 'N',
            caracter ? static_cast<std::size_t>(campos[i].ancho) : kLongClaveNumerica, {}};
  }

  // La cabecera fija delante de los descriptores, y la marca de su fin.
  std::string terminar(bool con_indice) {
    // The record length must fit the 16-bit header slot. It is checked only here, after every
    // field has been added.
    if (long_registro_ > 0xFFFF) mal("sus registros pasan de 65535 bytes");
    poner_u8(cab_, kCabVersion, kVersionEscrita);
    poner_fecha_hoy(cab_, kCabFecha);
    poner_u32(cab_, kCabRegistros, 0);
    // The header length counts the terminator byte, because cab_ was sized with it.
    poner_u16(cab_, kCabLongCabecera, static_cast<std::uint32_t>(cab_.size()));
    poner_u16(cab_, kCabLongRegistro, static_cast<std::uint32_t>(long_registro_));
    poner_u8(cab_, kCabIndiceProduccion, con_indice ? 1 : 0);
    poner_u8(cab_, kCabIdioma, kIdiomaWindows1252);
    cab_.back() = kFinDescriptores;
    // cab_ is moved out, so terminar must be called only once.
    return std::move(cab_);
  }

 private:
  static std::size_t descriptor(std::size_t i) { return kTamCabecera + kTamDescriptor * i; }

  std::string tabla_;
  std::string cab_;
  std::size_t long_registro_ = 1;  // el byte de borrado
  std::vector<std::string> nombres_;
};

}  // namespace

TablaDefinida definir_tabla(std::string_view tabla, std::span<const DefinicionCampo> campos,
                            std::span<const DefinicionIndice> indices) {
  Definicion d(tabla, campos.size());
  // The Definicion is built first so that mal can name the table, even for the "no fields" error.
  if (campos.empty()) d.mal("no tiene campos");
  for (std::size_t i = 0; i < campos.size(); ++i) d.campo(i, campos[i]);
  TablaDefinida r;
  // Indices are processed after all fields, so an index may refer to any field. The
  // production-index flag is set only when at least one tag was made.
  for (const DefinicionIndice& ind : indices) r.etiquetas.push_back(d.indice(ind, campos));
  r.cabecera = d.terminar(!r.etiquetas.empty());
  return r;
}

}  // namespace tts
