// SPDX-License-Identifier: EUPL-1.2
#include "tables/bloqueo.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "comun/archivos.h"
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

std::string mensaje_en_uso(const fs::path& ruta) {
  return "La tabla " + texto_ruta(ruta.filename()) + " de la carpeta «" + texto_ruta(ruta.parent_path()) +
         "» está en uso por otro programa: cierre el programa que la tiene abierta (el programa de horarios, por "
         "ejemplo) y vuelva a intentarlo.";
}

ErrorEnUso::ErrorEnUso(const fs::path& ruta) : Error(mensaje_en_uso(ruta)), ruta_(ruta) {}

ErrorSinEscritura::ErrorSinEscritura(const fs::path& ruta, std::string motivo)
    : Error("No se puede abrir en exclusiva la tabla «" + texto_ruta(ruta) + "» (" + motivo +
            "): para usarla en exclusiva hay que poder escribir en ella."),
      ruta_(ruta),
      motivo_(std::move(motivo)) {}

bool en_uso_por_otro(const fs::path& ruta) {
  try {
    ArchivoBloqueado a = ArchivoBloqueado::abrir(ruta, Modo::exclusivo);
    return false;
  } catch (const ErrorEnUso&) {
    // Sólo un bloqueo negado es estar en uso; otro fallo (permiso, disco) se dice como es.
    return true;
  }
}

namespace {

[[noreturn]] void no_existe(const fs::path& ruta) { throw Error("No existe la tabla " + texto_ruta(ruta)); }
[[noreturn]] void ya_existe(const fs::path& ruta) { throw Error("La tabla " + texto_ruta(ruta) + " ya existe"); }
[[noreturn]] void no_es_archivo(const fs::path& ruta) {
  throw Error("La tabla «" + texto_ruta(ruta) + "» no es un archivo: quite o cambie de nombre lo que ocupa su lugar.");
}

}  // namespace

#ifdef _WIN32

// En Windows, el modo de compartición con que se abre el archivo (ninguna en exclusiva;
// lectura y escritura en compartido) y, como en POSIX, el bloqueo de la región de dBase con
// LockFileEx, que es lo que miran los programas dBase de Windows.
namespace {

// La región de bloqueo de dBase: el archivo nunca llega a ella.
constexpr DWORD kInicioRegion = 0x40000000;
constexpr DWORD kLongRegion = 0xB0000000;  // hasta 0xEFFFFFFF

// Toma el bloqueo de la región sin esperar; false si otro lo tiene.
bool bloquear(HANDLE h, Modo modo) {
  OVERLAPPED donde{};
  donde.Offset = kInicioRegion;
  const DWORD banderas = LOCKFILE_FAIL_IMMEDIATELY | (modo == Modo::exclusivo ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return LockFileEx(h, banderas, 0, kLongRegion, 0, &donde) != 0;
}

bool en_uso(DWORD e) { return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION; }

std::error_code error_windows(DWORD e) { return {static_cast<int>(e), std::system_category()}; }

}  // namespace

ArchivoBloqueado ArchivoBloqueado::abrir(const fs::path& ruta, Modo modo) {
  costura_de_archivo(fallos::Operacion::bloquear, "abrir el archivo", ruta);
  const DWORD compartir = modo == Modo::exclusivo ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE);
  Manejador m(CreateFileW(ruta.c_str(), GENERIC_READ | GENERIC_WRITE, compartir, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m.abierto() && modo == Modo::compartido && GetLastError() == ERROR_ACCESS_DENIED)
    m = Manejador(CreateFileW(ruta.c_str(), GENERIC_READ, compartir, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));  // sólo lectura: basta para leer
  if (!m.abierto()) {
    const DWORD e = GetLastError();
    if (en_uso(e)) throw ErrorEnUso(ruta);
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) no_existe(ruta);
    std::error_code ec;
    if (e == ERROR_ACCESS_DENIED && fs::is_directory(ruta, ec)) no_es_archivo(ruta);
    if (modo == Modo::exclusivo && (e == ERROR_ACCESS_DENIED || e == ERROR_WRITE_PROTECT))
      throw ErrorSinEscritura(ruta, motivo_sistema(error_windows(e)));
    fallo_de_archivo("abrir el archivo", ruta, error_windows(e));
  }
  if (!bloquear(m.nativo(), modo)) throw ErrorEnUso(ruta);
  return ArchivoBloqueado(ruta, std::move(m));
}

ArchivoBloqueado ArchivoBloqueado::crear(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::crear, "crear el archivo", ruta);
  Manejador m(CreateFileW(ruta.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
  if (!m.abierto()) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_EXISTS) ya_existe(ruta);
    if (en_uso(e)) throw ErrorEnUso(ruta);
    fallo_de_archivo("crear el archivo", ruta, error_windows(e));
  }
  if (!bloquear(m.nativo(), Modo::exclusivo)) throw ErrorEnUso(ruta);
  return ArchivoBloqueado(ruta, std::move(m));
}

