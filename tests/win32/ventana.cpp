// La ventana de Windows leída con la API Win32 y comparada con su descripción
// (app/formulario/mform.h): área de cliente, textos, sitios, fuentes, glifos, degradados,
// orden de tabulación, contextos de ayuda y el acelerador de "&Salir"; los argumentos con la
// misma tabla que la ventana de Qt; la ayuda; y la incrustación en una ventana del proceso.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "app/formulario/mform.h"
#include "app/win32/draw3d.h"
#include "app/win32/gdi.h"
#include "app/win32/texto_w.h"
#include "tests/apoyo/casos_argumentos.h"
#include "tests/win32/apoyo_win32.h"

namespace tts::prueba {
namespace {

std::string texto_de(HWND h) {
  std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(GetWindowTextW(h, texto.data(), static_cast<int>(texto.size()))));
  return estrecho(texto);
}

std::string clase_de(HWND h) {
  wchar_t clase[64] = {};
  GetClassNameW(h, clase, 64);
  return estrecho(clase);
}

// El sitio de un control relativo al área de cliente de su padre.
Rectangulo sitio_de(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int escala(int v, UINT ppp) { return MulDiv(v, static_cast<int>(ppp), 96); }

bool cerca(COLORREF a, const Color& b) {
  return std::abs(GetRValue(a) - b.r) <= 3 && std::abs(GetGValue(a) - b.g) <= 3 && std::abs(GetBValue(a) - b.b) <= 3;
}

void comprobar_fuente(HWND h, const Fuente& f, UINT ppp) {
  auto fuente = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  ASSERT_NE(fuente, nullptr);
  LOGFONTW lf{};
  ASSERT_NE(GetObjectW(fuente, sizeof lf, &lf), 0);
  EXPECT_EQ(estrecho(lf.lfFaceName), f.familia);
  EXPECT_EQ(lf.lfHeight, -MulDiv(f.puntos, static_cast<int>(ppp), 72));
  EXPECT_EQ(lf.lfWeight >= FW_BOLD, f.negrita);
}

// Lo que se ve de una ventana y sus hijas, leído píxel a píxel.
class Lienzo {
 public:
  explicit Lienzo(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    HDC pantalla = GetDC(nullptr);
    dc_.reset(CreateCompatibleDC(pantalla));
    mapa_.reset(CreateCompatibleBitmap(pantalla, r.right, r.bottom));
    ReleaseDC(nullptr, pantalla);
    anterior_ = SelectObject(dc_.get(), mapa_.get());
    // Lo que hay en pantalla, ya repintado con sus hijas.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC origen = GetDC(h);
    BitBlt(dc_.get(), 0, 0, r.right, r.bottom, origen, 0, 0, SRCCOPY);
    ReleaseDC(h, origen);
    alto_ = r.bottom;
  }
  ~Lienzo() { SelectObject(dc_.get(), anterior_); }
  COLORREF pixel(int x, int y) const { return GetPixel(dc_.get(), x, y); }
  int alto() const { return alto_; }

 private:
  DCMemoria dc_;
  Gdi<HBITMAP> mapa_;
  HGDIOBJ anterior_ = nullptr;
  int alto_ = 0;
};

TEST(VentanaWin32, TieneSuTituloSuAreaSuBordeFijoYSuFuente) {
  Montaje m;
  m.crear({});
  m.mostrar();
  HWND v = m.ventana->ventana();
  const UINT ppp = m.ventana->ppp();
  RECT cliente;
  GetClientRect(v, &cliente);
  EXPECT_EQ(cliente.right, escala(kVentana.ancho, ppp));
  EXPECT_EQ(cliente.bottom, escala(kVentana.alto, ppp));
  EXPECT_EQ(texto_de(v), kVentana.titulo);
  const auto estilo = GetWindowLongPtrW(v, GWL_STYLE);
  EXPECT_TRUE(estilo & WS_CAPTION);
  EXPECT_FALSE(estilo & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD)) << "no se puede cambiar de tamaño";
  EXPECT_TRUE(GetWindowLongPtrW(v, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(GetWindowContextHelpId(v), static_cast<DWORD>(kVentana.contexto));
  comprobar_fuente(v, kVentana.fuente, ppp);
  // El fondo es la cara de los botones: un punto que ningún panel tapa (la columna 0 de
  // arriba).
  Lienzo lienzo(v);
  EXPECT_EQ(lienzo.pixel(0, 2), GetSysColor(COLOR_BTNFACE));
}

TEST(VentanaWin32, ControlesSegunLaDescripcion) {
  Montaje m;
  m.crear({});
  m.mostrar();
  const UINT ppp = m.ventana->ppp();
  for (const Control& c : kControles) {
    SCOPED_TRACE(std::string(c.nombre));
    HWND h = m.ventana->control(c.nombre);
    ASSERT_NE(h, nullptr);
    HWND padre = c.padre == kVentana.nombre ? m.ventana->ventana() : m.ventana->control(c.padre);
    EXPECT_EQ(GetParent(h), padre);
    EXPECT_TRUE(IsWindowVisible(h));
    const Rectangulo sitio = sitio_de(h);
    const Rectangulo esperado{escala(c.sitio.x, ppp), escala(c.sitio.y, ppp), escala(c.sitio.ancho, ppp),
                              escala(c.sitio.alto, ppp)};
    if (c.ajuste == Ajuste::tamano) {
      // Se ajusta a su texto desde su esquina.
      EXPECT_EQ(sitio.x, esperado.x);
      EXPECT_EQ(sitio.y, esperado.y);
      EXPECT_GT(sitio.ancho, 8 * escala(4, ppp));
      EXPECT_LT(sitio.alto, 2 * escala(c.fuente.pixeles, ppp));
    } else {
      EXPECT_EQ(sitio, esperado);
    }
    EXPECT_EQ(GetWindowContextHelpId(h), static_cast<DWORD>(c.contexto));
    switch (c.clase) {
      case Clase::panel:
        EXPECT_EQ(clase_de(h), estrecho(kClaseDraw3D));
        break;
      case Clase::etiqueta: {
        EXPECT_EQ(clase_de(h), "Static");
        EXPECT_EQ(texto_de(h), c.texto);
        const auto estilo = GetWindowLongPtrW(h, GWL_STYLE) & SS_TYPEMASK;
        EXPECT_EQ(estilo == SS_LEFT, c.ajuste == Ajuste::palabras) << "ajuste de palabras";
        comprobar_fuente(h, c.fuente, ppp);
        break;
      }
      case Clase::boton: {
        EXPECT_EQ(clase_de(h), "Button");
        EXPECT_EQ(texto_de(h), c.texto);
        EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP);
        comprobar_fuente(h, c.fuente, ppp);
        BUTTON_IMAGELIST lista{};
        SendMessageW(h, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&lista));
        EXPECT_EQ(lista.himl != nullptr, c.glifo != nullptr);
        if (lista.himl != nullptr) {
          int ancho = 0, alto = 0;
          ImageList_GetIconSize(lista.himl, &ancho, &alto);
          EXPECT_EQ(ancho, escala(Glifo::kLado, ppp));
          EXPECT_EQ(alto, escala(Glifo::kLado, ppp));
        }
        break;
      }
    }
  }
}

TEST(VentanaWin32, LosPanelesPintanSuDegradadoYLasEtiquetasSonTransparentes) {
  Montaje m;
  m.crear({});
  m.mostrar();
  for (const Control& c : kControles) {
    if (c.clase != Clase::panel) continue;
    SCOPED_TRACE(std::string(c.nombre));
    Lienzo lienzo(m.ventana->control(c.nombre));
    const int h = lienzo.alto();
    EXPECT_TRUE(cerca(lienzo.pixel(2, 0), c.degradado.inicio)) << std::hex << lienzo.pixel(2, 0);
    EXPECT_TRUE(cerca(lienzo.pixel(2, h / 2), c.degradado.medio)) << std::hex << lienzo.pixel(2, h / 2);
    // La última fila de los paneles de arriba la tapa la franja de abajo.
    EXPECT_TRUE(cerca(lienzo.pixel(2, h - 2), c.degradado.fin)) << std::hex << lienzo.pixel(2, h - 2);
  }
  const Control& franja = *control_mform("Draw3D1");
  const UINT ppp = m.ventana->ppp();
  Lienzo ventana(m.ventana->ventana());
  EXPECT_TRUE(cerca(ventana.pixel(escala(3, ppp), escala(franja.sitio.y, ppp)), franja.degradado.inicio))
      << "la franja de abajo queda encima";
  // Las etiquetas se pintan en su color sobre el degradado de su panel: ni fondo propio ni
  // nada oscuro en la del color rojo.
  for (const Control& c : kControles) {
    if (c.clase != Clase::etiqueta) continue;
    SCOPED_TRACE(std::string(c.nombre));
    HWND h = m.ventana->control(c.nombre);
    Lienzo lienzo(GetParent(h));
    const Rectangulo sitio = sitio_de(h);
    const COLORREF fondo = GetSysColor(COLOR_BTNFACE);
    const COLORREF tinta = colorref(c.color);
    int del_color = 0, oscuros = 0, con_fondo = 0;
    for (int y = sitio.y; y < sitio.y + sitio.alto; ++y) {
      for (int x = sitio.x; x < sitio.x + sitio.ancho; ++x) {
        const COLORREF p = lienzo.pixel(x, y);
        if (std::abs(GetRValue(p) - GetRValue(tinta)) < 60 && std::abs(GetGValue(p) - GetGValue(tinta)) < 60 &&
            std::abs(GetBValue(p) - GetBValue(tinta)) < 60) {
          ++del_color;
        }
        if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100) ++oscuros;
        if (p == fondo) ++con_fondo;
      }
    }
    EXPECT_GT(del_color, 20);
    EXPECT_EQ(con_fondo, 0) << "la etiqueta tapa el degradado";
    if (c.color.origen == Color::Origen::rgb) {
      EXPECT_EQ(oscuros, 0);
    }
  }
}

