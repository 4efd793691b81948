#include "comun/archivos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "comun/fallos.h"
#include "comun/manejador.h"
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

namespace {

constexpr const char* kEnUso = "otro programa lo tiene abierto; ciérrelo y vuelva a intentarlo";

[[noreturn]] void fallo(const std::string& que, const fs::path& ruta, const std::string& motivo) {
  // El motivo "en uso" ya dice qué hacer; los demás, casi siempre espacio o permisos.
  const std::string hacer = motivo == kEnUso ? "."
                                             : ". Compruebe que queda espacio en el disco y que puede escribir en esa "
                                               "carpeta, y vuelva a intentarlo.";
  throw ErrorArchivo("No se puede " + que + " «" + texto_ruta(ruta) + "» (" + motivo + ")" + hacer, motivo);
}

// El fallo inyectado, si lo hay, como el motivo del fallo de sistema que imita.
std::optional<std::string> inyectado(fallos::Operacion op) {
  if (const int e = fallos::en(op); e != 0) return motivo_sistema(e);
  return std::nullopt;
}

void costura(fallos::Operacion op, const std::string& que, const fs::path& ruta) {
  if (auto motivo = inyectado(op)) fallo(que, ruta, *motivo);
}

}  // namespace

std::string motivo_sistema(int codigo) {
  switch (codigo) {
    case ENOSPC: return "no queda espacio en el disco";
#ifdef EDQUOT
    case EDQUOT: return "no queda espacio en el disco para este usuario";
#endif
    case EIO: return "error de entrada y salida";
    case EACCES:
    case EPERM: return "sin permiso";
    case EBUSY: return kEnUso;
    case EROFS: return "el disco es de sólo lectura";
    case ENOENT: return "la ruta no existe";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EISDIR: return "es una carpeta";
    case EEXIST: return "ya existe";
    case ENAMETOOLONG: return "la ruta es demasiado larga";
    case ELOOP: return "la ruta tiene demasiados enlaces";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    case ENOTEMPTY: return "la carpeta no está vacía";
    default: return "error del sistema número " + std::to_string(codigo);
  }
}

void sustituir_archivo(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = intentar_sustituir(nuevo, destino)) fallo("sustituir el archivo", destino, *motivo);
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
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "ya existe";
    case ERROR_DIR_NOT_EMPTY: return "la carpeta no está vacía";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return "error de entrada y salida";
    default: return "error de Windows " + std::to_string(codigo);
  }
}


std::optional<std::string> volcar(const fs::path& ruta) {
  ManejadorWindows h(CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) return motivo_windows(GetLastError());
  if (auto motivo = inyectado(fallos::Operacion::volcar)) return motivo;
  if (!FlushFileBuffers(h.get())) return motivo_windows(GetLastError());
  return std::nullopt;
}

[[noreturn]] void fallo_windows(const std::string& que, const fs::path& ruta) {
  fallo(que, ruta, motivo_windows(GetLastError()));
}

}  // namespace

std::string motivo_sistema(const std::error_code& ec) {
  if (ec.category() == std::generic_category()) return motivo_sistema(ec.value());
  return motivo_windows(static_cast<DWORD>(ec.value()));
}

void volcar_archivo(const fs::path& ruta) {
  if (auto motivo = volcar(ruta)) fallo("llevar al disco el archivo", ruta, *motivo);
}

void volcar_carpeta(const fs::path&) {}

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = volcar(nuevo)) return motivo;
  if (auto motivo = inyectado(fallos::Operacion::sustituir)) return motivo;
  // MoveFileExW sustituye el archivo de una vez y, con WRITE_THROUGH, no vuelve hasta que el
  // cambio está en el disco. Falla, sin tocar nada, si alguien tiene abierto el destino.
  if (MoveFileExW(nuevo.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::nullopt;
  const DWORD e = GetLastError();
  // Un destino abierto por otro suele dar "acceso denegado": se distingue del permiso que
  // falta intentando abrirlo para borrarlo.
  if (e == ERROR_ACCESS_DENIED) {
    ManejadorWindows h(CreateFileW(destino.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) return kEnUso;
  }
  return motivo_windows(e);
}

void borrar_archivo(const fs::path& ruta) {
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

void escribir_volcado(const fs::path& ruta, std::string_view bytes) {
  const char* que = "escribir el archivo";
  costura(fallos::Operacion::crear, que, ruta);
  ManejadorWindows h(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) fallo_windows(que, ruta);
  costura(fallos::Operacion::escribir, que, ruta);
  std::size_t hecho = 0;
  while (hecho < bytes.size()) {
    DWORD escritos = 0;
    const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - hecho, 1u << 30));
    if (!WriteFile(h.get(), bytes.data() + hecho, pedir, &escritos, nullptr) || escritos == 0) fallo_windows(que, ruta);
    hecho += escritos;
  }
  costura(fallos::Operacion::volcar, que, ruta);
  if (!FlushFileBuffers(h.get())) fallo_windows(que, ruta);
  costura(fallos::Operacion::cerrar, que, ruta);
  if (!h.cerrar()) fallo_windows(que, ruta);
}

ArchivoEnEscritura::ArchivoEnEscritura(const fs::path& ruta) : ruta_(ruta) {
  const char* que = "escribir el archivo";
  costura(fallos::Operacion::crear, que, ruta_);
  HANDLE h = CreateFileW(ruta_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fallo_windows(que, ruta_);
  manejador_ = reinterpret_cast<std::intptr_t>(h);
}

ArchivoEnEscritura::~ArchivoEnEscritura() {
  if (manejador_ != -1) CloseHandle(reinterpret_cast<HANDLE>(manejador_));
}

void ArchivoEnEscritura::vaciar() {
  const char* que = "escribir el archivo";
  if (manejador_ == -1) fallo(que, ruta_, "el archivo ya está cerrado");
  if (!empezado_) {
    costura(fallos::Operacion::escribir, que, ruta_);
    empezado_ = true;
  }
  std::size_t hecho = 0;
  while (hecho < pendiente_.size()) {
    DWORD escritos = 0;
    const DWORD pedir = static_cast<DWORD>(std::min<std::size_t>(pendiente_.size() - hecho, 1u << 30));
    if (!WriteFile(reinterpret_cast<HANDLE>(manejador_), pendiente_.data() + hecho, pedir, &escritos, nullptr) ||
        escritos == 0)
      fallo_windows(que, ruta_);
    hecho += escritos;
  }
  pendiente_.clear();
}

void ArchivoEnEscritura::terminar() {
  const char* que = "escribir el archivo";
  vaciar();
  costura(fallos::Operacion::volcar, que, ruta_);
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(manejador_))) fallo_windows(que, ruta_);
  costura(fallos::Operacion::cerrar, que, ruta_);
  const HANDLE h = reinterpret_cast<HANDLE>(std::exchange(manejador_, -1));
  if (!CloseHandle(h)) fallo_windows(que, ruta_);
}