#else

namespace {

// La región de bloqueo de dBase: el archivo nunca llega a ella, así que bloquearla no
// estorba a quien lee o escribe bytes del archivo.
constexpr off_t kInicioRegion = 0x40000000;
constexpr off_t kLongRegion = 0xB0000000;  // hasta 0xEFFFFFFF

#ifdef F_OFD_SETLK
constexpr int kOrdenBloqueo = F_OFD_SETLK;
#else
constexpr int kOrdenBloqueo = F_SETLK;  // sin bloqueos OFD: los de proceso
#endif

std::error_code error_errno() { return {errno, std::generic_category()}; }

// Toma el bloqueo sin esperar; false si otro lo tiene.
bool bloquear(int fd, Modo modo, const fs::path& ruta) {
  struct flock fl {};
  fl.l_type = modo == Modo::exclusivo ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kInicioRegion;
  fl.l_len = kLongRegion;
  fl.l_pid = 0;
  if (fcntl(fd, kOrdenBloqueo, &fl) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  fallo_de_archivo("bloquear el archivo", ruta, error_errno());
}

}  // namespace

ArchivoBloqueado ArchivoBloqueado::abrir(const fs::path& ruta, Modo modo) {
  costura_de_archivo(fallos::Operacion::bloquear, "abrir el archivo", ruta);
  Manejador m(::open(ruta.c_str(), O_RDWR | O_CLOEXEC));
  const bool sin_escritura = !m.abierto() && (errno == EACCES || errno == EPERM || errno == EROFS);
  if (sin_escritura && modo == Modo::compartido)
    m = Manejador(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));  // sólo lectura: basta para leer
  if (!m.abierto()) {
    const std::error_code ec = error_errno();
    if (ec == std::errc::no_such_file_or_directory) no_existe(ruta);
    if (sin_escritura && modo == Modo::exclusivo) throw ErrorSinEscritura(ruta, motivo_sistema(ec));
    fallo_de_archivo("abrir el archivo", ruta, ec);
  }
  struct stat st {};
  if (::fstat(m.nativo(), &st) != 0) fallo_de_archivo("abrir el archivo", ruta, error_errno());
  if (!S_ISREG(st.st_mode)) no_es_archivo(ruta);
  if (!bloquear(m.nativo(), modo, ruta)) throw ErrorEnUso(ruta);
  return ArchivoBloqueado(ruta, std::move(m));
}

ArchivoBloqueado ArchivoBloqueado::crear(const fs::path& ruta) {
  costura_de_archivo(fallos::Operacion::crear, "crear el archivo", ruta);
  Manejador m(::open(ruta.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!m.abierto()) {
    if (errno == EEXIST) ya_existe(ruta);
    fallo_de_archivo("crear el archivo", ruta, error_errno());
  }
  if (!bloquear(m.nativo(), Modo::exclusivo, ruta)) throw ErrorEnUso(ruta);
  return ArchivoBloqueado(ruta, std::move(m));
}

#endif

std::string ArchivoBloqueado::leer_todo() const {
  std::string datos;
  if (const auto ec = manejador_.leer_todo(datos)) fallo_de_archivo("leer el archivo", ruta_, ec);
  return datos;
}

void ArchivoBloqueado::escribir(std::uint64_t posicion, std::string_view datos) {
  costura_de_archivo(fallos::Operacion::escribir, "escribir el archivo", ruta_);
  if (const auto ec = manejador_.escribir(posicion, datos)) fallo_de_archivo("escribir el archivo", ruta_, ec);
}

void ArchivoBloqueado::truncar(std::uint64_t tamano) {
  costura_de_archivo(fallos::Operacion::escribir, "escribir el archivo", ruta_);
  if (const auto ec = manejador_.truncar(tamano)) fallo_de_archivo("escribir el archivo", ruta_, ec);
}

void ArchivoBloqueado::volcar() {
  costura_de_archivo(fallos::Operacion::volcar, "llevar al disco el archivo", ruta_);
  if (const auto ec = manejador_.volcar()) fallo_de_archivo("llevar al disco el archivo", ruta_, ec);
}

// Cerrar el archivo suelta también el bloqueo: en POSIX el bloqueo OFD pertenece a esta
// descripción abierta; en Windows, al HANDLE.
void ArchivoBloqueado::cerrar() noexcept { (void)manejador_.cerrar(); }

void ArchivoBloqueado::cerrar_comprobando() {
  if (!manejador_.abierto()) return;
  try {
    costura_de_archivo(fallos::Operacion::cerrar, "cerrar el archivo", ruta_);
  } catch (...) {
    cerrar();
    throw;
  }
  if (const auto ec = manejador_.cerrar()) fallo_de_archivo("cerrar el archivo", ruta_, ec);
}

}  // namespace tts