TEST(VentanaWin32, OrdenDeTabulacion) {
  Montaje m;
  m.crear({});
  m.mostrar();
  HWND v = m.ventana->ventana();
  std::vector<std::string> orden, esperado;
  for (const Control& c : kControles) {
    if (c.clase == Clase::boton) esperado.emplace_back(c.nombre);
  }
  HWND primero = GetNextDlgTabItem(v, nullptr, FALSE);
  HWND h = primero;
  for (int i = 0; h != nullptr && i < 20; ++i) {
    for (const Control& c : kControles) {
      if (m.ventana->control(c.nombre) == h) orden.emplace_back(c.nombre);
    }
    h = GetNextDlgTabItem(v, h, FALSE);
    if (h == primero) break;
  }
  EXPECT_EQ(orden, esperado);
}

TEST(VentanaWin32, AltSCierraLaVentanaSinEscribirNada) {
  Montaje m;
  m.crear({});
  m.mostrar();
  HWND v = m.ventana->ventana();
  SetForegroundWindow(v);
  SetFocus(m.ventana->control("Button1"));
  PostMessageW(m.ventana->control("Button1"), WM_SYSCHAR, 's', 1 << 29);
  m.atender();
  EXPECT_FALSE(IsWindow(v));
  EXPECT_FALSE(std::filesystem::exists(m.bandera()));
  EXPECT_EQ(m.terminaciones, 1);  // cerrar la ventana acaba el proceso
}

