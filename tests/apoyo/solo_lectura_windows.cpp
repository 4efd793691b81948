// SPDX-License-Identifier: EUPL-1.2
#include <cstdio>
#include <system_error>

#include "tests/apoyo/solo_lectura.h"

namespace tts::prueba {

namespace fs = std::filesystem;

namespace {

bool se_puede_escribir(const fs::path& archivo) {
  std::FILE* f = _wfopen(archivo.c_str(), L"r+b");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// En Windows, quitar el permiso de escritura es poner el atributo de sólo lectura.
SinEscritura::SinEscritura(const fs::path& ruta) : ruta_(ruta) {
  std::error_code ec;
  fs::permissions(ruta_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  hecho_ = !ec;
  // Bajo Wine como root, el atributo no impide escribir: entonces no sirve.
  if (hecho_ && se_puede_escribir(ruta_)) {
    fs::permissions(ruta_, fs::perms::owner_write, fs::perm_options::add, ec);
    hecho_ = false;
  }
}

SinEscritura::~SinEscritura() {
  if (!hecho_) return;
  std::error_code ec;
  fs::permissions(ruta_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace tts::prueba
