#include "comun/archivos.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "comun/error.h"
#include "comun/rutas.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tts {

namespace fs = std::filesystem;

namespace {
constexpr const char* kEnUso = "otro programa lo tiene abierto; ciérrelo y vuelva a intentarlo";
}  // namespace

void sustituir_archivo(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = intentar_sustituir(nuevo, destino))
    throw Error("No se puede sustituir el archivo " + texto_ruta(destino) + ": " + *motivo);
}

#ifdef _WIN32

namespace {

// El motivo de un fallo de la API de Windows, en castellano para los casos corrientes.
std::string motivo_windows(DWORD codigo) {
  switch (codigo) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return kEnUso;
    case ERROR_ACCESS_DENIED: return "sin permiso, o el archivo es de sólo lectura";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "la ruta no existe";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no queda espacio en el disco";
    case ERROR_WRITE_PROTECT: return "el disco está protegido contra escritura";
    default: return "error de Windows " + std::to_string(codigo);
  }
}

class Manejador {  // cierra el HANDLE por cualquier camino
 public:
  explicit Manejador(HANDLE h) : h_(h) {}
  ~Manejador() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

std::optional<std::string> volcar(const fs::path& ruta) {
  Manejador h(CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) return motivo_windows(GetLastError());
  if (!FlushFileBuffers(h.get())) return motivo_windows(GetLastError());
  return std::nullopt;
}

}  // namespace

void volcar_archivo(const fs::path& ruta) {
  if (auto motivo = volcar(ruta))
    throw Error("No se puede llevar al disco el archivo " + texto_ruta(ruta) + ": " + *motivo);
}

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = volcar(nuevo)) return motivo;
  // MoveFileExW sustituye el archivo de una vez y, con WRITE_THROUGH, no vuelve hasta que el
  // cambio está en el disco. Falla, sin tocar nada, si alguien tiene abierto el destino.
  if (MoveFileExW(nuevo.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::nullopt;
  return motivo_windows(GetLastError());
}

#else

namespace {

std::string motivo_posix(int codigo) {
  switch (codigo) {
    case EACCES:
    case EPERM: return "sin permiso";
    case EBUSY: return kEnUso;
    case ENOENT: return "la ruta no existe";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "el disco es de sólo lectura";
    case EIO: return "error de entrada y salida";
    default: return std::strerror(codigo);
  }
}

class Descriptor {  // cierra el descriptor por cualquier camino
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> volcar(const fs::path& ruta, int banderas) {
  Descriptor d(::open(ruta.c_str(), banderas | O_CLOEXEC));
  if (d.get() < 0) return motivo_posix(errno);
  while (::fsync(d.get()) != 0) {
    if (errno == EINTR) continue;
    // Una carpeta que no admite fsync (algunos sistemas de archivos) no es un fallo.
    if ((banderas & O_DIRECTORY) != 0 && (errno == EINVAL || errno == ENOTSUP)) break;
    return motivo_posix(errno);
  }
  return std::nullopt;
}

}  // namespace

void volcar_archivo(const fs::path& ruta) {
  if (auto motivo = volcar(ruta, O_RDONLY))
    throw Error("No se puede llevar al disco el archivo " + texto_ruta(ruta) + ": " + *motivo);
}

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = volcar(nuevo, O_RDONLY)) return motivo;
  if (::rename(nuevo.c_str(), destino.c_str()) != 0) return motivo_posix(errno);
  // El cambio de nombre queda en el disco cuando se vuelca la carpeta que lo tiene.
  const fs::path carpeta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
  (void)volcar(carpeta, O_RDONLY | O_DIRECTORY);
  return std::nullopt;
}

#endif

}  // namespace tts