#else

namespace {

std::optional<std::string> volcar(const fs::path& ruta, int banderas) {
  Descriptor d(::open(ruta.c_str(), banderas | O_CLOEXEC));
  if (d.get() < 0) return motivo_sistema(errno);
  if (auto motivo = inyectado(fallos::Operacion::volcar)) return motivo;
  while (::fsync(d.get()) != 0) {
    if (errno == EINTR) continue;
    // Una carpeta que no admite fsync (algunos sistemas de archivos) no es un fallo.
    if ((banderas & O_DIRECTORY) != 0 && (errno == EINVAL || errno == ENOTSUP)) break;
    return motivo_sistema(errno);
  }
  return std::nullopt;
}

[[noreturn]] void fallo_errno(const std::string& que, const fs::path& ruta) { fallo(que, ruta, motivo_sistema(errno)); }

}  // namespace

std::string motivo_sistema(const std::error_code& ec) { return motivo_sistema(ec.value()); }

void volcar_archivo(const fs::path& ruta) {
  if (auto motivo = volcar(ruta, O_RDONLY)) fallo("llevar al disco el archivo", ruta, *motivo);
}

void volcar_carpeta(const fs::path& ruta) {
  if (auto motivo = volcar(ruta, O_RDONLY | O_DIRECTORY)) fallo("llevar al disco la carpeta", ruta, *motivo);
}

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = volcar(nuevo, O_RDONLY)) return motivo;
  if (auto motivo = inyectado(fallos::Operacion::sustituir)) return motivo;
  if (::rename(nuevo.c_str(), destino.c_str()) != 0) return motivo_sistema(errno);
  // El cambio de nombre queda en el disco cuando se vuelca la carpeta que lo tiene. Si esto
  // falla, destino ya es el nuevo entero y, como mucho, tras un corte de luz volvería el viejo.
  const fs::path carpeta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
  (void)volcar(carpeta, O_RDONLY | O_DIRECTORY);
  return std::nullopt;
}

void borrar_archivo(const fs::path& ruta) {
  costura(fallos::Operacion::borrar, "borrar el archivo", ruta);
  if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) fallo_errno("borrar el archivo", ruta);
}

void crear_carpeta(const fs::path& ruta) {
  costura(fallos::Operacion::crear, "crear la carpeta", ruta);
  if (::mkdir(ruta.c_str(), 0777) != 0) fallo_errno("crear la carpeta", ruta);
}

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


ArchivoEnEscritura::ArchivoEnEscritura(const fs::path& ruta) : ruta_(ruta) {
  const char* que = "escribir el archivo";
  costura(fallos::Operacion::crear, que, ruta_);
  const int fd = ::open(ruta_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fallo_errno(que, ruta_);
  manejador_ = fd;
}

ArchivoEnEscritura::~ArchivoEnEscritura() {
  if (manejador_ >= 0) ::close(static_cast<int>(manejador_));
}

void ArchivoEnEscritura::vaciar() {
  const char* que = "escribir el archivo";
  if (manejador_ < 0) fallo(que, ruta_, "el archivo ya está cerrado");
  if (!empezado_) {
    costura(fallos::Operacion::escribir, que, ruta_);
    empezado_ = true;
  }
  std::size_t hecho = 0;
  while (hecho < pendiente_.size()) {
    const ssize_t n = ::write(static_cast<int>(manejador_), pendiente_.data() + hecho, pendiente_.size() - hecho);
    if (n < 0) {
      if (errno == EINTR) continue;
      fallo_errno(que, ruta_);
    }
    hecho += static_cast<std::size_t>(n);
  }
  pendiente_.clear();
}

void ArchivoEnEscritura::terminar() {
  const char* que = "escribir el archivo";
  vaciar();
  costura(fallos::Operacion::volcar, que, ruta_);
  if (::fsync(static_cast<int>(manejador_)) != 0) fallo_errno(que, ruta_);
  costura(fallos::Operacion::cerrar, que, ruta_);
  if (::close(static_cast<int>(std::exchange(manejador_, -1))) != 0) fallo_errno(que, ruta_);
}

#endif

// Los bytes se juntan en trozos de este tamaño antes de pasarlos al sistema.
constexpr std::size_t kTrozoEscritura = 256 * 1024;

void ArchivoEnEscritura::escribir(std::string_view bytes) {
  pendiente_.append(bytes);
  if (pendiente_.size() >= kTrozoEscritura) vaciar();
}

}  // namespace tts