TEST(VentanaWin32, LosBotonesLlevanASusEjecuciones) {
  Montaje m;
  m.crear({});
  m.mostrar();
  for (const char* boton : {"BImportar", "BExportar", "BExportar"}) {
    SendMessageW(m.ventana->control(boton), BM_CLICK, 0, 0);
  }
  EXPECT_EQ(m.ejecutadas, (std::vector<std::string>{"importar", "exportar", "exportar"}));
  EXPECT_TRUE(IsWindowVisible(m.ventana->ventana()));
}

TEST(VentanaWin32, LaAyuda) {
  Montaje m;
  m.crear({});
  m.mostrar();
  // Sin archivo: sólo la queja, que nombra dónde se buscó.
  SendMessageW(m.ventana->control("Button1"), BM_CLICK, 0, 0);
  ASSERT_EQ(m.interfaz.errores.size(), 1u);
  EXPECT_EQ(m.interfaz.errores[0], "No se puede abrir el archivo de ayuda \\TAMDIR\\BRELOVA.HLP: no existe.");
  EXPECT_TRUE(m.ayudas.empty());

  // Con el archivo en la raíz de la unidad actual: el índice con el botón y el contexto 3
  // con F1 desde el botón que tiene el foco. Sólo bajo Wine, donde la unidad es del prefijo.
  if (!bajo_wine()) GTEST_SKIP() << "no se crea \\TAMDIR en una máquina de verdad";
  const CarpetaTemporal& carpeta = m.carpeta;
  const auto anterior = std::filesystem::current_path();
  std::filesystem::current_path(carpeta.ruta());
  std::filesystem::create_directories("\\TAMDIR");
  escribir_archivo("\\TAMDIR\\BRELOVA.HLP", "?_");
  SendMessageW(m.ventana->control("Button1"), BM_CLICK, 0, 0);
  SetForegroundWindow(m.ventana->ventana());
  SetFocus(m.ventana->control("BExportar"));
  PostMessageW(m.ventana->control("BExportar"), WM_KEYDOWN, VK_F1, 1);
  m.atender();
  std::filesystem::remove_all("\\TAMDIR");
  std::filesystem::current_path(anterior);
  ASSERT_EQ(m.ayudas.size(), 2u);
  EXPECT_EQ(m.ayudas[0].contexto, 0);
  EXPECT_EQ(m.ayudas[1].contexto, kContextoAyuda);
  EXPECT_EQ(m.interfaz.errores.size(), 1u);
}

