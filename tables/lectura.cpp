// SPDX-License-Identifier: EUPL-1.2
#include "tables/lectura.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tables/formato.h"

namespace tts::lectura {

namespace fs = std::filesystem;
using namespace formato;

namespace {

// Turns the bytes of a .DBF image into a checked Estructura, and turns each field's bytes into
// text or numbers. analizar reads the version byte to pick the descriptor layout with forma_de,
// then reads the fixed header counts. It walks the descriptors up to the 0x0D marker without
// leaving the declared header, and checks that the field widths add up to the record length and
// that every announced record fits in the data. Any mismatch throws through danada. texto_de,
// es_binario and numero_binario decode one field's bytes, and definicion_de maps a field to the
// kind the open table shows.
std::string texto_hasta_nul(std::string_view b) { return std::string(recortar(b.substr(0, b.find('\0')))); }

// Never returns: it always throws Error, so each check that calls it ends the parse there. The
// advice it appends depends only on whether the file stem is SOLUC, compared without case.
[[noreturn]] void danada(const fs::path& ruta, const std::string& motivo) {
  // SOLUC la escribe el programa de horarios; las demás, la exportación.
  const bool soluc = iguales_sin_mayusculas(texto_ruta(ruta.stem()), "SOLUC");
  throw Error("La tabla " + texto_ruta(ruta.filename()) + " está dañada: " + motivo +
              (soluc ? ". Escriba de nuevo la solución desde el programa de horarios y vuelva a importar."
                     : ". Vuelva a exportar, que la escribe de nuevo."));
}

// Dónde empiezan los descriptores de campo de cada variante y cuánto mide cada uno.
struct Forma {
  // Which decoding rules apply to the fields, chosen only from the version byte.
  Variante variante;
  // Offset of the first field descriptor, which is also the size of the fixed header; the declared
  // header length must exceed it.
  std::size_t inicio;
  // Bytes per descriptor: 48 for dBase 7, 32 otherwise.
  std::size_t tam_descriptor;
};

// Version bytes 0x04 and 0x8C select the dBase 7 layout, and 0x30, 0x31, 0x32 and 0xF5 select
// FoxPro. Any other byte, unknown ones included, is read as plain dBase with 32-byte descriptors
// after a 32-byte header.
Forma forma_de(unsigned char version) {
  switch (version) {
    case 0x04:
    case 0x8C:
      return {Variante::dbase7, kTamCabecera7, kTamDescriptor7};
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xF5:
      return {Variante::foxpro, kTamCabecera, kTamDescriptor};
    default:
      return {Variante::dbase, kTamCabecera, kTamDescriptor};
  }
}

// Los números de la cabecera fija, comprobados contra el tamaño del archivo.
Estructura leer_cabecera(std::string_view d, const Forma& f, const fs::path& ruta) {
  Estructura e;
  e.variante = f.variante;
  // Every offset read here lies below byte 12, and analizar has already checked that at least 32
  // bytes exist.
  e.registros = leer_u32(d, kCabRegistros);
  e.long_cabecera = leer_u16(d, kCabLongCabecera);
  e.long_registro = leer_u16(d, kCabLongRegistro);
  // This is checked before any descriptor is read, so leer_descriptores can index up to
  // long_cabecera - 1 without leaving the data.
  if (e.long_cabecera > d.size())
    danada(ruta, fmt::format("la longitud de cabecera ({}) pasa del final del archivo ({} bytes)", e.long_cabecera,
                             d.size()));
  // At least one byte must follow the fixed header for the 0x0D marker; a dBase 7 file that
  // declares a 68-byte header, for example, fails here.
  if (e.long_cabecera <= f.inicio)
    danada(ruta, fmt::format("la longitud de cabecera ({}) no deja sitio a las descripciones de campo", e.long_cabecera));
  return e;
}

// Un descriptor de campo (ya dentro de la cabecera).
Campo leer_descriptor(std::string_view des, Variante v) {
  Campo c;
  // dBase 7 descriptors keep a 32-byte name with type, length and decimals right after it; the
  // other layouts use an 11-byte name.
  if (v == Variante::dbase7) {
    // The name stops at the first NUL inside its fixed width.
    c.nombre = texto_hasta_nul(des.substr(kDes7Nombre, kLongNombre7));
    c.tipo = des[kDes7Tipo];
    // Length and decimals are single unsigned bytes, so a field is at most 255 bytes wide.
    c.longitud = static_cast<unsigned char>(des[kDes7Longitud]);
    c.decimales = static_cast<unsigned char>(des[kDes7Decimales]);
  } else {
    c.nombre = texto_hasta_nul(des.substr(kDesNombre, kLongNombre));
    c.tipo = des[kDesTipo];
    c.longitud = static_cast<unsigned char>(des[kDesLongitud]);
    c.decimales = static_cast<unsigned char>(des[kDesDecimales]);
    // Visual FoxPro: el indicador 0x01 del byte 18 marca una columna de sistema (_NullFlags).
    if (v == Variante::foxpro && (static_cast<unsigned char>(des[kDesBanderasFox]) & 0x01) != 0) c.visible = false;
  }
  // A type byte of '0' hides the field in every variant, not only in FoxPro.
  if (c.tipo == '0') c.visible = false;
  return c;
}

// Los campos binarios tienen una longitud fija; otra es un archivo dañado.
void comprobar_longitud(const Campo& c, Variante v, const fs::path& ruta) {
  // Zero means no fixed width applies, so character, numeric, date and other types pass unchecked.
  std::size_t necesaria = 0;
  switch (c.tipo) {
    case 'I':
    case '+':
      necesaria = 4;
      break;
    case 'O':
      necesaria = 8;
      break;
    case 'Y':
    case 'T':
    case 'B':
      // Outside FoxPro these letters are not decoded as 8-byte binaries, so their width is left
      // alone.
      if (v == Variante::foxpro) necesaria = 8;
      break;
    default:
      break;
  }
  // This keeps le32 and le64 in numero_binario inside the field. A FoxPro 'T' field declared 4
  // bytes wide, for example, is reported as measuring 4 bytes and not 8.
  if (necesaria != 0 && c.longitud != necesaria)
    danada(ruta, fmt::format("el campo {} de tipo {} mide {} bytes y no {}", cp1252_a_utf8(c.nombre), c.tipo,
                             c.longitud, necesaria));
}

// Los descriptores, hasta la marca de su fin, sin salir de la cabecera. Devuelve la longitud
// de registro que suman (byte de borrado incluido).
std::size_t leer_descriptores(std::string_view d, const Forma& f, Estructura& e, const fs::path& ruta) {
  // desplazamiento starts at 1 because byte 0 of each record is the deletion flag.
  std::size_t p = f.inicio, desplazamiento = 1;
  for (;;) {
    // p must still be inside the header, and any descriptor other than the end marker must fit
    // whole. Example with plain dBase and long_cabecera 97: the descriptors at 32 and 64 fit, and
    // at 96 only the 0x0D marker is accepted, because 96 + 32 passes 97. p grows on each pass and
    // is bounded by the header, so the loop always ends.
    if (p >= e.long_cabecera || (d[p] != kFinDescriptores && p + f.tam_descriptor > e.long_cabecera))
      danada(ruta, fmt::format("la longitud de cabecera ({}) es menor que sus descripciones de campo", e.long_cabecera));
    if (d[p] == kFinDescriptores) return desplazamiento;
    Campo c = leer_descriptor(d.substr(p, f.tam_descriptor), f.variante);
    c.desplazamiento = desplazamiento;
    // Offsets accumulate in descriptor order, so the fields lie back to back in the record.
    desplazamiento += c.longitud;
    comprobar_longitud(c, f.variante, ruta);
    e.campos.push_back(std::move(c));
    p += f.tam_descriptor;
  }
}

}  // namespace

Estructura analizar(std::string_view d, const fs::path& ruta) {
  // The fixed header reads need 32 bytes even for dBase 7, whose descriptors start later;
  // leer_cabecera checks that later part against long_cabecera.
  if (d.size() < kTamCabecera)
    danada(ruta, fmt::format("la cabecera está incompleta ({} bytes de {})", d.size(), kTamCabecera));
  const Forma f = forma_de(static_cast<unsigned char>(d[kCabVersion]));
  Estructura e = leer_cabecera(d, f, ruta);
  // Fills e.campos and returns 1 plus the sum of the field widths.
  const std::size_t suma = leer_descriptores(d, f, e, ruta);
  // A header that holds only the end marker yields no fields and is rejected.
  if (e.campos.empty()) danada(ruta, "no tiene campos");
  // Equality keeps every field slice inside its record: a record with fields of 11 and 20 bytes
  // must declare long_registro 32.
  if (e.long_registro != suma)
    danada(ruta, fmt::format("la longitud de registro ({}) no es la de sus campos ({})", e.long_registro, suma));
  // Computed in 64 bits, so a 32-bit record count times a 16-bit record length cannot wrap even
  // where size_t is 32 bits.
  const std::uint64_t fin = std::uint64_t{e.long_cabecera} + std::uint64_t{e.registros} * e.long_registro;
  // Bytes past the last record, such as an end-of-file mark, are allowed; only a shortfall counts
  // as damage.
  if (fin > d.size())
    danada(ruta, fmt::format("los {} registros que anuncia la cabecera pasan del final del archivo", e.registros));
  return e;
}

namespace {

// Needs at least 4 bytes; reads them little-endian and reinterprets the result as signed.
std::int32_t le32(std::string_view b) { return static_cast<std::int32_t>(leer_u32(b, 0)); }
std::uint64_t le64(std::string_view b) { return std::uint64_t{leer_u32(b, 0)} | std::uint64_t{leer_u32(b, 4)} << 32; }
// Folds the bytes in big-endian order; with 8 bytes or fewer the whole value is kept.
std::uint64_t be(std::string_view b) {
  std::uint64_t v = 0;
  for (char c : b) v = v << 8 | static_cast<unsigned char>(c);
  return v;
}
// An empty view counts as all zeros.
bool todo_ceros(std::string_view b) {
  return std::all_of(b.begin(), b.end(), [](char c) { return c == '\0'; });
}
// Copies the bit pattern into a double rather than converting the integer's value.
double doble_de_bits(std::uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Fecha civil de un día juliano (Visual FoxPro guarda así la parte de fecha de T).
std::string fecha_juliana(std::int64_t jd) {
  // Integer conversion from a Julian day to the Gregorian calendar. b counts 400-year cycles of
  // 146097 days, d counts the 4-year cycles of 1461 days within one, and m is the month counted
  // from March. The last three lines shift back to January-based months, which moves January and
  // February into the next year.
  std::int64_t a = jd + 32044;
  std::int64_t b = (4 * a + 3) / 146097;
  std::int64_t c = a - 146097 * b / 4;
  std::int64_t d = (4 * c + 3) / 1461;
  std::int64_t e = c - 1461 * d / 4;
  std::int64_t m = (5 * e + 2) / 153;
  const std::int64_t dia = e - (153 * m + 2) / 5 + 1;
  const std::int64_t mes = m + 3 - 12 * (m / 10);
  const std::int64_t anio = 100 * b + d - 4800 + m / 10;
  // Eight digits: year, month and day, each padded with zeros.
  return fmt::format("{:04}{:02}{:02}", anio, mes, dia);
}

// T de Visual FoxPro: día juliano y milisegundos del día, como AAAAMMDDhhmmss.
std::string fecha_hora_foxpro(std::string_view b) {
  // Eight zero bytes mean an empty value and give empty text, not the date of day 0.
  if (todo_ceros(b)) return {};
  // The milliseconds word is read unsigned, so s is never negative. Example: 45296000 ms gives s =
  // 45296, printed as 123456 (12 h, 34 min, 56 s).
  const std::int64_t ms = static_cast<std::uint32_t>(le32(b.substr(4)));
  const std::int64_t s = ms / 1000;
  return fecha_juliana(le32(b)) + fmt::format("{:02}{:02}{:02}", s / 3600, s / 60 % 60, s % 60);
}

// Y de Visual FoxPro: un entero de diezmilésimas, con sus cuatro decimales.
std::string moneda_foxpro(std::string_view b) {
  const auto x = static_cast<std::int64_t>(le64(b));
  // The magnitude is taken in unsigned arithmetic so that the most negative 64-bit value does not
  // overflow. Example: a stored -12345 prints as -1.2345, and 50000 as 5.0000.
  const std::uint64_t a = x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
  return fmt::format("{}{}.{:04}", x < 0 ? "-" : "", a / 10000, a % 10000);
}

std::string logico(std::string_view b) {
  if (b.empty()) return {};
  // Only the first byte decides; a blank, '?' or any other byte gives empty text.
  switch (b[0]) {
    case 'T': case 't': case 'Y': case 'y': return "T";
    case 'F': case 'f': case 'N': case 'n': return "F";
    default: return {};
  }
}

// Un campo de caracteres sin su relleno final: blancos, o ceros como lo rellenan otros.
std::string caracteres(std::string_view t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

std::optional<double> leer_doble(std::string_view t) {
  if (t.empty()) return std::nullopt;
  // from_chars rejects a leading '+', so it is dropped first; a '-' is left for from_chars.
  if (t.front() == '+') t.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must parse, so "1.5 " with a trailing blank fails; "inf" and "nan" parse but
  // isfinite refuses them.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string texto_de_doble(double v) {
  if (!std::isfinite(v)) return {};
  // The default fmt format is the shortest text that reads back as the same double; 0.1, for
  // example, prints as 0.1.
  return fmt::format("{}", v);
}

// b is the field's whole slice, and comprobar_longitud has already fixed its width for every case
// decoded here.
std::optional<double> numero_binario(const Campo& c, Variante v, std::string_view b) {
  switch (c.tipo) {
    case 'I':
    case '+':
      // dBase 7 stores integers big-endian with the sign bit flipped, so the bytes sort like the
      // values: 80 00 00 05 gives 5 and 7F FF FF FF gives -1. All-zero bytes mean empty here,
      // while in the other variants zero bytes are simply the number 0.
      if (v == Variante::dbase7) {
        if (todo_ceros(b)) return std::nullopt;
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(be(b)) ^ 0x80000000u));
      }
      return static_cast<double>(le32(b));
    case 'O': {
      // Eight zero bytes are an empty value.
      if (todo_ceros(b)) return std::nullopt;
      // Example: 1.0 is stored as BF F0 00 00 00 00 00 00; the sign bit is set, so clearing it
      // gives the bits of 1.0.
      const std::uint64_t bits = be(b);
      // Ordenable como bytes: positivo con el bit de signo puesto, negativo con todos invertidos.
      return doble_de_bits((bits & 0x8000000000000000ull) != 0 ? bits & ~0x8000000000000000ull : ~bits);
    }
    case 'B':
      // Outside FoxPro, B is a memo pointer and has no number.
      if (v == Variante::foxpro) return doble_de_bits(le64(b));
      return std::nullopt;
    case 'Y':
      // FoxPro currency is a signed count of ten-thousandths, so a stored 12345 becomes 1.2345.
      if (v == Variante::foxpro) return static_cast<double>(static_cast<std::int64_t>(le64(b))) / 10000.0;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// T counts as binary in FoxPro although numero_binario returns nothing for it; texto_de decodes T
// on its own before reaching its default branch.
bool es_binario(const Campo& c, Variante v) {
  return c.tipo == 'I' || c.tipo == '+' || c.tipo == 'O' ||
         (v == Variante::foxpro && (c.tipo == 'B' || c.tipo == 'Y' || c.tipo == 'T'));
}

std::string texto_de(const Campo& c, Variante v, std::string_view b) {
  // Case order matters: C, V, T and Y are caught by name, so the binary path in the default branch
  // only ever sees I, +, O and FoxPro B.
  switch (c.tipo) {
    case 'C':
    case 'V':
      return caracteres(b);
    case 'N':
    case 'F':
    case 'D':
      return std::string(recortar(b));
    case 'L':
      return logico(b);
    case 'M':
    case 'G':
    case 'P':
      return {};  // puntero a un archivo de memos, que nunca se necesita
    case 'T':
      return v == Variante::foxpro ? fecha_hora_foxpro(b) : std::string(recortar(b));
    case 'Y':
      return v == Variante::foxpro ? moneda_foxpro(b) : std::string(recortar(b));
    default:
      if (es_binario(c, v)) {
        const auto x = numero_binario(c, v, b);
        if (!x) return {};
        // Integer types print without a decimal point; the double holds any 32-bit value exactly.
        if (c.tipo == 'I' || c.tipo == '+') return std::to_string(static_cast<std::int64_t>(*x));
        return texto_de_doble(*x);
      }
      // Outside FoxPro, B is a memo pointer, like M.
      if (c.tipo == 'B') return {};  // memo de dBase
      // Any other type letter keeps its bytes minus the trailing blanks.
      return std::string(sin_blancos_finales(b));
  }
}

DefinicionCampo definicion_de(const Campo& c) {
  switch (c.tipo) {
    case 'N':
    case 'F':
      // The third member is the character width, and numeric kinds get 0. A numeric field is an
      // integer only when it declares no decimals.
      if (c.decimales == 0) return {c.nombre, TipoCampo::entero, 0};
      return {c.nombre, TipoCampo::flotante, 0};
    case 'I':
    case '+':
      return {c.nombre, TipoCampo::entero, 0};
    case 'O':
    case 'Y':
      return {c.nombre, TipoCampo::flotante, 0};
    default:
      // Every other type, including dates, logicals, FoxPro T and memos, is shown as characters as
      // wide as the stored field.
      return {c.nombre, TipoCampo::caracter, static_cast<int>(c.longitud)};
  }
}

}  // namespace tts::lectura
