// SPDX-License-Identifier: EUPL-1.2
// Lo que no se deja escribir en POSIX: la marca de inmutable del sistema de archivos, para
// un archivo o una carpeta (SinEscritura y CarpetaInmutable), o el permiso de escritura.
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <system_error>

#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/solo_lectura.h"

namespace tts::prueba {

namespace fs = std::filesystem;

namespace {

// Pone o quita la marca de inmutable de un archivo o una carpeta; falso si no se puede.
bool inmutable(const fs::path& ruta, bool si) {
#if defined(__linux__)
  const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int marcas = 0;
  bool hecho = ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0;
  if (hecho) {
    marcas = si ? (marcas | FS_IMMUTABLE_FL) : (marcas & ~FS_IMMUTABLE_FL);
    hecho = ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
  }
  ::close(fd);
  return hecho;
#else
  (void)ruta;
  (void)si;
  return false;
#endif
}

// Una carpeta no se abre para escribir: de ella sólo cuenta la marca o el permiso.
bool se_puede_escribir(const fs::path& archivo) {
  const int fd = ::open(archivo.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

constexpr fs::perms kEscritura = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

void devolver_escritura(const fs::path& archivo) {
  std::error_code ec;
  if (::geteuid() != 0) fs::permissions(archivo, fs::perms::owner_write, fs::perm_options::add, ec);
  else inmutable(archivo, false);
}

}  // namespace

SinEscritura::SinEscritura(const fs::path& ruta) : ruta_(ruta) {
  std::error_code ec;
  if (::geteuid() != 0) {
    fs::permissions(ruta_, kEscritura, fs::perm_options::remove, ec);
    hecho_ = !ec;
  } else {
    hecho_ = inmutable(ruta_, true);
  }
  // Donde la marca no impide escribir, no sirve.
  if (hecho_ && se_puede_escribir(ruta_)) {
    devolver_escritura(ruta_);
    hecho_ = false;
  }
}

SinEscritura::~SinEscritura() {
  if (hecho_) devolver_escritura(ruta_);
}

CarpetaInmutable::CarpetaInmutable(const fs::path& carpeta) : carpeta_(carpeta) {
  marcada_ = inmutable(carpeta_, true);
}

CarpetaInmutable::~CarpetaInmutable() {
  if (marcada_) inmutable(carpeta_, false);
}

}  // namespace tts::prueba
