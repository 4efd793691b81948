#include "xml/reguardado.h"

#include <array>
#include <algorithm>
#include <cstddef>

namespace tts {

namespace {

constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
// La declaración, si la hay, es corta: no se busca su final más allá de esto.
constexpr std::size_t kLargoDeclaracion = 512;

// Los nombres con que se declaran las dos codificaciones de un byte que usa la administración.
constexpr std::array<std::string_view, 11> kUnByte = {
    "ISO-8859-1", "ISO8859-1", "ISO_8859-1", "ISO-LATIN-1", "LATIN1", "LATIN-1", "L1", "CP819",
    "WINDOWS-1252", "CP1252", "X-CP1252"};

bool blanco_xml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool iguales_ascii_sin_mayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Recorre los bytes como UTF-8 estricto (sin formas largas, sin sustitutos, hasta U+10FFFF).
// Devuelve si lo son y, en `multibyte`, si hay al menos un carácter de más de un byte. Si no
// es el final y los bytes acaban a mitad de un carácter, `incompletos` dice cuántos quedan
// sin ver (para el trozo siguiente).
bool es_utf8(std::string_view s, bool& multibyte, bool final, std::size_t& incompletos) {
  incompletos = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t largo;
    char32_t minimo;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
      largo = 2, minimo = 0x80, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      largo = 3, minimo = 0x800, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      largo = 4, minimo = 0x10000, c = b & 0x07;
    } else {
      return false;
    }
    if (i + largo > s.size()) {
      if (final) return false;
      incompletos = s.size() - i;
      return true;
    }
    for (std::size_t k = 1; k < largo; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    multibyte = true;
    i += largo;
  }
  return true;
}

}  // namespace

std::string codificacion_declarada(std::string_view bytes) {
  if (bytes.starts_with(kMarcaUtf8)) bytes.remove_prefix(kMarcaUtf8.size());
  if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !blanco_xml(bytes[5])) return {};
  const std::string_view cabeza = bytes.substr(0, kLargoDeclaracion);
  const std::size_t fin = cabeza.find("?>");
  if (fin == std::string_view::npos) return {};
  const std::string_view declaracion = cabeza.substr(0, fin);
  std::size_t i = declaracion.find("encoding");
  if (i == std::string_view::npos || !blanco_xml(declaracion[i - 1])) return {};
  i += 8;
  while (i < declaracion.size() && blanco_xml(declaracion[i])) ++i;
  if (i >= declaracion.size() || declaracion[i] != '=') return {};
  ++i;
  while (i < declaracion.size() && blanco_xml(declaracion[i])) ++i;
  if (i >= declaracion.size() || (declaracion[i] != '"' && declaracion[i] != '\'')) return {};
  const char comilla = declaracion[i++];
  const std::size_t cierre = declaracion.find(comilla, i);
  if (cierre == std::string_view::npos) return {};
  return std::string(declaracion.substr(i, cierre - i));
}

void RevisionReguardado::anadir(std::string_view trozo) {
  if (primero_) {
    primero_ = false;
    declarada_ = codificacion_declarada(trozo);
    for (std::string_view nombre : kUnByte)
      if (iguales_ascii_sin_mayusculas(declarada_, nombre)) de_un_byte_ = true;
  }
  if (!de_un_byte_ || !utf8_) return;
  if (incompleto_.empty()) return anadir_resto(trozo);
  // El carácter que quedó a medias en el trozo anterior sigue en éste.
  std::string junto = std::move(incompleto_);
  incompleto_.clear();
  junto.append(trozo);
  anadir_resto(junto);
}

void RevisionReguardado::anadir_resto(std::string_view trozo) {
  std::size_t incompletos = 0;
  if (!es_utf8(trozo, multibyte_, false, incompletos)) {
    utf8_ = false;
    return;
  }
  incompleto_.assign(trozo.substr(trozo.size() - incompletos));
}

std::optional<std::string> RevisionReguardado::acabar() const {
  if (!de_un_byte_ || !utf8_ || !incompleto_.empty() || !multibyte_) return std::nullopt;
  return declarada_;
}

std::optional<std::string> utf8_declarado_de_un_byte(std::string_view bytes) {
  RevisionReguardado revision;
  revision.anadir(bytes);
  return revision.acabar();
}

}  // namespace tts
