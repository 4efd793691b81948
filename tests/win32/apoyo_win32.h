// SPDX-License-Identifier: EUPL-1.2
// Apoyo de las pruebas de la ventana de Windows: la ventana montada sobre lo común
// (tests/apoyo/montaje.h) y lo que leen de las ventanas por la API Win32 (sus textos, las de
// primer nivel de un proceso por su título).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/win32/mainform.h"
#include "app/win32/texto_w.h"
#include "tests/apoyo/montaje.h"

namespace tts::prueba {

inline std::string texto_de(HWND h) {
  std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(GetWindowTextW(h, texto.data(), static_cast<int>(texto.size()))));
  return estrecho(texto);
}

inline std::string clase_de(HWND h) {
  wchar_t clase[64] = {};
  GetClassNameW(h, clase, 64);
  return estrecho(clase);
}

// Los textos de una ventana y de todas sus hijas, uno por línea.
inline std::string textos(HWND h) {
  std::string todo = texto_de(h) + "\n";
  EnumChildWindows(
      h,
      [](HWND hija, LPARAM l) {
        reinterpret_cast<std::string*>(l)->append(texto_de(hija)).append("\n");
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&todo));
  return todo;
}

// La ventana de primer nivel, a la vista y activa, de ese proceso y con ese título; nula si
// no hay ninguna.
inline HWND buscar_ventana(DWORD proceso, const std::string& titulo) {
  struct Busqueda {
    DWORD proceso;
    const std::string& titulo;
    HWND encontrada = nullptr;
  } b{proceso, titulo};
  EnumWindows(
      [](HWND h, LPARAM l) {
        auto* b = reinterpret_cast<Busqueda*>(l);
        DWORD suyo = 0;
        GetWindowThreadProcessId(h, &suyo);
        if (suyo == b->proceso && IsWindowVisible(h) && IsWindowEnabled(h) && texto_de(h) == b->titulo) {
          b->encontrada = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&b));
  return b.encontrada;
}

struct Montaje : BaseMontaje {
  std::unique_ptr<TMForm> ventana;

  // Crea la ventana con esos argumentos (ver BaseMontaje::entorno).
  void crear(std::vector<std::string> argumentos, bool reales = false) {
    crear_con(entorno<Entorno>(std::move(argumentos), reales));
  }
  void crear_con(Entorno e) {
    ventana = std::make_unique<TMForm>(estado, interfaz, std::move(e), GetModuleHandleW(nullptr));
    interfaz.al_cerrar = [this] {
      if (ventana && IsWindow(ventana->ventana())) SendMessageW(ventana->ventana(), WM_CLOSE, 0, 0);
    };
  }

  // Atiende lo pendiente como el bucle de mensajes del programa.
  void atender() {
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
      MSG mensaje;
      while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
        if (ventana && ventana->atender(mensaje)) continue;
        TranslateMessage(&mensaje);
        DispatchMessageW(&mensaje);
      }
    }
  }

  void mostrar() {
    ventana->mostrar();
    atender();
  }
};

}  // namespace tts::prueba
