// SPDX-License-Identifier: EUPL-1.2
#include "app/win32/vista_parte.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/formulario/caja.h"
#include "app/win32/gdi.h"
#include "app/win32/texto_w.h"

namespace tts {

namespace {

constexpr DWORD kEstiloVista = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kEstiloExtendidoVista = WS_EX_DLGMODALFRAME;
// Medidas del contenido a 96 puntos por pulgada.
constexpr int kMargen = 8, kAnchoBoton = 88, kAltoBoton = 26;

int escala(int valor, UINT ppp) { return MulDiv(valor, static_cast<int>(ppp), 96); }

struct Estado {
  std::wstring texto;
  UINT ppp = 96;
  int ancho_minimo = 0, alto_minimo = 0;
  Gdi<HFONT> fuente;
};

// La letra de los mensajes del sistema a esos puntos por pulgada.
Gdi<HFONT> fuente_mensajes(UINT ppp) {
  NONCLIENTMETRICSW metricas{};
  metricas.cbSize = sizeof metricas;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0, ppp)) {
    metricas.lfMessageFont = LOGFONTW{};
    metricas.lfMessageFont.lfHeight = -MulDiv(9, static_cast<int>(ppp), 72);
    metricas.lfMessageFont.lfWeight = FW_NORMAL;
    std::wcscpy(metricas.lfMessageFont.lfFaceName, L"Segoe UI");
  }
  return Gdi<HFONT>(CreateFontIndirectW(&metricas.lfMessageFont));
}

// El área de trabajo del monitor en que está la ventana.
Rectangulo area_de_trabajo(HWND ventana) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(ventana, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& r = monitor.rcWork;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Lo que el borde y el título añaden al área de cliente a esos puntos por pulgada.
SIZE marco(UINT ppp) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&r, kEstiloVista, FALSE, kEstiloExtendidoVista, ppp);
  return {r.right - r.left, r.bottom - r.top};
}

void poner_fuente(HWND vista, Estado& estado) {
  estado.fuente = fuente_mensajes(estado.ppp);
  for (int id : {kIdTextoParte, IDCANCEL})
    SendDlgItemMessageW(vista, id, WM_SETFONT, reinterpret_cast<WPARAM>(estado.fuente.get()), TRUE);
}

