// SPDX-License-Identifier: EUPL-1.2
#include "tests/apoyo/retenedor_windows.h"

#include <windows.h>

#include <stdexcept>

#include "comun/rutas.h"
#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace {
std::string orden(const std::filesystem::path& archivo, const std::string& modo) {
  // The program given by TTS_RETENER is called with the quoted file path and the mode.
  return comillas(TTS_RETENER) + " " + comillas(texto_ruta(archivo)) + " " + modo;
}
}  // namespace

Retenedor::Retenedor(const std::filesystem::path& archivo, const std::string& modo) {
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE entrada_lee = nullptr, entrada_escribe = nullptr, salida_lee = nullptr, salida_escribe = nullptr;
  // One pipe carries the child's standard input and the other its standard output. Both are
  // created inheritable, so the child can receive its ends.
  if (!CreatePipe(&entrada_lee, &entrada_escribe, &sa, 0)) throw std::runtime_error("CreatePipe");
  if (!CreatePipe(&salida_lee, &salida_escribe, &sa, 0)) {
    CloseHandle(entrada_lee);
    CloseHandle(entrada_escribe);
    throw std::runtime_error("CreatePipe");
  }
  // The parent's ends are made non-inheritable. If the child inherited its own write end of stdin,
  // closing escritura_ would never end its input.
  SetHandleInformation(entrada_escribe, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(salida_lee, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = entrada_lee;
  si.hStdOutput = salida_escribe;
  // The child's error output goes to the test's own.
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring linea = ruta_de_texto(orden(archivo, modo)).wstring();
  PROCESS_INFORMATION pi{};
  const bool lanzado = CreateProcessW(nullptr, linea.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The child's ends are closed in the parent right away. Otherwise a read on salida_lee could not
  // reach the end of the pipe if the child exits, because the parent would still hold a write end.
  CloseHandle(entrada_lee);
  CloseHandle(salida_escribe);
  if (!lanzado) {
    CloseHandle(entrada_escribe);
    CloseHandle(salida_lee);
    throw std::runtime_error("no se pudo lanzar retener");
  }
  CloseHandle(pi.hThread);
  proceso_ = pi.hProcess;
  escritura_ = entrada_escribe;
  std::string respuesta;
  char c = 0;
  DWORD leidos = 0;
  while (ReadFile(salida_lee, &c, 1, &leidos, nullptr) && leidos == 1 && c != '\n') respuesta += c;
  CloseHandle(salida_lee);
  if (respuesta != "listo") {
    // The destructor is called by hand because it does not run when a constructor throws. It
    // closes stdin so the child ends, then waits for it and closes the process handle.
    this->~Retenedor();
    throw std::runtime_error("retener no pudo tener " + texto_ruta(archivo) + " en modo " + modo + ": " + respuesta);
  }
}

Retenedor::~Retenedor() {
  // Closing stdin tells retener to finish. The wait makes sure the file is released before the
  // destructor returns.
  if (escritura_ != nullptr) CloseHandle(static_cast<HANDLE>(escritura_));
  escritura_ = nullptr;
  if (proceso_ != nullptr) {
    WaitForSingleObject(static_cast<HANDLE>(proceso_), INFINITE);
    CloseHandle(static_cast<HANDLE>(proceso_));
  }
  proceso_ = nullptr;
}

bool otro_puede_retener(const std::filesystem::path& archivo, const std::string& modo) {
  // With --probar the program answers once with listo or negado. Any other output throws with its
  // error text.
  const Salida s = ejecutar(orden(archivo, modo) + " --probar");
  if (s.texto == "listo\n") return true;
  if (s.texto == "negado\n") return false;
  throw std::runtime_error("retener falló: " + s.errores);
}

}  // namespace tts::prueba
