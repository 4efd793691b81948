// SPDX-License-Identifier: EUPL-1.2
#include "comun/archivos.h"

#include <cerrno>
#include <utility>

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

// Builds the advice appended after a failure message: a leading space, the remedy, " y ", despues
// and a period, or empty for a file in use.
std::string que_hacer(std::string_view motivo, std::string_view despues, bool leer) {
  // Cada motivo de motivo_sistema (y de su forma de Windows), con su remedio.
  struct Remedio {
    std::string_view motivo;
    std::string_view hacer;
  };
  // Matched by exact text, so these strings must stay identical to the ones motivo_sistema and
  // motivo_windows return.
  static constexpr Remedio kRemedios[] = {
      {"no queda espacio en el disco", "Libere espacio en ese disco"},
      {"no queda espacio en el disco para este usuario",
       "Libere espacio en ese disco (o pida más al servicio informático)"},
      {"error de entrada y salida", "Compruebe el disco (o la conexión, si es una unidad de red)"},
      {"el disco es de sólo lectura", "Use un disco en el que se pueda escribir"},
      {"el disco está protegido contra escritura", "Quite la protección contra escritura de ese disco"},
      {"la ruta no existe", "Compruebe que esa carpeta existe"},
      {"una parte de la ruta no es una carpeta", "Compruebe que esa carpeta existe"},
      {"es una carpeta", "Quite o cambie de nombre la carpeta que ocupa ese nombre"},
      {"ya existe", "Quite o cambie de nombre lo que ocupa ese nombre"},
      {"la ruta es demasiado larga", "Use una carpeta con una ruta más corta"},
      {"la ruta tiene demasiados enlaces", "Use una carpeta con una ruta más corta"},
      {"hay demasiados archivos abiertos", "Cierre otros programas"},
  };
  // For a file in use no advice is added and the message ends at its motive.
  if (motivo == kMotivoEnUso) return {};
  // The default remedy depends only on reading or writing.
  std::string_view hacer = leer ? "Compruebe que puede leer ese archivo"
                                : "Compruebe que puede escribir en esa carpeta (el permiso, el espacio del disco)";
  // A prefix test covers both "sin permiso" and the Windows "sin permiso, o el archivo es de sólo
  // lectura".
  if (motivo.starts_with("sin permiso"))
    hacer = leer ? std::string_view("Pida permiso para leerlo")
                 : std::string_view("Quite la marca de sólo lectura o pida permiso para escribir en esa carpeta");
  // A table match replaces the default: "ya existe" with "vuelva a intentarlo" gives " Quite o
  // cambie de nombre lo que ocupa ese nombre y vuelva a intentarlo."; "la carpeta no está vacía"
  // is not listed and keeps the default.
  for (const Remedio& r : kRemedios)
    if (r.motivo == motivo) hacer = r.hacer;
  return " " + std::string(hacer) + " y " + std::string(despues) + ".";
}

// Whether the advice is about reading or writing comes from que starting with "leer"; the thrown
// ErrorArchivo carries the full message, the bare motive and the path.
void fallo_de_archivo(std::string_view que, const fs::path& ruta, const std::string& motivo) {
  throw ErrorArchivo("No se puede " + std::string(que) + " «" + texto_ruta(ruta) + "» (" + motivo + ")." +
                         que_hacer(motivo, "vuelva a intentarlo", que.starts_with("leer")),
                     motivo, ruta);
}

void fallo_de_archivo(std::string_view que, const fs::path& ruta, const std::error_code& ec) {
  fallo_de_archivo(que, ruta, motivo_sistema(ec));
}

namespace {

// El fallo inyectado, si lo hay, como el motivo del fallo de sistema que imita.
std::optional<std::string> inyectado(fallos::Operacion op, const fs::path& ruta) {
  // A nonzero code from fallos::en is turned into text through the errno switch, on every
  // platform.
  if (const int e = fallos::en(op, ruta); e != 0) return motivo_sistema(e);
  return std::nullopt;
}

}  // namespace

