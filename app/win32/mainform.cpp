// SPDX-License-Identifier: EUPL-1.2
#include "app/win32/mainform.h"

#include <commctrl.h>

#include "app/formulario/argumentos.h"
#include "app/formulario/ciclo.h"
#include "app/win32/draw3d.h"
#include "app/win32/texto_w.h"
#include "comun/error.h"

namespace tts {

namespace {

constexpr wchar_t kClaseMForm[] = L"TMForm";
constexpr UINT kMostrada = WM_APP + 1;       // la ejecución pedida, tras mostrarse
constexpr UINT_PTR kVigilancia = 1;          // el temporizador que vigila al anfitrión
constexpr UINT kCadaVigilancia = 250;        // milisegundos
constexpr COLORREF kSinGlifo = RGB(255, 0, 255);  // lo transparente de los glifos

constexpr DWORD kEstiloVentana = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kEstiloExtendido = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

int escala(int valor, UINT ppp) { return MulDiv(valor, static_cast<int>(ppp), 96); }

RECT rectangulo(const Rectangulo& r, UINT ppp) {
  const int x = escala(r.x, ppp), y = escala(r.y, ppp);
  return {x, y, x + escala(r.ancho, ppp), y + escala(r.alto, ppp)};
}

Gdi<HFONT> crear_fuente(const Fuente& f, UINT ppp) {
  return Gdi<HFONT>(CreateFontW(-MulDiv(f.puntos, static_cast<int>(ppp), 72), 0, 0, 0, f.negrita ? FW_BOLD : FW_NORMAL,
                                FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, amplio(f.familia).c_str()));
}

// El glifo de la descripción a lado × lado píxeles (el más cercano de los de 16), en una
// lista de imágenes con su máscara.
ListaImagenes crear_glifo(const Glifo& glifo, int lado) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = lado;
  info.bmiHeader.biHeight = -lado;  // de arriba abajo
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Gdi<HBITMAP> mapa(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!mapa || bits == nullptr) return nullptr;
  auto* pixeles = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < lado; ++y) {
    for (int x = 0; x < lado; ++x) {
      const auto color = glifo.pixel(x * Glifo::kLado / lado, y * Glifo::kLado / lado);
      const COLORREF c = color ? RGB(color->r, color->g, color->b) : kSinGlifo;
      pixeles[y * lado + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  ListaImagenes lista(ImageList_Create(lado, lado, ILC_COLOR24 | ILC_MASK, 1, 0));
  if (lista) ImageList_AddMasked(lista.get(), mapa.get(), kSinGlifo);
  return lista;
}

}  // namespace

TMForm::TMForm(Estado& estado, Interfaz& interfaz, Entorno entorno, HINSTANCE instancia)
    : estado_(estado), interfaz_(interfaz), entorno_(std::move(entorno)), instancia_(instancia) {
  registrar_draw3d(instancia_);
  WNDCLASSEXW clase{};
  if (!GetClassInfoExW(instancia_, kClaseMForm, &clase)) {
    clase.cbSize = sizeof clase;
    clase.lpfnWndProc = &TMForm::procedimiento;
    clase.hInstance = instancia_;
    clase.hIcon = LoadIconW(instancia_, MAKEINTRESOURCEW(1));
    clase.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    clase.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // el fondo, la cara de los botones
    clase.lpszClassName = kClaseMForm;
    RegisterClassExW(&clase);
  }
  CreateWindowExW(kEstiloExtendido, kClaseMForm, amplio(kVentana.titulo).c_str(), kEstiloVentana, CW_USEDEFAULT,
                  CW_USEDEFAULT, escala(kVentana.ancho, 96), escala(kVentana.alto, 96), nullptr, nullptr, instancia_,
                  this);
  if (ventana_ == nullptr) throw Error("No se puede crear la ventana principal");
  SetWindowContextHelpId(ventana_, static_cast<DWORD>(kVentana.contexto));
  crear_controles();
  colocar(GetDpiForWindow(ventana_));
  FormCreate();
}

TMForm::~TMForm() {
  terminada_ = true;
  entorno_.terminar = nullptr;  // el proceso no acaba porque se destruya el objeto
  if (ventana_ != nullptr && IsWindow(ventana_)) DestroyWindow(ventana_);
}

HWND TMForm::control(std::string_view nombre) const {
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    if (kControles[i].nombre == nombre) return controles_[i];
  }
  return nullptr;
}

void TMForm::crear_controles() {
  // En el orden de la descripción, que es el de tabulación: cada ventana nueva va detrás
  // de sus hermanas, así que la primera queda encima.
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    const Control& c = kControles[i];
    HWND padre = c.padre == kVentana.nombre ? ventana_ : control(c.padre);
    const int id = kPrimerId + static_cast<int>(i);
    const auto hmenu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    HWND h = nullptr;
    switch (c.clase) {
      case Clase::panel:
        h = crear_draw3d(padre, c, {}, id, instancia_);
        break;
      case Clase::etiqueta:
        h = CreateWindowExW(0, WC_STATICW, amplio(c.texto).c_str(),
                            WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (c.ajuste == Ajuste::palabras ? SS_LEFT : SS_LEFTNOWORDWRAP),
                            0, 0, 0, 0, padre, hmenu, instancia_, nullptr);
        break;
      case Clase::boton:
        h = CreateWindowExW(0, WC_BUTTONW, amplio(c.texto).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            0, 0, 0, 0, padre, hmenu, instancia_, nullptr);
        break;
    }
    if (h == nullptr) throw Error("No se puede crear el control " + std::string(c.nombre));
    if (c.contexto != 0) SetWindowContextHelpId(h, static_cast<DWORD>(c.contexto));
    controles_[i] = h;
  }
}

