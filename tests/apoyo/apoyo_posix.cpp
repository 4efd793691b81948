// SPDX-License-Identifier: EUPL-1.2
// El apoyo de las pruebas que depende de POSIX: carpetas temporales, entrecomillado y
// órdenes de la shell.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace fs = std::filesystem;

CarpetaTemporal::CarpetaTemporal() {
  std::string plantilla = (fs::temp_directory_path() / "tts-prueba-XXXXXX").string();
  if (mkdtemp(plantilla.data()) == nullptr) throw std::runtime_error("mkdtemp falló");
  ruta_ = plantilla;
}

std::string comillas(std::string_view texto) {
  std::string s = "'";
  for (char c : texto) {
    if (c == '\'') s += "'\\''";
    else s += c;
  }
  return s + "'";
}

Salida ejecutar(const std::string& orden) {
  CarpetaTemporal tmp;
  const auto out = tmp / "salida";
  const auto err = tmp / "errores";
  const std::string completa = "( " + orden + " ) </dev/null >" + comillas(out.string()) + " 2>" + comillas(err.string());
  const int estado = std::system(completa.c_str());
  Salida s;
  s.codigo = (estado != -1 && WIFEXITED(estado)) ? WEXITSTATUS(estado) : -1;
  s.texto = leer_archivo(out);
  s.errores = leer_archivo(err);
  return s;
}

void poner_entorno(const char* nombre, const char* valor) {
  if (valor != nullptr) ::setenv(nombre, valor, 1);
  else ::unsetenv(nombre);
}

void releer_zona_horaria() { ::tzset(); }

bool en_posix() { return true; }
bool bajo_wine() { return false; }

bool permisos_cuentan() { return ::geteuid() != 0; }

namespace {

// Pone o quita la marca de inmutable de una carpeta; falso si no se puede.
bool marcar_inmutable(const fs::path& carpeta, bool inmutable) {
#if defined(__linux__)
  const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int marcas = 0;
  bool hecho = ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0;
  if (hecho) {
    marcas = inmutable ? (marcas | FS_IMMUTABLE_FL) : (marcas & ~FS_IMMUTABLE_FL);
    hecho = ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
  }
  ::close(fd);
  return hecho;
#else
  (void)carpeta;
  (void)inmutable;
  return false;
#endif
}

}  // namespace

CarpetaInmutable::CarpetaInmutable(const fs::path& carpeta) : carpeta_(carpeta) {
  marcada_ = marcar_inmutable(carpeta_, true);
}

CarpetaInmutable::~CarpetaInmutable() {
  if (marcada_) marcar_inmutable(carpeta_, false);
}

}  // namespace tts::prueba
