// SPDX-License-Identifier: EUPL-1.2
#include "xml/codificaciones.h"

#include <libxml/encoding.h>

#include <array>
#include <span>
#include <string>

#include "comun/error.h"
#include "xml/conversores.h"

namespace tts::xml_interno {

namespace {

// Cada codificación con sus otros nombres: los de la lista de juegos de caracteres de la
// IANA que caben en una declaración XML (sin los que llevan «:» ni los «cs...», que nadie
// escribe) y las grafías que usan libxml2 y glibc (UTF8, ISO-LATIN-1, LATIN-9, CP1252...).
// Las ISO-8859-n admiten además ISO_8859-n e ISO8859-n (nombres_iso()).
struct Entrada {
  Codificacion codificacion;
  std::span<const std::string_view> otros;
};

constexpr std::string_view kUtf8[] = {"UTF8"};
constexpr std::string_view kUtf16[] = {"UTF16"};
constexpr std::string_view kAscii[] = {"ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO646-US", "ISO-IR-6",
                                       "US",    "IBM367",         "CP367"};
constexpr std::string_view kLatin1[] = {"ISO-IR-100", "LATIN1", "LATIN-1", "L1", "IBM819", "CP819", "ISO-LATIN-1"};
constexpr std::string_view kLatin2[] = {"ISO-IR-101", "LATIN2", "L2", "ISO-LATIN-2"};
constexpr std::string_view kLatin3[] = {"ISO-IR-109", "LATIN3", "L3"};
constexpr std::string_view kLatin4[] = {"ISO-IR-110", "LATIN4", "L4"};
constexpr std::string_view kCirilico[] = {"ISO-IR-144", "CYRILLIC"};
constexpr std::string_view kArabe[] = {"ISO-IR-127", "ECMA-114", "ASMO-708", "ARABIC"};
constexpr std::string_view kGriego[] = {"ISO-IR-126", "ELOT_928", "ECMA-118", "GREEK", "GREEK8"};
constexpr std::string_view kHebreo[] = {"ISO-IR-138", "HEBREW"};
constexpr std::string_view kLatin5[] = {"ISO-IR-148", "LATIN5", "L5"};
constexpr std::string_view kLatin6[] = {"ISO-IR-157", "LATIN6", "L6"};
constexpr std::string_view kLatin7[] = {"LATIN7", "L7"};
constexpr std::string_view kLatin8[] = {"ISO-IR-199", "LATIN8", "L8", "ISO-CELTIC"};
constexpr std::string_view kLatin9[] = {"LATIN-9", "LATIN9"};
constexpr std::string_view kLatin10[] = {"ISO-IR-226", "LATIN10", "L10"};
constexpr std::string_view kWindows1252[] = {"CP1252", "X-CP1252"};

constexpr Entrada kAdmitidas[] = {
    {{"UTF-8"}, kUtf8},
    {{"UTF-16", true}, kUtf16},
    {{"UTF-16LE", true}, {}},
    {{"UTF-16BE", true}, {}},
    {{"US-ASCII"}, kAscii},
    {{"ISO-8859-1", false, true}, kLatin1},
    {{"ISO-8859-2"}, kLatin2},
    {{"ISO-8859-3"}, kLatin3},
    {{"ISO-8859-4"}, kLatin4},
    {{"ISO-8859-5"}, kCirilico},
    {{"ISO-8859-6"}, kArabe},
    {{"ISO-8859-7"}, kGriego},
    {{"ISO-8859-8"}, kHebreo},
    {{"ISO-8859-9"}, kLatin5},
    {{"ISO-8859-10"}, kLatin6},
    {{"ISO-8859-11"}, {}},
    {{"ISO-8859-13"}, kLatin7},
    {{"ISO-8859-14"}, kLatin8},
    {{"ISO-8859-15"}, kLatin9},
    {{"ISO-8859-16"}, kLatin10},
    {{"windows-1252", false, true}, kWindows1252},
};

constexpr std::string_view kIso = "ISO-8859-";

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

// ISO_8859-n e ISO8859-n de una ISO-8859-n; nada para las demás.
std::array<std::string, 2> nombres_iso(std::string_view nombre) {
  if (!nombre.starts_with(kIso)) return {};
  const std::string numero(nombre.substr(kIso.size()));
  return {"ISO_8859-" + numero, "ISO8859-" + numero};
}

}  // namespace

std::optional<Codificacion> codificacion_admitida(std::string_view declarada) {
  for (const Entrada& e : kAdmitidas) {
    if (iguales_ascii_sin_mayusculas(declarada, e.codificacion.nombre)) return e.codificacion;
    for (std::string_view otro : e.otros)
      if (iguales_ascii_sin_mayusculas(declarada, otro)) return e.codificacion;
    for (const std::string& otro : nombres_iso(e.codificacion.nombre))
      if (!otro.empty() && iguales_ascii_sin_mayusculas(declarada, otro)) return e.codificacion;
  }
  return std::nullopt;
}

void registrar_codificaciones() {
  registrar_windows_1252();
  registrar_iso_8859_7();
  // libxml2 busca cada nombre primero entre sus alias; así un nombre admitido lleva en las
  // dos construcciones al conversor del nombre principal, nunca a uno de iconv.
  const auto alias = [](std::string_view nombre, std::string_view otro) {
    if (xmlAddEncodingAlias(std::string(nombre).c_str(), std::string(otro).c_str()) != 0)
      throw Error("No se pudo preparar la codificación " + std::string(nombre) + " del XML");
  };
  for (const Entrada& e : kAdmitidas) {
    for (std::string_view otro : e.otros) alias(e.codificacion.nombre, otro);
    for (const std::string& otro : nombres_iso(e.codificacion.nombre))
      if (!otro.empty()) alias(e.codificacion.nombre, otro);
  }
}

}  // namespace tts::xml_interno