// Sitios, fuentes y glifos a esos puntos por pulgada.
void TMForm::colocar(UINT ppp) {
  if (ppp == 0) ppp = 96;
  ppp_ = ppp;
  std::vector<Gdi<HFONT>> fuentes;
  std::vector<ListaImagenes> glifos;
  fuentes.push_back(crear_fuente(kVentana.fuente, ppp));  // la de la ventana, la primera
  for (std::size_t i = 0; i < kControles.size(); ++i) {
    const Control& c = kControles[i];
    HWND h = controles_[i];
    RECT r = rectangulo(c.sitio, ppp);
    if (c.clase != Clase::panel) {
      fuentes.push_back(crear_fuente(c.fuente, ppp));
      SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fuentes.back().get()), FALSE);
    }
    if (c.clase == Clase::etiqueta && c.ajuste == Ajuste::tamano) {
      // Se ajusta a su texto desde su esquina.
      HDC dc = GetDC(h);
      RECT medida{};
      {
        Eleccion eleccion(dc, fuentes.back().get());
        const std::wstring texto = amplio(c.texto);
        DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &medida, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      }
      ReleaseDC(h, dc);
      r.right = r.left + medida.right;
      r.bottom = r.top + medida.bottom;
    }
    if (c.glifo != nullptr) {
      glifos.push_back(crear_glifo(*c.glifo, escala(Glifo::kLado, ppp)));
      BUTTON_IMAGELIST lista{glifos.back().get(), {escala(4, ppp), 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
      SendMessageW(h, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&lista));
    }
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fuentes_ = std::move(fuentes);
  glifos_ = std::move(glifos);

  // El área de cliente; metida en el anfitrión, la ventana no tiene borde.
  RECT marco{0, 0, escala(kVentana.ancho, ppp), escala(kVentana.alto, ppp)};
  const auto estilo = static_cast<DWORD>(GetWindowLongPtrW(ventana_, GWL_STYLE));
  const auto extendido = static_cast<DWORD>(GetWindowLongPtrW(ventana_, GWL_EXSTYLE));
  AdjustWindowRectExForDpi(&marco, estilo, FALSE, extendido, ppp);
  SetWindowPos(ventana_, nullptr, 0, 0, marco.right - marco.left, marco.bottom - marco.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(ventana_, nullptr, TRUE);
}

void TMForm::centrar() {
  RECT trabajo{}, r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0);
  GetWindowRect(ventana_, &r);
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  SetWindowPos(ventana_, nullptr, trabajo.left + (trabajo.right - trabajo.left - ancho) / 2,
               trabajo.top + (trabajo.bottom - trabajo.top - alto) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMForm::FormCreate() {
  const auto manejador = al_crear_ventana(estado_, interfaz_, entorno_.argumentos);
  if (!manejador) {
    centrar();
    return;
  }
  incrustar(*manejador);
  estado_.ModoAnfitrion = ModoVentana::anfitrion;
}

// La ventana pasa a ser hija, sin borde ni título, de la ventana anfitriona, en el origen de
// su área de cliente. Si el manejador no nombra ninguna ventana, queda como ventana de primer
// nivel con su borde, y el modo anfitrión sigue valiendo.
void TMForm::incrustar(std::uint32_t manejador) {
  HWND anfitrion = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(manejador));
  if (manejador == 0 || !IsWindow(anfitrion)) {
    centrar();
    return;
  }
  const auto estilo = static_cast<DWORD>(GetWindowLongPtrW(ventana_, GWL_STYLE));
  const auto extendido = static_cast<DWORD>(GetWindowLongPtrW(ventana_, GWL_EXSTYLE));
  SetWindowLongPtrW(ventana_, GWL_STYLE,
                    (estilo & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER)) | WS_CHILD);
  SetWindowLongPtrW(ventana_, GWL_EXSTYLE,
                    extendido & ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
  SetParent(ventana_, anfitrion);
  anfitrion_ = anfitrion;
  SetWindowPos(ventana_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  colocar(ppp_);
  // Cuando la ventana anfitriona desaparece, la ventana se cierra como si la cerrara el
  // usuario: se escribe la bandera y el proceso acaba, en vez de seguir vivo sin verse.
  SetTimer(ventana_, kVigilancia, kCadaVigilancia, nullptr);
}

void TMForm::mostrar(int modo) {
  ShowWindow(ventana_, modo);
  UpdateWindow(ventana_);
}

bool TMForm::atender(MSG& mensaje) {
  if (ventana_ == nullptr || !IsWindow(ventana_)) return false;
  if (mensaje.hwnd != ventana_ && !IsChild(ventana_, mensaje.hwnd)) return false;
  if (mensaje.message == WM_KEYDOWN && mensaje.wParam == VK_F1) {
    // F1, tenga el foco el control que lo tenga.
    ayuda();
    return true;
  }
  return IsDialogMessageW(ventana_, &mensaje) != FALSE;
}

LRESULT CALLBACK TMForm::procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    auto* yo = static_cast<TMForm*>(reinterpret_cast<const CREATESTRUCTW*>(l)->lpCreateParams);
    yo->ventana_ = ventana;
    SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(yo));
  }
  auto* yo = reinterpret_cast<TMForm*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
  if (yo == nullptr) return DefWindowProcW(ventana, mensaje, w, l);
  const LRESULT resultado = yo->recibir(mensaje, w, l);
  if (mensaje == WM_NCDESTROY) {
    SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
    yo->ventana_ = nullptr;
  }
  return resultado;
}

