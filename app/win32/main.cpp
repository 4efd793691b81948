// SPDX-License-Identifier: EUPL-1.2
// El arranque de la ventana en Windows: COM para el hilo de la interfaz, la ventana principal
// MForm, que se muestra y atiende mensajes hasta que se cierra; entonces el proceso acaba.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/formulario/bandera.h"
#include "app/win32/interfaz_win32.h"
#include "app/win32/mainform.h"
#include "app/win32/texto_w.h"
#include "comun/error.h"

namespace {

struct Com {
  Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Com() { CoUninitialize(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
};

// Los argumentos en UTF-8, sin el nombre del programa.
std::vector<std::string> argumentos() {
  int n = 0;
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> lista(CommandLineToArgvW(GetCommandLineW(), &n), &LocalFree);
  std::vector<std::string> salida;
  for (int i = 1; lista && i < n; ++i) salida.push_back(tts::estrecho(lista.get()[i]));
  return salida;
}

// La carpeta del propio ejecutable.
std::filesystem::path carpeta_programa() {
  std::wstring ruta(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
    if (n < ruta.size()) {
      ruta.resize(n);
      break;
    }
    ruta.resize(ruta.size() * 2);
  }
  return std::filesystem::path(ruta).parent_path();
}

// Cierra los diálogos y mensajes que el hilo tenga abiertos, además de la ventana principal.
BOOL CALLBACK cerrar_dialogo(HWND ventana, LPARAM principal) {
  if (ventana != reinterpret_cast<HWND>(principal) && IsWindowVisible(ventana)) PostMessageW(ventana, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instancia, HINSTANCE, PWSTR, int modo) {
  Com com;
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controles);

  tts::Estado estado;
  tts::InterfazWin32 interfaz;
  tts::Entorno entorno;
  entorno.argumentos = argumentos();
  entorno.bandera = tts::ruta_bandera(carpeta_programa());
  entorno.paginas_ayuda = tts::paginas_ayuda(carpeta_programa());
  entorno.terminar = [] { PostQuitMessage(0); };
  HWND principal = nullptr;
  entorno.anfitrion_perdido = [&] {
    interfaz.terminar();
    EnumThreadWindows(GetCurrentThreadId(), cerrar_dialogo, reinterpret_cast<LPARAM>(principal));
  };

  try {
    tts::TMForm MForm(estado, interfaz, std::move(entorno), instancia);
    principal = MForm.ventana();
    interfaz.poner_ventana(principal);
    MForm.mostrar(modo);
    MSG mensaje;
    while (GetMessageW(&mensaje, nullptr, 0, 0) > 0) {
      if (MForm.atender(mensaje)) continue;
      TranslateMessage(&mensaje);
      DispatchMessageW(&mensaje);
    }
  } catch (const tts::Error& e) {
    interfaz.error(e.what(), nullptr);
    return 1;
  }
  return 0;
}
