// Un HANDLE de Windows que se cierra por cualquier camino (sólo para los archivos de la
// plataforma, dentro de su rama de Windows). soltar() lo entrega a otro dueño; cerrar() lo
// cierra ya y dice si Windows pudo (un archivo escrito puede fallar al cerrarse).
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <utility>

namespace tts {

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

}  // namespace tts
#endif
