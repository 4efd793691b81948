// SPDX-License-Identifier: EUPL-1.2
#include "tests/apoyo/apoyo.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "comun/texto.h"
#include "tables/formato.h"

namespace tts::prueba {

namespace fs = std::filesystem;

CarpetaTemporal::~CarpetaTemporal() {
  // Uses the error_code overloads so the destructor never throws; failures are ignored.
  std::error_code ec;
  // Devuelve permisos por si una prueba quitó alguno, y borra.
  for (auto it = fs::recursive_directory_iterator(ruta_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(ruta_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(ruta_, ec);
}

std::string leer_archivo(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw std::runtime_error("no se puede leer " + ruta.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void escribir_archivo(const fs::path& ruta, std::string_view contenido) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("no se puede escribir " + ruta.string());
  f.write(contenido.data(), static_cast<std::streamsize>(contenido.size()));
}

Arbol arbol(const fs::path& carpeta) {
  Arbol m;
  // Keys are paths relative to the folder with '/' separators. Directories map to the kCarpeta
  // marker, files to their bytes.
  for (const auto& e : fs::recursive_directory_iterator(carpeta))
    m[fs::relative(e.path(), carpeta).generic_string()] =
        e.is_directory() ? std::string(kCarpeta) : leer_archivo(e.path());
  return m;
}

void restaurar(const fs::path& carpeta, const Arbol& a) {
  // Wipes the folder completely, then rebuilds it so it holds exactly the entries of the map.
  fs::remove_all(carpeta);
  fs::create_directory(carpeta);
  for (const auto& [nombre, bytes] : a) {
    if (bytes == kCarpeta) {
      fs::create_directories(carpeta / nombre);
    } else {
      fs::create_directories((carpeta / nombre).parent_path());
      escribir_archivo(carpeta / nombre, bytes);
    }
  }
}

Arbol sin_fechas(Arbol a) {
  // Extensions match without regard to case, so "x.dbf" and "X.DBF" are both cleared.
  const auto acaba_en = [](std::string_view nombre, std::string_view extension) {
    return nombre.size() >= extension.size() &&
           iguales_sin_mayusculas(nombre.substr(nombre.size() - extension.size()), extension);
  };
  const auto a_cero = [](std::string& bytes, std::size_t p) {
    // Zeroes three date bytes only when the file is long enough to contain them. Shorter files are
    // left as they are.
    if (bytes.size() >= p + 3) bytes.replace(p, 3, 3, '\0');
  };
  for (auto& [nombre, bytes] : a) {
    if (acaba_en(nombre, ".DBF")) {
      a_cero(bytes, formato::kCabFecha);
    } else if (acaba_en(nombre, ".MDX")) {
      a_cero(bytes, formato::kMdxFecha);
      a_cero(bytes, formato::kMdxFechaCambio);
    }
  }
  return a;
}

Salida python(const std::string& programa, const std::string& argumentos) {
  // The script lives in a temporary folder that is removed when tmp goes out of scope, after
  // ejecutar returns.
  CarpetaTemporal tmp;
  const auto guion = tmp / "guion.py";
  escribir_archivo(guion, programa);
  return ejecutar(std::string(TTS_PYTHON) + " " + comillas(guion.string()) + " " + argumentos);
}

fs::path fixture(std::string_view relativa) { return fs::path(TTS_DIR_FIXTURES) / relativa; }
fs::path fuente(std::string_view relativa) { return fs::path(TTS_DIR_FUENTE) / relativa; }
fs::path binario(std::string_view relativa) { return fs::path(TTS_DIR_BINARIOS) / relativa; }

// Expects UTF-8 made of 1 to 3 byte sequences. Each code point is written as a little-endian
// 16-bit unit after the FF FE mark. For example, "é" (C3 A9) gives (0x03<<6)|0x29 = 0xE9, written
// as E9 00.
std::string utf16le_con_bom(std::string_view utf8) {
  std::string salida = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t u;
    if (b < 0x80) {
      u = b;
      i += 1;
    } else if (b < 0xE0) {
      u = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      i += 2;
    } else {
      u = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      i += 3;
    }
    salida += static_cast<char>(u & 0xFF);
    salida += static_cast<char>(u >> 8);
  }
  return salida;
}


}  // namespace tts::prueba
