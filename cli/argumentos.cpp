#include "cli/argumentos.h"

#include <system_error>
#include <vector>

#include "comun/rutas.h"

namespace tts {

namespace {

bool es_orden(const std::string& a) {
  std::string m;
  for (char c : a) m += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return m == "exportar" || m == "importar";
}
bool es_ayuda(const std::string& a) { return a == "-h" || a == "--help" || a == "-V" || a == "--version"; }
bool es_carpeta(const std::string& a) { return a == "--carpeta" || a.starts_with("--carpeta="); }

}  // namespace

std::string explicar_argumentos(std::span<const std::string> argumentos) {
  std::size_t i = 0;
  // Antes de la orden sólo caben la ayuda y la versión.
  for (; i < argumentos.size() && argumentos[i].starts_with("-") && argumentos[i] != "-"; ++i) {
    const std::string& a = argumentos[i];
    if (es_ayuda(a)) continue;
    if (es_carpeta(a)) return "La opción --carpeta va después de la orden y del archivo: transtamso exportar ARCHIVO.xml --carpeta DIR.";
    return "«" + a + "» no es una opción: use exportar o importar, seguida del archivo XML.";
  }
  if (i == argumentos.size()) return "Falta la orden: use exportar o importar, seguida del archivo XML.";
  const std::string& orden = argumentos[i];
  if (!es_orden(orden)) return "«" + orden + "» no es una orden: use exportar o importar.";
  std::vector<std::string> archivos;
  for (++i; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    if (a == "--carpeta") {
      if (i + 1 == argumentos.size() || argumentos[i + 1].empty() || argumentos[i + 1].starts_with("--"))
        return "A la opción --carpeta le falta su valor, la carpeta de las tablas: --carpeta DIR.";
      ++i;
    } else if (a.starts_with("--carpeta=")) {
      if (a.size() == std::string_view("--carpeta=").size())
        return "A la opción --carpeta le falta su valor, la carpeta de las tablas: --carpeta DIR.";
    } else if (es_ayuda(a)) {
      continue;
    } else if (a.starts_with("-") && a != "-") {
      return "«" + a + "» no es una opción de la orden " + orden + ": la única es --carpeta DIR.";
    } else {
      archivos.push_back(a);
    }
  }
  if (archivos.empty()) return "Falta el archivo XML: transtamso " + orden + " ARCHIVO.xml.";
  if (archivos.size() > 1)
    return "Sobra «" + archivos[1] + "»: la orden " + orden + " lleva un solo archivo XML.";
  return "Los argumentos no son válidos.";
}

std::optional<std::string> problema_carpeta(const std::filesystem::path& carpeta) {
  std::error_code ec;
  const auto estado = std::filesystem::status(carpeta, ec);
  if (!std::filesystem::exists(estado))
    return "No existe la carpeta de trabajo «" + texto_ruta(carpeta) +
           "»: tiene que existir antes, porque la utilidad no la crea. Créela o indique otra con --carpeta.";
  if (!std::filesystem::is_directory(estado))
    return "«" + texto_ruta(carpeta) + "» no es una carpeta: --carpeta tiene que nombrar la carpeta de las tablas.";
  return std::nullopt;
}

}  // namespace tts
