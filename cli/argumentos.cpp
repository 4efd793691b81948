// SPDX-License-Identifier: EUPL-1.2
#include "cli/argumentos.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "comun/rutas.h"

namespace tts {

namespace {

// Lowercases only ASCII A to Z; every other byte, including those of UTF-8 letters, is copied
// unchanged, so "EXPORTAR" matches but accented capitals do not change.
std::string minusculas(const std::string& a) {
  std::string m;
  for (char c : a) m += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return m;
}
// Case-insensitive, as the subcommands are declared with ignore_case.
bool es_orden(const std::string& a) {
  const std::string m = minusculas(a);
  return m == "exportar" || m == "importar" || m == "horarios";
}
// Help and version flags are skipped wherever they appear, since they never make the arguments
// wrong.
bool es_ayuda(const std::string& a) { return a == "-h" || a == "--help" || a == "-V" || a == "--version"; }

// Una opción con valor de una orden: su nombre, qué es su valor y cómo se escribe.
struct OpcionConValor {
  std::string_view nombre;  // "--carpeta"
  std::string_view valor;   // "la carpeta de las tablas"
  std::string_view forma;   // "--carpeta DIR"
};
constexpr OpcionConValor kCarpeta{"--carpeta", "la carpeta de las tablas", "--carpeta DIR"};
constexpr OpcionConValor kOrigen{"--origen", "el archivo XML de la administración", "--origen ARCHIVO.xml"};
constexpr OpcionConValor kHtml{"--html", "el archivo de la página", "--html PAGINA.html"};
constexpr std::string_view kUsoHorarios = "transtamso horarios RESULTADO.xml --origen ARCHIVO.xml";

// Matches the bare name or name=value; the '=' must follow directly, so "--carpetas" does not
// match, while "--carpeta=" with nothing after does and is rejected later.
bool es_opcion(const std::string& a, const OpcionConValor& o) {
  return a == o.nombre || (a.starts_with(o.nombre) && a.size() > o.nombre.size() && a[o.nombre.size()] == '=');
}

}  // namespace

// Checks in the order the arguments come: options before the command, the command, its options and
// files, and at the end how many files and which options were given.
std::string explicar_argumentos(std::span<const std::string> argumentos) {
  std::size_t i = 0;
  // Antes de la orden sólo caben la ayuda y la versión.
  for (; i < argumentos.size() && argumentos[i].starts_with("-") && argumentos[i] != "-"; ++i) {
    const std::string& a = argumentos[i];
    if (es_ayuda(a)) continue;
    if (es_opcion(a, kCarpeta))
      return "La opción --carpeta va después de la orden y del archivo: transtamso exportar ARCHIVO.xml --carpeta DIR.";
    if (es_opcion(a, kOrigen) || es_opcion(a, kHtml))
      return "La opción " + std::string(a.substr(0, a.find('='))) + " va después de la orden y del resultado: " +
             std::string(kUsoHorarios) + ".";
    return "«" + a + "» no es una opción: use exportar o importar, seguida del archivo XML, u horarios, seguida del "
           "resultado.";
  }
  if (i == argumentos.size())
    return "Falta la orden: use exportar o importar, seguida del archivo XML, u horarios, seguida del resultado.";
  const std::string& orden = argumentos[i];
  if (!es_orden(orden)) return "«" + orden + "» no es una orden: use exportar o importar, u horarios para ver el resultado.";
  const bool horarios = minusculas(orden) == "horarios";
  // Only the chosen command's options are recognised; the other command's options fall into the
  // unknown-option branch below.
  const std::vector<OpcionConValor> opciones =
      horarios ? std::vector<OpcionConValor>{kOrigen, kHtml} : std::vector<OpcionConValor>{kCarpeta};
  std::vector<std::string> archivos;
  std::vector<std::string_view> dadas;
  for (++i; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    const OpcionConValor* opcion = nullptr;
    for (const auto& o : opciones)
      if (es_opcion(a, o)) opcion = &o;
    if (opcion != nullptr) {
      const std::string falta = "A la opción " + std::string(opcion->nombre) + " le falta su valor, " +
                                std::string(opcion->valor) + ": " + std::string(opcion->forma) + ".";
      if (a == opcion->nombre) {
        // The value counts as missing when the option is last or the next argument is empty or
        // starts with "--"; a next argument such as "-x" is taken as the value.
        if (i + 1 == argumentos.size() || argumentos[i + 1].empty() || argumentos[i + 1].starts_with("--")) return falta;
        ++i;
      } else if (a.size() == opcion->nombre.size() + 1) {
        return falta;
      }
      // dadas collects the option names seen, so a second use of the same option is reported.
      for (auto d : dadas)
        if (d == opcion->nombre) return "La opción " + std::string(opcion->nombre) + " va una sola vez.";
      dadas.push_back(opcion->nombre);
    } else if (es_ayuda(a)) {
      continue;
    } else if (a.starts_with("-") && a != "-") {
      if (horarios)
        return "«" + a + "» no es una opción de la orden horarios: las suyas son --origen ARCHIVO.xml y --html "
               "PAGINA.html.";
      return "«" + a + "» no es una opción de la orden " + orden + ": la única es --carpeta DIR.";
    } else {
      // A lone "-" also lands here, counted as a file.
      archivos.push_back(a);
    }
  }
  if (horarios) {
    if (archivos.empty()) return "Falta el resultado: " + std::string(kUsoHorarios) + ".";
    if (archivos.size() > 1) return "Sobra «" + archivos[1] + "»: la orden horarios lleva un solo resultado.";
    if (std::find(dadas.begin(), dadas.end(), kOrigen.nombre) == dadas.end())
      return "Falta el archivo de la administración del que salió el resultado: " + std::string(kUsoHorarios) + ".";
    // Everything checked looks right, so a general sentence with the usage is returned and the
    // result is never empty.
    return "Los argumentos no son válidos: " + std::string(kUsoHorarios) + " [--html PAGINA.html].";
  }
  if (archivos.empty()) return "Falta el archivo XML: transtamso " + orden + " ARCHIVO.xml.";
  if (archivos.size() > 1)
    return "Sobra «" + archivos[1] + "»: la orden " + orden + " lleva un solo archivo XML.";
  return "Los argumentos no son válidos.";
}

std::optional<std::string> problema_carpeta(const std::filesystem::path& carpeta) {
  std::error_code ec;
  // The error_code form of status does not throw; the status it returns alone decides between the
  // two messages.
  const auto estado = std::filesystem::status(carpeta, ec);
  if (!std::filesystem::exists(estado))
    return "No existe la carpeta de trabajo «" + texto_ruta(carpeta) +
           "»: tiene que existir antes, porque la utilidad no la crea. Créela o indique otra con --carpeta.";
  if (!std::filesystem::is_directory(estado))
    return "«" + texto_ruta(carpeta) + "» no es una carpeta: --carpeta tiene que nombrar la carpeta de las tablas.";
  return std::nullopt;
}

}  // namespace tts
