// SPDX-License-Identifier: EUPL-1.2
#include "app/win32/draw3d.h"

#include <memory>

#include "app/win32/gdi.h"

namespace tts {

namespace {

// Per-window state, kept in GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY; imagen caches the
// painted gradient for the client size stored in tamano.
struct Panel {
  Degradado degradado;
  Color color;
  Gdi<HBITMAP> imagen;
  SIZE tamano{};
};

// Yields null before WM_NCCREATE and after WM_NCDESTROY, when the slot holds 0, so pintar does
// nothing then.
Panel* panel_de(HWND ventana) { return reinterpret_cast<Panel*>(GetWindowLongPtrW(ventana, GWLP_USERDATA)); }

// TRIVERTEX channels are 16-bit, so each 8-bit channel is shifted up: 0xFF becomes 0xFF00; alpha
// is unused for rectangle fills.
TRIVERTEX vertice(LONG x, LONG y, COLORREF c) {
  return {x, y, static_cast<COLOR16>(GetRValue(c) << 8), static_cast<COLOR16>(GetGValue(c) << 8),
          static_cast<COLOR16>(GetBValue(c) << 8), 0};
}

// La imagen fuera de pantalla del tamaño actual.
HBITMAP imagen(HWND ventana, Panel& panel, HDC referencia) {
  RECT r;
  GetClientRect(ventana, &r);
  // A repaint at an unchanged size reuses the bitmap; only a new client size, or the first paint,
  // rebuilds it.
  if (panel.imagen && panel.tamano.cx == r.right && panel.tamano.cy == r.bottom) return panel.imagen.get();
  panel.imagen.reset(CreateCompatibleBitmap(referencia, r.right, r.bottom));
  panel.tamano = {r.right, r.bottom};
  DCMemoria dc(CreateCompatibleDC(referencia));
  Eleccion eleccion(dc.get(), panel.imagen.get());
  Gdi<HBRUSH> fondo(CreateSolidBrush(colorref(panel.color)));
  FillRect(dc.get(), &r, fondo.get());
  // Dos tramos: del inicio al medio en la mitad de arriba y del medio al fin en la de abajo.
  const LONG mitad = r.bottom / 2;
  TRIVERTEX v[4] = {vertice(0, 0, colorref(panel.degradado.inicio)), vertice(r.right, mitad, colorref(panel.degradado.medio)),
                    vertice(0, mitad, colorref(panel.degradado.medio)), vertice(r.right, r.bottom, colorref(panel.degradado.fin))};
  // Each pair indexes into v as the upper-left and lower-right corners of one band.
  GRADIENT_RECT tramos[2] = {{0, 1}, {2, 3}};
  GradientFill(dc.get(), v, 4, tramos, 2, GRADIENT_FILL_RECT_V);
  return panel.imagen.get();
}

void pintar(HWND ventana, HDC destino) {
  Panel* panel = panel_de(ventana);
  if (panel == nullptr) return;
  HBITMAP bitmap = imagen(ventana, *panel, destino);
  DCMemoria dc(CreateCompatibleDC(destino));
  Eleccion eleccion(dc.get(), bitmap);
  // tamano matches the bitmap just returned, so the copy covers exactly the client area.
  BitBlt(destino, 0, 0, panel->tamano.cx, panel->tamano.cy, dc.get(), 0, 0, SRCCOPY);
}

LRESULT CALLBACK procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_NCCREATE: {
      const auto* creacion = reinterpret_cast<const CREATESTRUCTW*>(l);
      // lpCreateParams is the Control that crear_draw3d passed in; its gradient and colour are
      // copied here, so later painting never reads it again.
      const auto* control = static_cast<const Control*>(creacion->lpCreateParams);
      auto panel = std::make_unique<Panel>();
      panel->degradado = control->degradado;
      panel->color = control->color;
      // The window takes ownership of the Panel until WM_NCDESTROY takes it back.
      SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panel.release()));
      break;
    }
    case WM_NCDESTROY:
      // The temporary unique_ptr deletes the Panel and its bitmap at the end of this statement.
      std::unique_ptr<Panel>(panel_de(ventana));  // la devuelve
      SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      // Reporting the background as erased skips a separate fill before WM_PAINT draws over it.
      return 1;  // lo pinta todo WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(ventana, &ps);
      pintar(ventana, dc);
      EndPaint(ventana, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // For WM_PRINTCLIENT, wParam carries the device context to draw into.
      pintar(ventana, reinterpret_cast<HDC>(w));
      return 0;
    case WM_SIZE:
      // Invalidating the whole client area makes the next WM_PAINT rebuild the bitmap at the new
      // size.
      InvalidateRect(ventana, nullptr, FALSE);
      break;
    // Lo que los controles piden a su padre lo contesta la ventana principal.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return SendMessageW(GetParent(ventana), mensaje, w, l);
    default:
      break;
  }
  return DefWindowProcW(ventana, mensaje, w, l);
}

}  // namespace

COLORREF colorref(const Color& color) {
  switch (color.origen) {
    case Color::Origen::cara_boton:
      return GetSysColor(COLOR_BTNFACE);
    case Color::Origen::texto_ventana:
      return GetSysColor(COLOR_WINDOWTEXT);
    case Color::Origen::rgb:
      break;
  }
  return RGB(color.r, color.g, color.b);
}

void registrar_draw3d(HINSTANCE instancia) {
  WNDCLASSEXW clase{};
  // An already registered class returns early, so repeated calls register it only once.
  if (GetClassInfoExW(instancia, kClaseDraw3D, &clase)) return;
  clase.cbSize = sizeof clase;
  clase.lpfnWndProc = procedimiento;
  clase.hInstance = instancia;
  clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  clase.lpszClassName = kClaseDraw3D;
  RegisterClassExW(&clase);
}

HWND crear_draw3d(HWND padre, const Control& control, RECT sitio, int id, HINSTANCE instancia) {
  // Sin WS_CLIPCHILDREN: las etiquetas transparentes se pintan sobre el degradado ya pintado.
  return CreateWindowExW(WS_EX_CONTROLPARENT, kClaseDraw3D, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, sitio.left,
                         sitio.top, sitio.right - sitio.left, sitio.bottom - sitio.top, padre,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instancia,
                         const_cast<Control*>(&control));
}

}  // namespace tts
