// SPDX-License-Identifier: EUPL-1.2
#include "comun/manejador.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tts {

// The source is left invalid, so its destructor closes nothing.
Manejador::Manejador(Manejador&& otro) noexcept : nativo_(std::exchange(otro.nativo_, invalido())) {}

// The current handle is closed first and any error is lost. The self check keeps a self-assignment
// from closing the handle it is about to keep.
Manejador& Manejador::operator=(Manejador&& otro) noexcept {
  if (this != &otro) {
    (void)cerrar();
    nativo_ = std::exchange(otro.nativo_, invalido());
  }
  return *this;
}

// Close errors are ignored here. Whoever needs them calls cerrar before.
Manejador::~Manejador() { (void)cerrar(); }

#ifdef _WIN32

namespace {

std::error_code ultimo_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

// Las llamadas de Windows leen y escriben a lo sumo un DWORD de bytes de una vez.
constexpr std::size_t kMaximoPorLlamada = std::size_t{1} << 30;

// Splits the 64-bit offset into two DWORD halves. 5 GiB (0x140000000) gives OffsetHigh 1 and
// Offset 0x40000000. With the OVERLAPPED, ReadFile and WriteFile work at that offset, as pread and
// pwrite do.
OVERLAPPED en(std::uint64_t posicion) {
  OVERLAPPED donde{};
  donde.Offset = static_cast<DWORD>(posicion & 0xFFFFFFFFu);
  donde.OffsetHigh = static_cast<DWORD>(posicion >> 32);
  return donde;
}

}  // namespace

Manejador::Nativo Manejador::invalido() { return INVALID_HANDLE_VALUE; }

// Sizes the buffer from the current file size, then reads in pieces of at most 1 GiB at explicit
// offsets. If the file ends sooner, datos shrinks to what was actually read.
std::error_code Manejador::leer_todo(std::string& datos) const {
  LARGE_INTEGER tam{};
  if (!GetFileSizeEx(nativo_, &tam)) return ultimo_error();
  datos.assign(static_cast<std::size_t>(tam.QuadPart), '\0');
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    DWORD leidos = 0;
    OVERLAPPED donde = en(hecho);
    const auto pedir = static_cast<DWORD>(std::min(datos.size() - hecho, kMaximoPorLlamada));
    if (!ReadFile(nativo_, datos.data() + hecho, pedir, &leidos, &donde)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return ultimo_error();
    }
    if (leidos == 0) break;  // se acortó mientras se leía
    hecho += leidos;
  }
  datos.resize(hecho);
  return {};
}

// Loops until everything is written. A write that reports zero bytes becomes ERROR_WRITE_FAULT
// instead of looping forever.
std::error_code Manejador::escribir(std::uint64_t posicion, std::string_view datos) {
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    DWORD escritos = 0;
    OVERLAPPED donde = en(posicion + hecho);
    const auto pedir = static_cast<DWORD>(std::min(datos.size() - hecho, kMaximoPorLlamada));
    if (!WriteFile(nativo_, datos.data() + hecho, pedir, &escritos, &donde)) return ultimo_error();
    if (escritos == 0) return {ERROR_WRITE_FAULT, std::system_category()};
    hecho += escritos;
  }
  return {};
}

// SetEndOfFile cuts at the file pointer, so the pointer is moved there first and stays there
// afterwards.
std::error_code Manejador::truncar(std::uint64_t tamano) {
  LARGE_INTEGER p{};
  p.QuadPart = static_cast<LONGLONG>(tamano);
  if (!SetFilePointerEx(nativo_, p, nullptr, FILE_BEGIN) || !SetEndOfFile(nativo_)) return ultimo_error();
  return {};
}

std::error_code Manejador::volcar() {
  if (!FlushFileBuffers(nativo_)) return ultimo_error();
  return {};
}

// The handle is swapped for invalido() before closing, so a second call returns no error and never
// closes it twice.
std::error_code Manejador::cerrar() {
  if (!abierto()) return {};
  if (!CloseHandle(std::exchange(nativo_, invalido()))) return ultimo_error();
  return {};
}

#else

namespace {

std::error_code error_errno() { return {errno, std::generic_category()}; }

}  // namespace

Manejador::Nativo Manejador::invalido() { return -1; }

// Same plan as on Windows: size from fstat, then pread at increasing offsets, retrying on EINTR.
std::error_code Manejador::leer_todo(std::string& datos) const {
  struct stat st {};
  if (::fstat(nativo_, &st) != 0) return error_errno();
  datos.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = ::pread(nativo_, datos.data() + hecho, datos.size() - hecho, static_cast<off_t>(hecho));
    if (n < 0) {
      if (errno == EINTR) continue;
      return error_errno();
    }
    if (n == 0) break;  // se acortó mientras se leía
    hecho += static_cast<std::size_t>(n);
  }
  datos.resize(hecho);
  return {};
}

// pwrite may write fewer bytes than asked, so the loop continues from where it stopped. Calls
// interrupted by EINTR are repeated.
std::error_code Manejador::escribir(std::uint64_t posicion, std::string_view datos) {
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n =
        ::pwrite(nativo_, datos.data() + hecho, datos.size() - hecho, static_cast<off_t>(posicion + hecho));
    if (n < 0) {
      if (errno == EINTR) continue;
      return error_errno();
    }
    hecho += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code Manejador::truncar(std::uint64_t tamano) {
  if (::ftruncate(nativo_, static_cast<off_t>(tamano)) != 0) return error_errno();
  return {};
}

std::error_code Manejador::volcar() {
  // fsync is repeated while it is interrupted by a signal. Any other error is returned.
  while (::fsync(nativo_) != 0) {
    if (errno != EINTR) return error_errno();
  }
  return {};
}

std::error_code Manejador::cerrar() {
  if (!abierto()) return {};
  // Un close que falla deja el descriptor cerrado igualmente: no se repite.
  if (::close(std::exchange(nativo_, invalido())) != 0) return error_errno();
  return {};
}

#endif

}  // namespace tts
