#include <system_error>

#include "tests/apoyo/solo_lectura.h"

namespace tts::prueba {

namespace fs = std::filesystem;

// En Windows, quitar el permiso de escritura es poner el atributo de sólo lectura.
ArchivoSoloLectura::ArchivoSoloLectura(const fs::path& archivo) : archivo_(archivo) {
  std::error_code ec;
  fs::permissions(archivo_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  hecho_ = !ec;
}

ArchivoSoloLectura::~ArchivoSoloLectura() {
  if (!hecho_) return;
  std::error_code ec;
  fs::permissions(archivo_, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace tts::prueba
