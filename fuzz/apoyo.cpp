// SPDX-License-Identifier: EUPL-1.2
#include "fuzz/apoyo.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace tts::fuzz {

namespace fs = std::filesystem;

namespace {

// The folder name carries the process id, so fuzzing processes running side by side each get their
// own folder; a leftover folder with the same id is removed before it is created again.
struct CarpetaProceso {
  fs::path ruta;
  CarpetaProceso() {
    ruta = fs::temp_directory_path() / ("tts-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(ruta, ec);
    fs::create_directories(ruta);
  }
  // The object lives as a function-local static, so this removal runs at normal exit; hallazgo
  // ends with std::abort, which skips static destructors and leaves the folder in place.
  ~CarpetaProceso() {
    std::error_code ec;
    fs::remove_all(ruta, ec);
  }
};

}  // namespace

const fs::path& carpeta_proceso() {
  static const CarpetaProceso carpeta;
  return carpeta.ruta;
}

fs::path carpeta_vacia(std::string_view nombre) {
  // nombre may hold a subpath such as "exportacion/QTEMP"; create_directories also makes the
  // missing parents.
  const fs::path r = carpeta_proceso() / fs::path(std::string(nombre));
  std::error_code ec;
  fs::remove_all(r, ec);
  fs::create_directories(r);
  return r;
}

void escribir(const fs::path& ruta, std::string_view bytes) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state covers both a failed open and a short write.
  if (!f) hallazgo("no se pudo escribir la entrada en " + ruta.string());
}

std::string leer(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  // A file that cannot be opened gives an empty string here, with no error.
  return std::move(s).str();
}

fs::path fuente(std::string_view relativa) { return fs::path(TTS_DIR_FUENTE) / fs::path(std::string(relativa)); }

void hallazgo(std::string_view que) {
  // %.*s is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "HALLAZGO: %.*s\n", static_cast<int>(que.size()), que.data());
  std::abort();
}

}  // namespace tts::fuzz
