// SPDX-License-Identifier: EUPL-1.2
// retener: un programa de Windows aparte que tiene abierto un archivo como otro programa, para
// las pruebas. Uso: retener ARCHIVO MODO [--probar]
//   w        sin compartir, con el bloqueo exclusivo de la región de dBase (LockFileEx)
//   r        compartido para leer y escribir, con el bloqueo compartido de la región
//   abierto  sin compartir y sin bloqueo (un lector cualquiera que no comparte)
//   region   compartido para leer y escribir, con el bloqueo exclusivo de la región
// Escribe "listo" cuando lo tiene (o "negado" si no pudo) y lo suelta al cerrarse su entrada
// estándar; con --probar lo suelta enseguida.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

int main() {
  int n = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (args == nullptr || n < 3) {
    std::fputs("uso: retener ARCHIVO w|r|abierto|region [--probar]\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // "listo\n", sin \r
  const std::wstring modo = args[2];
  const bool probar = n > 3 && std::wstring(args[3]) == L"--probar";
  const bool comparte = modo == L"r" || modo == L"region";
  const DWORD compartir = comparte ? (FILE_SHARE_READ | FILE_SHARE_WRITE) : 0;
  HANDLE h = CreateFileW(args[1], GENERIC_READ | GENERIC_WRITE, compartir, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION && GetLastError() != ERROR_LOCK_VIOLATION) {
    std::fprintf(stderr, "no se puede abrir (error %lu)\n", GetLastError());
    return 1;
  }
  bool tiene = h != INVALID_HANDLE_VALUE;
  if (tiene && modo != L"abierto") {
    OVERLAPPED donde{};
    donde.Offset = 0x40000000;
    const DWORD banderas = LOCKFILE_FAIL_IMMEDIATELY | (modo == L"r" ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
    tiene = LockFileEx(h, banderas, 0, 0xB0000000, 0, &donde) != 0;
  }
  std::fputs(tiene ? "listo\n" : "negado\n", stdout);
  std::fflush(stdout);
  if (tiene && !probar) {
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
  }
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  LocalFree(args);
  return 0;
}