void costura_de_archivo(fallos::Operacion op, std::string_view que, const fs::path& ruta) {
  // Throws just as a real failure would, before the system is touched.
  if (auto motivo = inyectado(op, ruta)) fallo_de_archivo(que, ruta, *motivo);
}

// EACCES and EPERM share one motive, EMFILE and ENFILE another; any code not listed shows its
// number, so 1234 gives "error del sistema número 1234".
std::string motivo_sistema(int codigo) {
  switch (codigo) {
    case ENOSPC: return "no queda espacio en el disco";
#ifdef EDQUOT
    case EDQUOT: return "no queda espacio en el disco para este usuario";
#endif
    case EIO: return "error de entrada y salida";
    case EACCES:
    case EPERM: return "sin permiso";
    case EBUSY: return std::string(kMotivoEnUso);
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
  // The failure is reported against destino, not against the new file.
  if (auto motivo = intentar_sustituir(nuevo, destino)) fallo_de_archivo("sustituir el archivo", destino, *motivo);
}

namespace {
// Declared ahead because renombrar_archivo uses it before each platform defines it.
std::optional<std::string> mover(const fs::path& nuevo, const fs::path& destino);
}  // namespace

void renombrar_archivo(const fs::path& nuevo, const fs::path& destino) {
  // Same message as sustituir_archivo, but the new file is not flushed before the move.
  if (auto motivo = mover(nuevo, destino)) fallo_de_archivo("sustituir el archivo", destino, *motivo);
}

#ifdef _WIN32

namespace {

// El motivo de un fallo de la API de Windows, en castellano para los casos corrientes.
std::string motivo_windows(DWORD codigo) {
  switch (codigo) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return std::string(kMotivoEnUso);
    // The text starts with "sin permiso", so que_hacer gives it the permission remedy.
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

// system_category makes motivo_sistema send this code to motivo_windows.
std::error_code ultimo_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

// Un archivo existente, abierto para llevarlo al disco (sin estorbar a quien lo tenga abierto).
Manejador abrir_para_volcar(const fs::path& ruta, std::error_code& ec) {
  // Write access is what FlushFileBuffers needs; sharing read, write and delete lets others keep
  // the file open meanwhile.
  Manejador m(CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m.abierto()) ec = ultimo_error();
  return m;
}

// El archivo creado de nuevo (o vaciado), sólo para quien lo escribe.
Manejador crear_vacio(const fs::path& ruta, std::error_code& ec) {
  // Share mode 0 lets no one else open the file while it is written; CREATE_ALWAYS empties an
  // existing one.
  Manejador m(CreateFileW(ruta.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m.abierto()) ec = ultimo_error();
  return m;
}

}  // namespace

std::string motivo_sistema(const std::error_code& ec) {
  // Generic-category codes are errno values; everything else is a Windows error code.
  if (ec.category() == std::generic_category()) return motivo_sistema(ec.value());
  return motivo_windows(static_cast<DWORD>(ec.value()));
}

// En Windows cada sustitución ya lleva al disco el cambio de nombre (MOVEFILE_WRITE_THROUGH).
void volcar_carpeta(const fs::path&) {}

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  std::error_code ec;
  {
    // The handle lives only in this block, so it is closed before the move.
    Manejador m = abrir_para_volcar(nuevo, ec);
    if (ec) return motivo_sistema(ec);
    // The injected flush failure comes after a successful open, where a real one would.
    if (auto motivo = inyectado(fallos::Operacion::volcar, nuevo)) return motivo;
    if ((ec = m.volcar())) return motivo_sistema(ec);
  }
  return mover(nuevo, destino);
}

namespace {

std::optional<std::string> mover(const fs::path& nuevo, const fs::path& destino) {
  // Injected replace failures are keyed on the destination path.
  if (auto motivo = inyectado(fallos::Operacion::sustituir, destino)) return motivo;
  // MoveFileExW sustituye el archivo de una vez y, con WRITE_THROUGH, no vuelve hasta que el
  // cambio está en el disco. Falla, sin tocar nada, si alguien tiene abierto el destino.
  if (MoveFileExW(nuevo.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::nullopt;
  const DWORD e = GetLastError();
  // Un destino abierto por otro suele dar "acceso denegado": se distingue del permiso que
  // falta intentando abrirlo para borrarlo.
  if (e == ERROR_ACCESS_DENIED) {
    Manejador m(CreateFileW(destino.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a sharing violation on this second open turns access denied into "in use"; otherwise
    // the original code's motive is returned.
    if (!m.abierto() && GetLastError() == ERROR_SHARING_VIOLATION) return std::string(kMotivoEnUso);
  }
  return motivo_windows(e);
}

}  // namespace

void borrar_archivo(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::borrar, "borrar el archivo", ruta);
  if (!DeleteFileW(ruta.c_str())) {
    const DWORD e = GetLastError();
    // A file or path already gone counts as deleted, so deleting twice is not an error.
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return;
    fallo_de_archivo("borrar el archivo", ruta, motivo_windows(e));
  }
}

void crear_carpeta(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::crear, "crear la carpeta", ruta);
  // A folder that already exists fails like any other error.
  if (!CreateDirectoryW(ruta.c_str(), nullptr)) fallo_de_archivo("crear la carpeta", ruta, ultimo_error());
}

#else

namespace {

Manejador abrir_para_volcar(const fs::path& ruta, std::error_code& ec) {
  // Read-only access is enough for fsync here.
  Manejador m(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  if (!m.abierto()) ec = {errno, std::generic_category()};
  return m;
}

Manejador crear_vacio(const fs::path& ruta, std::error_code& ec) {
  // 0666 is further narrowed by the process umask.
  Manejador m(::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!m.abierto()) ec = {errno, std::generic_category()};
  return m;
}

// Lleva al disco un archivo o las entradas de una carpeta, o da el motivo por el que no.
std::optional<std::string> volcar(const fs::path& ruta, bool carpeta) {
  // With O_DIRECTORY, opening something that is not a folder fails.
  Manejador m(::open(ruta.c_str(), (carpeta ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC));
  if (!m.abierto()) return motivo_sistema(errno);
  if (auto motivo = inyectado(fallos::Operacion::volcar, ruta)) return motivo;
  const std::error_code ec = m.volcar();
  // Una carpeta que no admite fsync (algunos sistemas de archivos) no es un fallo.
  if (!ec || (carpeta && (ec == std::errc::invalid_argument || ec == std::errc::not_supported))) return std::nullopt;
  return motivo_sistema(ec);
}

}  // namespace

// On POSIX every code here is an errno value.
std::string motivo_sistema(const std::error_code& ec) { return motivo_sistema(ec.value()); }

void volcar_carpeta(const fs::path& ruta) {
  if (auto motivo = volcar(ruta, true)) fallo_de_archivo("llevar al disco la carpeta", ruta, *motivo);
}

namespace {

std::optional<std::string> mover(const fs::path& nuevo, const fs::path& destino) {
  if (auto motivo = inyectado(fallos::Operacion::sustituir, destino)) return motivo;
  if (::rename(nuevo.c_str(), destino.c_str()) != 0) return motivo_sistema(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> intentar_sustituir(const fs::path& nuevo, const fs::path& destino) {
  // Order: contents to disk, then rename, then the folder entry; a failure in either of the first
  // two leaves destino as it was.
  if (auto motivo = volcar(nuevo, false)) return motivo;
  if (auto motivo = mover(nuevo, destino)) return motivo;
  // El cambio de nombre queda en el disco cuando se vuelca la carpeta que lo tiene. Si esto
  // falla, destino ya es el nuevo entero y, como mucho, tras un corte de luz volvería el viejo.
  const fs::path carpeta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
  (void)volcar(carpeta, true);
  return std::nullopt;
}

void borrar_archivo(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::borrar, "borrar el archivo", ruta);
  // ENOENT is ignored, so a missing file counts as deleted.
  if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) fallo_de_archivo("borrar el archivo", ruta, motivo_sistema(errno));
}

void crear_carpeta(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::crear, "crear la carpeta", ruta);
  // 0777 is narrowed by the umask; an existing folder gives "ya existe".
  if (::mkdir(ruta.c_str(), 0777) != 0) fallo_de_archivo("crear la carpeta", ruta, motivo_sistema(errno));
}

#endif

void volcar_archivo(const fs::path& ruta) {
  std::error_code ec;
  Manejador m = abrir_para_volcar(ruta, ec);
  if (ec) fallo_de_archivo("llevar al disco el archivo", ruta, ec);
  // The seam comes after a successful open, so an injected failure is only seen for a file that
  // exists.
  costura_de_archivo(fallos::Operacion::volcar, "llevar al disco el archivo", ruta);
  if ((ec = m.volcar())) fallo_de_archivo("llevar al disco el archivo", ruta, ec);
}

void escribir_volcado(const fs::path& ruta, std::string_view bytes) {
  // Creates or empties the file, writes all the bytes, and flushes and closes it, throwing
  // ErrorArchivo at the first step that fails.
  ArchivoEnEscritura archivo(ruta);
  archivo.escribir(bytes);
  archivo.terminar();
}

namespace {
constexpr std::string_view kEscribir = "escribir el archivo";
// Los bytes se juntan en trozos de este tamaño antes de pasarlos al sistema.
constexpr std::size_t kTrozoEscritura = 256 * 1024;
}  // namespace

ArchivoEnEscritura::ArchivoEnEscritura(const fs::path& ruta) : ruta_(ruta) {
  // The seam runs before creation, so an injected failure leaves the disk untouched.
  costura_de_archivo(fallos::Operacion::crear, kEscribir, ruta_);
  std::error_code ec;
  manejador_ = crear_vacio(ruta_, ec);
  if (ec) fallo_de_archivo(kEscribir, ruta_, ec);
}

void ArchivoEnEscritura::escribir(std::string_view bytes) {
  // Bytes reach the system only once 256 KiB are pending or at terminar; three appends of 100 KiB
  // give one write of 300 KiB at offset 0 on the third.
  pendiente_.append(bytes);
  if (pendiente_.size() >= kTrozoEscritura) vaciar();
}

void ArchivoEnEscritura::vaciar() {
  // Writing after the handle is closed throws.
  if (!manejador_.abierto()) fallo_de_archivo(kEscribir, ruta_, "el archivo ya está cerrado");
  if (!empezado_) {
    // The write seam fires once, on the first flush of pending bytes.
    costura_de_archivo(fallos::Operacion::escribir, kEscribir, ruta_);
    empezado_ = true;
  }
  // Each write goes at the running offset, which then advances by the bytes written.
  if (const auto ec = manejador_.escribir(posicion_, pendiente_)) fallo_de_archivo(kEscribir, ruta_, ec);
  posicion_ += pendiente_.size();
  pendiente_.clear();
}

void ArchivoEnEscritura::terminar() {
  // vaciar runs even with nothing pending, so an empty file still passes through the write seam
  // once.
  vaciar();
  costura_de_archivo(fallos::Operacion::volcar, kEscribir, ruta_);
  // The flush comes before the close, and errors from either are thrown.
  if (const auto ec = manejador_.volcar()) fallo_de_archivo(kEscribir, ruta_, ec);
  costura_de_archivo(fallos::Operacion::cerrar, kEscribir, ruta_);
  if (const auto ec = manejador_.cerrar()) fallo_de_archivo(kEscribir, ruta_, ec);
}

}  // namespace tts