TEST(VentanaWin32, ModoYEjecucionSegunLosArgumentos) {
  for (const auto& c : casos_argumentos()) {
    SCOPED_TRACE(c.nombre);
    Montaje m;
    m.crear(c.argumentos);
    EXPECT_EQ(m.estado.ModoAnfitrion, c.modo);
    EXPECT_EQ(m.estado.ResultadoTransformacion, 0);
    EXPECT_EQ(m.interfaz.errores, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_TRUE(m.ejecutadas.empty()) << "nada empieza antes de mostrarse";
    // 1A2B y FF no nombran ninguna ventana: queda de primer nivel y con borde, también en
    // modo anfitrión.
    HWND v = m.ventana->ventana();
    EXPECT_FALSE(m.ventana->incrustada());
    EXPECT_TRUE(GetWindowLongPtrW(v, GWL_STYLE) & WS_CAPTION);

    m.mostrar();
    EXPECT_EQ(m.ejecutadas, c.ejecuta);
    if (c.modo == 0) {  // la ventana corriente, centrada en la zona de trabajo
      RECT trabajo, r;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0);
      GetWindowRect(v, &r);
      EXPECT_LE(std::abs((r.left + r.right) - (trabajo.left + trabajo.right)) +
                    std::abs((r.top + r.bottom) - (trabajo.top + trabajo.bottom)),
                4);
    }
    ShowWindow(v, SW_HIDE);
    m.mostrar();  // volver a mostrarse no repite la ejecución
    EXPECT_EQ(m.ejecutadas, c.ejecuta);

    // Las ejecuciones falsas no cierran: la ventana sigue abierta hasta que el usuario la
    // cierra, y sólo el modo anfitrión escribe la bandera, con 0.
    EXPECT_TRUE(IsWindowVisible(v));
    SendMessageW(v, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(v));
    EXPECT_EQ(m.terminaciones, 1);
    EXPECT_EQ(std::filesystem::exists(m.bandera()), c.modo == 2);
    if (c.modo == 2) {
      EXPECT_EQ(leer_archivo(m.bandera()), "[Transformadores]\r\nTransformado=0\r\n");
    }
  }
}

