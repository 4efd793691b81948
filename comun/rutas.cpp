// SPDX-License-Identifier: EUPL-1.2
#include "comun/rutas.h"

#include <algorithm>
#include <vector>

#include "comun/texto.h"

#ifndef _WIN32
#include <cstdlib>
#endif

namespace tts {

namespace fs = std::filesystem;

std::string texto_ruta(const fs::path& ruta) {
  const std::u8string u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path ruta_de_texto(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The wanted name is converted to Windows-1252 once, and each entry is converted in the loop. The
// comparison is byte by byte, so a non-ASCII letter folds only if that code page has it.
std::optional<fs::path> buscar_entrada(const fs::path& carpeta, std::string_view nombre) {
  const std::string buscado = utf8_a_cp1252(nombre);
  std::error_code ec;
  std::vector<std::string> parecidas;
  // A folder that cannot be opened, or an error while iterating, ends the loop without reporting
  // it. With nothing collected, the result is nullopt.
  for (auto it = fs::directory_iterator(carpeta, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string n = texto_ruta(it->path().filename());
    // An entry spelled exactly like the name wins at once. Otherwise sorting makes the choice
    // independent of directory order: "QTEMP" and "qtemp" give "QTEMP", because 'Q' sorts before
    // 'q'.
    if (n == nombre) return carpeta / ruta_de_texto(n);
    if (iguales_sin_mayusculas(utf8_a_cp1252(n), buscado)) parecidas.push_back(n);
  }
  if (parecidas.empty()) return std::nullopt;
  std::sort(parecidas.begin(), parecidas.end());
  return carpeta / ruta_de_texto(parecidas.front());
}

#ifdef _WIN32

fs::path resolver_ruta_windows(std::string_view ruta) { return ruta_de_texto(ruta); }

#else

namespace {

// El prefijo de Wine: WINEPREFIX, o ~/.wine.
fs::path prefijo_de_wine() {
  // An empty WINEPREFIX counts as unset. Without HOME, the result is the relative path ".wine".
  if (const char* w = std::getenv("WINEPREFIX"); w != nullptr && *w != '\0') return w;
  const char* casa = std::getenv("HOME");
  return fs::path(casa != nullptr ? casa : "") / ".wine";
}

}  // namespace

fs::path resolver_ruta_windows(std::string_view ruta) {
  char unidad = 'c';
  std::string_view resto = ruta;
  if (resto.size() >= 2 && resto[1] == ':' &&
      ((resto[0] >= 'A' && resto[0] <= 'Z') || (resto[0] >= 'a' && resto[0] <= 'z'))) {
    // OR with 0x20 lowercases an ASCII letter, so "D:" and "d:" both give 'd'. A path with no
    // drive letter, such as "\TAMDIR\X", keeps drive c.
    unidad = static_cast<char>(resto[0] | 0x20);
    resto.remove_prefix(2);
  }
  const fs::path prefijo = prefijo_de_wine();
  // La unidad c: es drive_c; las demás, el enlace que Wine tiene para ellas.
  fs::path r = unidad == 'c' ? prefijo / "drive_c" : prefijo / "dosdevices" / (std::string(1, unidad) + ":");
  std::size_t i = 0;
  // The <= makes an empty remainder still run once. Either slash ends a component, and the empty
  // and "." parts that doubled or leading separators produce are skipped.
  while (i <= resto.size()) {
    const std::size_t fin = resto.find_first_of("\\/", i);
    const std::string_view parte = resto.substr(i, fin == std::string_view::npos ? std::string_view::npos : fin - i);
    if (!parte.empty() && parte != ".") {
      if (parte == "..") {
        // ".." drops the last component of the path built so far.
        r = r.parent_path();
      } else if (auto e = buscar_entrada(r, parte)) {
        r = *e;
      } else {
        // A component with no matching entry is appended as given. Later components then find no
        // folder to search, so the rest of the path keeps its spelling.
        r /= std::string(parte);
      }
    }
    if (fin == std::string_view::npos) break;
    i = fin + 1;
  }
  return r;
}

#endif

}  // namespace tts
