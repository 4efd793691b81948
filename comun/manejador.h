// Lo que la plataforma da al abrir un archivo, cerrado por cualquier camino: en Windows un
// HANDLE (ManejadorWindows), en POSIX un descriptor (Descriptor). Sólo para los archivos de
// la plataforma, dentro de su rama. soltar() lo entrega a otro dueño; cerrar() lo cierra ya
// y dice si se pudo (un archivo escrito puede fallar al cerrarse).
#pragma once

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tts {

#ifdef _WIN32

class ManejadorWindows {
 public:
  explicit ManejadorWindows(HANDLE h) : h_(h) {}
  ~ManejadorWindows() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  ManejadorWindows(const ManejadorWindows&) = delete;
  ManejadorWindows& operator=(const ManejadorWindows&) = delete;
  HANDLE get() const { return h_; }
  HANDLE soltar() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  bool cerrar() { return CloseHandle(soltar()) != 0; }

 private:
  HANDLE h_;
};

#else

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int soltar() { return std::exchange(fd_, -1); }
  bool cerrar() { return ::close(soltar()) == 0; }

 private:
  int fd_;
};

#endif

}  // namespace tts