LRESULT TMForm::recibir(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_SHOWWINDOW:
      // La ejecución pedida empieza cuando la ventana ya se ve.
      if (w != FALSE && !mostrada_) {
        mostrada_ = true;
        PostMessageW(ventana_, kMostrada, 0, 0);
      }
      break;
    case kMostrada:
      FormShow();
      return 0;
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED) {
        const int indice = static_cast<int>(LOWORD(w)) - kPrimerId;
        if (indice >= 0 && indice < static_cast<int>(kControles.size())) {
          accion(kControles[static_cast<std::size_t>(indice)].accion);
          return 0;
        }
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // Las etiquetas son transparentes, en el color de su texto.
      HWND h = reinterpret_cast<HWND>(l);
      for (std::size_t i = 0; i < kControles.size(); ++i) {
        if (controles_[i] != h) continue;
        HDC dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, colorref(kControles[i].color));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    }
    case WM_GETFONT:
      return fuentes_.empty() ? 0 : reinterpret_cast<LRESULT>(fuentes_.front().get());
    case WM_HELP:
      ayuda();
      return TRUE;
    case WM_DPICHANGED: {
      const auto* sugerido = reinterpret_cast<const RECT*>(l);
      colocar(HIWORD(w));
      if (!incrustada()) {
        SetWindowPos(ventana_, nullptr, sugerido->left, sugerido->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_TIMER:
      if (w == kVigilancia && anfitrion_ != nullptr && !IsWindow(anfitrion_)) {
        KillTimer(ventana_, kVigilancia);
        if (entorno_.anfitrion_perdido) entorno_.anfitrion_perdido();
        cerrar();
        return 0;
      }
      break;
    case WM_CLOSE:
      cerrar();
      return 0;
    case WM_DESTROY:
      KillTimer(ventana_, kVigilancia);
      // El anfitrión se ha llevado la ventana consigo sin cerrarla: la bandera se escribe
      // igual, aunque ya no se pueda abandonar el cierre.
      if (!terminada_) {
        if (anfitrion_ != nullptr && entorno_.anfitrion_perdido) entorno_.anfitrion_perdido();
        if (!bandera_escrita_) FormClose();
      }
      terminada_ = true;
      if (entorno_.terminar) entorno_.terminar();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(ventana_, mensaje, w, l);
}

void TMForm::accion(Accion accion) {
  switch (accion) {
    case Accion::exportar:
      BExportarClick();
      break;
    case Accion::importar:
      BImportarClick();
      break;
    case Accion::cerrar:
      cerrar();
      break;
    case Accion::ayuda:
      Button1Click();
      break;
    case Accion::ninguna:
      break;
  }
}

void TMForm::FormShow() {
  const auto& argumentos = entorno_.argumentos;
  if (!hay_anfitrion(argumentos)) return;  // se cuenta de nuevo; el modo no se mira
  if (pide(argumentos, kImportar)) BImportarClick();
  if (pide(argumentos, kExportar)) BExportarClick();
}

bool TMForm::FormClose() {
  if (!al_cerrar_ventana(estado_, interfaz_, entorno_.bandera)) return false;
  bandera_escrita_ = true;
  return true;
}

// Cerrar la ventana acaba el proceso; si la bandera no se puede escribir, el cierre se
// abandona y la ventana sigue abierta.
void TMForm::cerrar() {
  if (ventana_ == nullptr) return;
  if (!terminada_ && !FormClose()) return;
  terminada_ = true;
  DestroyWindow(ventana_);
}

Final TMForm::ejecutar(bool exportar) {
  if (terminada_) return Final::sin_archivo;
  return ejecutar_desde_ventana(estado_, interfaz_, entorno_.ejecutar, entorno_.temporal, exportar);
}

Final TMForm::BExportarClick() { return ejecutar(true); }

Final TMForm::BImportarClick() { return ejecutar(false); }

void TMForm::Button1Click() { ayuda(); }

void TMForm::ayuda() { pedir_ayuda(interfaz_, entorno_.paginas_ayuda); }

}  // namespace tts