// Una ventana anfitriona de este mismo proceso.
HWND crear_anfitriona() {
  WNDCLASSW clase{};
  clase.lpfnWndProc = DefWindowProcW;
  clase.hInstance = GetModuleHandleW(nullptr);
  clase.lpszClassName = L"AnfitrionaPrueba";
  RegisterClassW(&clase);
  HWND h = CreateWindowExW(0, L"AnfitrionaPrueba", L"Anfitriona", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 800, 400,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return h;
}

TEST(VentanaWin32, SeMeteSinBordeEnLaAnfitrionaYAcabaConElla) {
  HWND anfitriona = crear_anfitriona();
  ASSERT_NE(anfitriona, nullptr);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(anfitriona)));
  Montaje m;
  escribir_archivo(m.bandera(), "[Tamsel]\r\nVersion=5\r\n");
  m.crear({"listar", hex});
  m.mostrar();
  HWND v = m.ventana->ventana();
  EXPECT_EQ(m.estado.ModoAnfitrion, 2);
  EXPECT_TRUE(m.ventana->incrustada());
  EXPECT_EQ(GetParent(v), anfitriona);
  EXPECT_TRUE(IsChild(anfitriona, v));
  const auto estilo = GetWindowLongPtrW(v, GWL_STYLE);
  EXPECT_TRUE(estilo & WS_CHILD);
  EXPECT_FALSE(estilo & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
  // En el origen del área de cliente de la anfitriona, con su área de 632 × 266 como ventana
  // entera.
  EXPECT_EQ(sitio_de(v), (Rectangulo{0, 0, escala(kVentana.ancho, m.ventana->ppp()), escala(kVentana.alto, m.ventana->ppp())}));
  EXPECT_TRUE(m.ejecutadas.empty());

  // La anfitriona desaparece: la ventana se cierra con ella y deja la bandera.
  DestroyWindow(anfitriona);
  m.atender();
  EXPECT_FALSE(IsWindow(v));
  EXPECT_EQ(m.terminaciones, 1);
  EXPECT_EQ(leer_archivo(m.bandera()), "[Tamsel]\r\nVersion=5\r\n[Transformadores]\r\nTransformado=0\r\n");
}

TEST(VentanaWin32, SiLaBanderaNoSePuedeEscribirElCierreSeAbandona) {
  Montaje m;
  escribir_archivo(m.carpeta / "programa", "");
  Entorno entorno;
  entorno.argumentos = {"listar", "1A2B"};
  entorno.bandera = m.carpeta / "programa" / "Tamsel.ini";  // dentro de un archivo
  entorno.terminar = [&] { ++m.terminaciones; };
  m.ventana = std::make_unique<TMForm>(m.estado, m.interfaz, std::move(entorno), GetModuleHandleW(nullptr));
  m.mostrar();
  HWND v = m.ventana->ventana();
  SendMessageW(v, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(v));
  EXPECT_TRUE(IsWindowVisible(v));
  ASSERT_EQ(m.interfaz.errores.size(), 1u);
  EXPECT_EQ(m.interfaz.errores[0].rfind("No se puede escribir en ", 0), 0u) << m.interfaz.errores[0];
  EXPECT_EQ(m.terminaciones, 0);
}

}  // namespace
}  // namespace tts::prueba