void repartir(HWND vista, const Estado& estado) {
  RECT cliente;
  GetClientRect(vista, &cliente);
  const int margen = escala(kMargen, estado.ppp), ancho_boton = escala(kAnchoBoton, estado.ppp),
            alto_boton = escala(kAltoBoton, estado.ppp);
  const int ancho = cliente.right, alto = cliente.bottom;
  SetWindowPos(GetDlgItem(vista, kIdTextoParte), nullptr, margen, margen, std::max(0, ancho - 2 * margen),
               std::max(0, alto - 3 * margen - alto_boton), SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(vista, IDCANCEL), nullptr, std::max(margen, ancho - margen - ancho_boton),
               std::max(margen, alto - margen - alto_boton), ancho_boton, alto_boton, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sitio y mínimo en el monitor de la ventana de referencia, a esos puntos por pulgada.
void colocar(HWND vista, Estado& estado, HWND referencia) {
  const SIZE borde = marco(estado.ppp);
  const SitioParte sitio = sitio_parte(area_de_trabajo(referencia), static_cast<int>(estado.ppp), borde.cx, borde.cy);
  estado.ancho_minimo = sitio.ancho_minimo;
  estado.alto_minimo = sitio.alto_minimo;
  SetWindowPos(vista, nullptr, sitio.ventana.x, sitio.ventana.y, sitio.ventana.ancho, sitio.ventana.alto,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// La vista se mide ella misma al cambiar de monitor (WM_DPICHANGED): el administrador de
// diálogos no debe escalarla además. La función falta en Windows antiguos y en Wine.
void sin_escalado_automatico(HWND vista) {
  using Comportamiento = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  const FARPROC funcion = GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior");
  if (funcion == nullptr) return;
  reinterpret_cast<Comportamiento>(reinterpret_cast<void (*)()>(funcion))(vista, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

INT_PTR CALLBACK procedimiento(HWND vista, UINT mensaje, WPARAM w, LPARAM l) {
  auto* estado = reinterpret_cast<Estado*>(GetWindowLongPtrW(vista, DWLP_USER));
  switch (mensaje) {
    case WM_INITDIALOG: {
      estado = reinterpret_cast<Estado*>(l);
      SetWindowLongPtrW(vista, DWLP_USER, reinterpret_cast<LONG_PTR>(estado));
      sin_escalado_automatico(vista);
      SetWindowTextW(vista, amplio(kTituloParte).c_str());
      const HINSTANCE instancia = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(vista, GWLP_HINSTANCE));
      HWND texto = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                       ES_AUTOVSCROLL | ES_NOHIDESEL,
                                   0, 0, 0, 0, vista, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdTextoParte)),
                                   instancia, nullptr);
      CreateWindowExW(0, WC_BUTTONW, amplio(kCerrar).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                      0, 0, 0, vista, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instancia, nullptr);
      SendMessageW(texto, EM_SETLIMITTEXT, 0, 0);  // sin el límite de 32 767 caracteres
      SetWindowTextW(texto, estado->texto.c_str());
      HWND duena = GetWindow(vista, GW_OWNER);
      estado->ppp = GetDpiForWindow(duena != nullptr ? duena : vista);
      if (estado->ppp == 0) estado->ppp = 96;
      poner_fuente(vista, *estado);
      colocar(vista, *estado, duena != nullptr ? duena : vista);
      repartir(vista, *estado);
      // El foco en el texto, para moverse por él con el teclado, sin nada seleccionado.
      SetFocus(texto);
      SendMessageW(texto, EM_SETSEL, 0, 0);
      return FALSE;
    }
    case WM_SIZE:
      if (estado != nullptr) repartir(vista, *estado);
      return TRUE;
    case WM_GETMINMAXINFO:
      if (estado != nullptr && estado->ancho_minimo > 0) {
        auto* medidas = reinterpret_cast<MINMAXINFO*>(l);
        medidas->ptMinTrackSize = {estado->ancho_minimo, estado->alto_minimo};
      }
      return TRUE;
    case WM_DPICHANGED:
      if (estado != nullptr) {
        // Otro monitor: otra letra, y el sitio que propone el sistema, dentro del mínimo nuevo.
        estado->ppp = HIWORD(w);
        const SIZE borde = marco(estado->ppp);
        const auto* propuesto = reinterpret_cast<const RECT*>(l);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromRect(propuesto, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& t = monitor.rcWork;
        const SitioParte sitio = sitio_parte({t.left, t.top, t.right - t.left, t.bottom - t.top},
                                             static_cast<int>(estado->ppp), borde.cx, borde.cy);
        estado->ancho_minimo = sitio.ancho_minimo;
        estado->alto_minimo = sitio.alto_minimo;
        poner_fuente(vista, *estado);
        SetWindowPos(vista, nullptr, propuesto->left, propuesto->top,
                     std::min<int>(propuesto->right - propuesto->left, t.right - t.left),
                     std::min<int>(propuesto->bottom - propuesto->top, t.bottom - t.top), SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // El texto de sólo lectura, en blanco como un documento.
      if (reinterpret_cast<HWND>(l) == GetDlgItem(vista, kIdTextoParte)) {
        SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
      }
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(w) == IDCANCEL || LOWORD(w) == IDOK) {
        EndDialog(vista, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Una plantilla de diálogo en memoria, sin controles (se crean al iniciarse), sin menú,
// de la clase de los diálogos y sin título (se pone al iniciarse).
std::vector<WORD> plantilla() {
  DLGTEMPLATE d{};
  d.style = kEstiloVista;
  d.dwExtendedStyle = kEstiloExtendidoVista;
  d.cdit = 0;
  std::vector<WORD> palabras((sizeof d + sizeof(WORD) - 1) / sizeof(WORD) + 3, 0);
  std::memcpy(palabras.data(), &d, sizeof d);
  return palabras;  // menú, clase y título: tres ceros
}

}  // namespace

void mostrar_parte(HWND duena, const Informe& informe) {
  Estado estado;
  // El control de edición separa las líneas con CR LF.
  for (wchar_t c : amplio(texto_parte(informe))) {
    if (c == L'\n') estado.texto += L'\r';
    estado.texto += c;
  }
  const auto memoria = plantilla();
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(memoria.data()), duena,
                          procedimiento, reinterpret_cast<LPARAM>(&estado));
}

}  // namespace tts
