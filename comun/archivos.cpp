#include "comun/archivos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "comun/error.h"
#include "comun/fallos.h"
#include "comun/rutas.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tts {

namespace fs = std::filesystem;

std::string motivo_sistema(int codigo) {
  switch (codigo) {
    case ENOSPC: return "no queda espacio en el disco";
#ifdef EDQUOT
    case EDQUOT: return "no queda espacio en el disco para este usuario";
#endif
    case EIO: return "error de entrada y salida";
    case EACCES:
    case EPERM: return "sin permiso";
    case EROFS: return "el disco es de sólo lectura";
    case ENOENT: return "la ruta no existe";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EISDIR: return "es una carpeta";
    case EEXIST: return "ya existe";
    case ENAMETOOLONG: return "la ruta es demasiado larga";
    case EBUSY: return "otro programa lo está usando";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    case ENOTEMPTY: return "la carpeta no está vacía";
    default: return "error del sistema número " + std::to_string(codigo);
  }
}

#ifdef _WIN32

namespace {

std::string motivo_windows(DWORD codigo) {
  switch (codigo) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no queda espacio en el disco";
    case ERROR_ACCESS_DENIED: return "sin permiso";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "otro programa lo tiene abierto";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "la ruta no existe";
    case ERROR_WRITE_PROTECT: return "el disco es de sólo lectura";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "ya existe";
    case ERROR_DIR_NOT_EMPTY: return "la carpeta no está vacía";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return "error de entrada y salida";
    default: return "error del sistema número " + std::to_string(codigo);
  }
}

}  // namespace

std::string motivo_sistema(const std::error_code& ec) {
  if (ec.category() == std::generic_category()) return motivo_sistema(ec.value());
  return motivo_windows(static_cast<DWORD>(ec.value()));
}

#else

std::string motivo_sistema(const std::error_code& ec) { return motivo_sistema(ec.value()); }

#endif

namespace archivos {

namespace {

[[noreturn]] void fallo(const std::string& que, const fs::path& ruta, const std::string& motivo) {
  throw ErrorArchivo("No se puede " + que + " " + texto_ruta(ruta) + ": " + motivo, motivo);
}

// El fallo inyectado, si lo hay, como el del sistema.
void costura(fallos::Operacion op, const std::string& que, const fs::path& ruta) {
  if (const int e = fallos::en(op); e != 0) fallo(que, ruta, motivo_sistema(e));
}

}  // namespace

#ifdef _WIN32

namespace {
[[noreturn]] void fallo_windows(const std::string& que, const fs::path& ruta) {
  fallo(que, ruta, motivo_windows(GetLastError()));
}

class Manejador {
 public:
  explicit Manejador(HANDLE h) : h_(h) {}
  ~Manejador() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  HANDLE get() const { return h_; }
  bool cerrar() { return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE h_;
};
}  // namespace

void sustituir(const fs::path& origen, const fs::path& destino) {
  costura(fallos::Operacion::sustituir, "sustituir el archivo", destino);
  if (!MoveFileExW(origen.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fallo_windows("sustituir el archivo", destino);
}

void borrar(const fs::path& ruta) {
  costura(fallos::Operacion::borrar, "borrar el archivo", ruta);
  if (!DeleteFileW(ruta.c_str())) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return;
    fallo("borrar el archivo", ruta, motivo_windows(e));
  }
}

void crear_carpeta(const fs::path& ruta) {
  costura(fallos::Operacion::crear, "crear la carpeta", ruta);
  if (!CreateDirectoryW(ruta.c_str(), nullptr)) fallo_windows("crear la carpeta", ruta);
}

void volcar_carpeta(const fs::path&) {}

void volcar_archivo(const fs::path& ruta) {
  Manejador h(CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) fallo_windows("volcar al disco el archivo", ruta);
  costura(fallos::Operacion::volcar, "volcar al disco el archivo", ruta);
  if (!FlushFileBuffers(h.get())) fallo_windows("volcar al disco el archivo", ruta);
}

void escribir_volcado(const fs::path& ruta, std::string_view bytes) {
  costura(fallos::Operacion::crear, "escribir el archivo", ruta);
  Manejador h(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) fallo_windows("escribir el archivo", ruta);
  costura(fallos::Operacion::escribir, "escribir el archivo", ruta);
  std::size_t hecho = 0;
  while (hecho < bytes.size()) {
    DWORD escritos = 0;
    const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - hecho, 1u << 30));
    if (!WriteFile(h.get(), bytes.data() + hecho, pedir, &escritos, nullptr) || escritos == 0)
      fallo_windows("escribir el archivo", ruta);
    hecho += escritos;
  }
  costura(fallos::Operacion::volcar, "escribir el archivo", ruta);
  if (!FlushFileBuffers(h.get())) fallo_windows("escribir el archivo", ruta);
  costura(fallos::Operacion::cerrar, "escribir el archivo", ruta);
  if (!h.cerrar()) fallo_windows("escribir el archivo", ruta);
}

#else

namespace {
[[noreturn]] void fallo_errno(const std::string& que, const fs::path& ruta) { fallo(que, ruta, motivo_sistema(errno)); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool cerrar() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

void volcar_descriptor(const fs::path& ruta, int flags, const char* que) {
  Descriptor d(::open(ruta.c_str(), flags | O_CLOEXEC));
  if (d.get() < 0) fallo_errno(que, ruta);
  costura(fallos::Operacion::volcar, que, ruta);
  if (::fsync(d.get()) != 0 && errno != EINVAL) fallo_errno(que, ruta);
}
}  // namespace

void sustituir(const fs::path& origen, const fs::path& destino) {
  costura(fallos::Operacion::sustituir, "sustituir el archivo", destino);
  if (::rename(origen.c_str(), destino.c_str()) != 0) fallo_errno("sustituir el archivo", destino);
}

void borrar(const fs::path& ruta) {
  costura(fallos::Operacion::borrar, "borrar el archivo", ruta);
  if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) fallo_errno("borrar el archivo", ruta);
}

void crear_carpeta(const fs::path& ruta) {
  costura(fallos::Operacion::crear, "crear la carpeta", ruta);
  if (::mkdir(ruta.c_str(), 0777) != 0) fallo_errno("crear la carpeta", ruta);
}

void volcar_carpeta(const fs::path& ruta) { volcar_descriptor(ruta, O_RDONLY | O_DIRECTORY, "volcar al disco la carpeta"); }

void volcar_archivo(const fs::path& ruta) { volcar_descriptor(ruta, O_RDONLY, "volcar al disco el archivo"); }

void escribir_volcado(const fs::path& ruta, std::string_view bytes) {
  const char* que = "escribir el archivo";
  costura(fallos::Operacion::crear, que, ruta);
  Descriptor d(::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (d.get() < 0) fallo_errno(que, ruta);
  costura(fallos::Operacion::escribir, que, ruta);
  std::size_t hecho = 0;
  while (hecho < bytes.size()) {
    const ssize_t n = ::write(d.get(), bytes.data() + hecho, bytes.size() - hecho);
    if (n < 0) {
      if (errno == EINTR) continue;
      fallo_errno(que, ruta);
    }
    hecho += static_cast<std::size_t>(n);
  }
  costura(fallos::Operacion::volcar, que, ruta);
  if (::fsync(d.get()) != 0) fallo_errno(que, ruta);
  costura(fallos::Operacion::cerrar, que, ruta);
  if (!d.cerrar()) fallo_errno(que, ruta);
}

#endif

}  // namespace archivos
}  // namespace tts
