// SPDX-License-Identifier: EUPL-1.2
// La ventana de Windows leída con la API Win32 y comparada con la ventana esperada
// (tests/apoyo/ventana_esperada.h, con sus números escritos allí), escalada a los puntos por
// pulgada del monitor: área de cliente, textos, sitios, letras, glifos, degradados, orden de
// tabulación, contextos de ayuda y el acelerador de "&Salir"; los argumentos con la misma
// tabla que la ventana de Qt; la ayuda; y la incrustación en una ventana del proceso.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "app/formulario/mform.h"
#include "app/win32/draw3d.h"
#include "app/win32/gdi.h"
#include "comun/rutas.h"
#include "tests/apoyo/casos_argumentos.h"
#include "tests/apoyo/ventana_esperada.h"
#include "tests/win32/apoyo_win32.h"

namespace tts::prueba {
namespace {

// El sitio de un control relativo al área de cliente de su padre.
Rectangulo sitio_de(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int escala(int v, UINT ppp) { return MulDiv(v, static_cast<int>(ppp), 96); }

bool cerca(COLORREF a, const Rgb& b) {
  return std::abs(GetRValue(a) - b.r) <= 3 && std::abs(GetGValue(a) - b.g) <= 3 && std::abs(GetBValue(a) - b.b) <= 3;
}

void comprobar_fuente(HWND h, std::string_view familia, int puntos, bool negrita, UINT ppp) {
  auto fuente = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  ASSERT_NE(fuente, nullptr);
  LOGFONTW lf{};
  ASSERT_NE(GetObjectW(fuente, sizeof lf, &lf), 0);
  EXPECT_EQ(estrecho(lf.lfFaceName), familia);
  EXPECT_EQ(lf.lfHeight, -MulDiv(puntos, static_cast<int>(ppp), 72));
  EXPECT_EQ(lf.lfWeight >= FW_BOLD, negrita);
}

const ControlEsperado& esperado(std::string_view nombre) {
  for (const auto& c : kControlesEsperados)
    if (c.nombre == nombre) return c;
  throw std::logic_error("control desconocido");
}

// Los puntos por pulgada con que corre la batería: los del sistema, y si CTest la pasa a
// otra escala (TTS_PPP), que de verdad sean ésos.
UINT ppp_de(const TMForm& ventana) {
  if (const char* pedidos = std::getenv("TTS_PPP")) {
    EXPECT_EQ(ventana.ppp(), static_cast<UINT>(std::atoi(pedidos))) << "el prefijo de Wine no tiene esa escala";
  }
  return ventana.ppp();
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
  const UINT ppp = ppp_de(*m.ventana);
  RECT cliente;
  GetClientRect(v, &cliente);
  EXPECT_EQ(cliente.right, escala(kAnchoEsperado, ppp));
  EXPECT_EQ(cliente.bottom, escala(kAltoEsperado, ppp));
  EXPECT_EQ(texto_de(v), kTituloEsperado);
  const auto estilo = GetWindowLongPtrW(v, GWL_STYLE);
  EXPECT_TRUE(estilo & WS_CAPTION);
  EXPECT_FALSE(estilo & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD)) << "no se puede cambiar de tamaño";
  EXPECT_TRUE(GetWindowLongPtrW(v, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(GetWindowContextHelpId(v), static_cast<DWORD>(kContextoEsperado));
  comprobar_fuente(v, kFamiliaVentana, kPuntosVentana, false, ppp);
  // El fondo es la cara de los botones: un punto que ningún panel tapa (la columna 0 de
  // arriba).
  Lienzo lienzo(v);
  EXPECT_EQ(lienzo.pixel(0, 2), GetSysColor(COLOR_BTNFACE));
}

TEST(VentanaWin32, ControlesComoLosEsperados) {
  Montaje m;
  m.crear({});
  m.mostrar();
  const UINT ppp = ppp_de(*m.ventana);
  for (const ControlEsperado& c : kControlesEsperados) {
    SCOPED_TRACE(std::string(c.nombre));
    HWND h = m.ventana->control(c.nombre);
    ASSERT_NE(h, nullptr);
    HWND padre = c.padre == "MForm" ? m.ventana->ventana() : m.ventana->control(c.padre);
    EXPECT_EQ(GetParent(h), padre);
    EXPECT_TRUE(IsWindowVisible(h));
    const Rectangulo sitio = sitio_de(h);
    const Rectangulo debido{escala(c.x, ppp), escala(c.y, ppp), escala(c.ancho, ppp), escala(c.alto, ppp)};
    if (c.ajusta_tamano) {
      // Se ajusta a su texto desde su esquina.
      EXPECT_EQ(sitio.x, debido.x);
      EXPECT_EQ(sitio.y, debido.y);
      EXPECT_GT(sitio.ancho, 8 * escala(4, ppp));
      EXPECT_LT(sitio.alto, 2 * escala(c.pixeles, ppp));
    } else {
      EXPECT_EQ(sitio, debido);
    }
    const std::string clase = clase_de(h);
    if (c.familia.empty()) {
      EXPECT_EQ(clase, estrecho(kClaseDraw3D));
      EXPECT_EQ(GetWindowContextHelpId(h), static_cast<DWORD>(kContextoEsperado));
    } else if (clase == "Static") {
      EXPECT_EQ(texto_de(h), c.texto);
      const auto estilo = GetWindowLongPtrW(h, GWL_STYLE) & SS_TYPEMASK;
      EXPECT_EQ(estilo == SS_LEFT, c.ajusta_palabras) << "ajuste de palabras";
      comprobar_fuente(h, c.familia, c.puntos, c.negrita, ppp);
    } else {
      EXPECT_EQ(clase, "Button");
      EXPECT_EQ(texto_de(h), c.texto);
      EXPECT_EQ(GetWindowContextHelpId(h), static_cast<DWORD>(kContextoEsperado));
      EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP);
      comprobar_fuente(h, c.familia, c.puntos, c.negrita, ppp);
      BUTTON_IMAGELIST lista{};
      SendMessageW(h, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&lista));
      EXPECT_EQ(lista.himl != nullptr, c.nombre != "Button1") << "glifo";
      if (lista.himl != nullptr) {
        int ancho = 0, alto = 0;
        ImageList_GetIconSize(lista.himl, &ancho, &alto);
        EXPECT_EQ(ancho, escala(16, ppp));
        EXPECT_EQ(alto, escala(16, ppp));
      }
    }
  }
}

TEST(VentanaWin32, LosPanelesPintanSuDegradadoYLasEtiquetasSonTransparentes) {
  Montaje m;
  m.crear({});
  m.mostrar();
  for (const ControlEsperado& c : kControlesEsperados) {
    if (!c.familia.empty()) continue;
    SCOPED_TRACE(std::string(c.nombre));
    Lienzo lienzo(m.ventana->control(c.nombre));
    const int h = lienzo.alto();
    EXPECT_TRUE(cerca(lienzo.pixel(2, 0), c.inicio)) << std::hex << lienzo.pixel(2, 0);
    EXPECT_TRUE(cerca(lienzo.pixel(2, h / 2), c.medio)) << std::hex << lienzo.pixel(2, h / 2);
    // La última fila de los paneles de arriba la tapa la franja de abajo.
    EXPECT_TRUE(cerca(lienzo.pixel(2, h - 2), c.fin)) << std::hex << lienzo.pixel(2, h - 2);
  }
  const ControlEsperado& franja = esperado("Draw3D1");
  const UINT ppp = m.ventana->ppp();
  Lienzo ventana(m.ventana->ventana());
  EXPECT_TRUE(cerca(ventana.pixel(escala(3, ppp), escala(franja.y, ppp)), franja.inicio))
      << "la franja de abajo queda encima";
  // Las etiquetas se pintan en su color sobre el degradado de su panel: ni fondo propio ni
  // nada oscuro en la roja.
  for (const ControlEsperado& c : kControlesEsperados) {
    HWND h = m.ventana->control(c.nombre);
    if (clase_de(h) != "Static") continue;
    SCOPED_TRACE(std::string(c.nombre));
    Lienzo lienzo(GetParent(h));
    const Rectangulo sitio = sitio_de(h);
    const COLORREF fondo = GetSysColor(COLOR_BTNFACE);
    const bool roja = c.nombre == "Label1";
    const COLORREF tinta = roja ? RGB(kRojoVersion.r, kRojoVersion.g, kRojoVersion.b) : GetSysColor(COLOR_WINDOWTEXT);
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
    if (roja) {
      EXPECT_EQ(oscuros, 0);
    }
  }
}

TEST(VentanaWin32, OrdenDeTabulacion) {
  Montaje m;
  m.crear({});
  m.mostrar();
  HWND v = m.ventana->ventana();
  std::vector<std::string_view> orden;
  HWND primero = GetNextDlgTabItem(v, nullptr, FALSE);
  HWND h = primero;
  for (int i = 0; h != nullptr && i < 20; ++i) {
    for (const auto& c : kControlesEsperados) {
      if (m.ventana->control(c.nombre) == h) orden.push_back(c.nombre);
    }
    h = GetNextDlgTabItem(v, h, FALSE);
    if (h == primero) break;
  }
  EXPECT_EQ(orden, std::vector<std::string_view>(kTabulacionEsperada.begin(), kTabulacionEsperada.end()));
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

// La ayuda, con el botón y con F1 desde el botón que tiene el foco: lo que se abre según lo que
// exista y lo que se deje abrir, y la queja, que nombra los archivos.
TEST(VentanaWin32, LaAyuda) {
  Montaje m;
  m.crear({});
  m.mostrar();
  const auto pagina = m.programa() / "TransTamsoBrelova-ayuda.html";
  auto pedir = [&] {
    std::vector<std::vector<std::filesystem::path>> intentos;
    m.interfaz.abiertos.clear();
    SendMessageW(m.ventana->control("Button1"), BM_CLICK, 0, 0);
    intentos.push_back(m.interfaz.abiertos);
    m.interfaz.abiertos.clear();
    SetForegroundWindow(m.ventana->ventana());
    SetFocus(m.ventana->control("BExportar"));
    PostMessageW(m.ventana->control("BExportar"), WM_KEYDOWN, VK_F1, 1);
    m.atender();
    intentos.push_back(m.interfaz.abiertos);
    return intentos;
  };
  using Rutas = std::vector<std::filesystem::path>;

  // Sin nada: sólo la queja, que nombra dónde se buscó.
  for (const auto& intento : pedir()) EXPECT_TRUE(intento.empty());
  ASSERT_EQ(m.interfaz.errores.size(), 2u);
  for (const auto& error : m.interfaz.errores) {
    EXPECT_NE(error.find("BRELOVA.HLP"), std::string::npos) << error;
    EXPECT_NE(error.find(texto_ruta(pagina)), std::string::npos) << error;
  }
  m.interfaz.errores.clear();

  std::filesystem::create_directories(pagina.parent_path());
  escribir_archivo(pagina, "<html></html>");
  for (const auto& intento : pedir()) EXPECT_EQ(intento, Rutas{pagina});
  EXPECT_TRUE(m.interfaz.errores.empty());

  // Con el archivo de ayuda en la raíz de la unidad actual, que va antes que la página. Sólo
  // bajo Wine, donde la unidad es del prefijo.
  if (!bajo_wine()) GTEST_SKIP() << "no se crea \\TAMDIR en una máquina de verdad";
  const auto anterior = std::filesystem::current_path();
  std::filesystem::current_path(m.carpeta.ruta());
  std::filesystem::create_directories("\\TAMDIR");
  escribir_archivo("\\TAMDIR\\BRELOVA.HLP", "?_");
  const std::filesystem::path hlp = "\\TAMDIR\\BRELOVA.HLP";  // desde la raíz de la unidad actual
  const auto con_hlp = pedir();
  m.interfaz.no_se_abren = {hlp};  // nada abre los .HLP: la página
  const auto sin_visor = pedir();
  m.interfaz.nada_se_abre = true;  // ni un navegador: la queja
  const auto sin_nada = pedir();
  std::filesystem::remove_all("\\TAMDIR");
  std::filesystem::current_path(anterior);
  for (const auto& intento : con_hlp) EXPECT_EQ(intento, Rutas{hlp});
  for (const auto& intento : sin_visor) EXPECT_EQ(intento, (Rutas{hlp, pagina}));
  for (const auto& intento : sin_nada) EXPECT_EQ(intento, (Rutas{hlp, pagina}));
  ASSERT_EQ(m.interfaz.errores.size(), 2u);
  for (const auto& error : m.interfaz.errores) {
    EXPECT_EQ(error, "No se ha podido abrir la ayuda: ningún programa de este equipo ha abierto el archivo de ayuda "
                     "«" + texto_ruta(hlp) + "» ni la página de ayuda «" + texto_ruta(pagina) +
                     "» (quizá no hay ningún navegador instalado). Abra la página con el navegador que tenga, o "
                     "instale uno.");
  }
}

TEST(VentanaWin32, ModoYEjecucionSegunLosArgumentos) {
  for (const auto& c : casos_argumentos()) {
    SCOPED_TRACE(c.nombre);
    Montaje m;
    m.crear(c.argumentos);
    EXPECT_EQ(m.estado.ModoAnfitrion, c.modo);
    EXPECT_EQ(m.estado.ResultadoTransformacion, Transformado::nada);
    EXPECT_EQ(m.interfaz.errores, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_TRUE(m.ejecutadas.empty()) << "nada empieza antes de mostrarse";
    // 1A2B y FF no nombran ninguna ventana: queda de primer nivel y con borde, también en
    // modo anfitrión.
    HWND v = m.ventana->ventana();
    EXPECT_FALSE(m.ventana->incrustada());
    EXPECT_TRUE(GetWindowLongPtrW(v, GWL_STYLE) & WS_CAPTION);

    m.mostrar();
    EXPECT_EQ(m.ejecutadas, c.ejecuta);
    if (c.modo == ModoVentana::corriente) {  // la ventana corriente, centrada en la zona de trabajo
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
    EXPECT_EQ(std::filesystem::exists(m.bandera()), c.modo == ModoVentana::anfitrion);
    if (c.modo == ModoVentana::anfitrion) {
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
  EXPECT_EQ(m.estado.ModoAnfitrion, ModoVentana::anfitrion);
  EXPECT_TRUE(m.ventana->incrustada());
  EXPECT_EQ(GetParent(v), anfitriona);
  EXPECT_TRUE(IsChild(anfitriona, v));
  const auto estilo = GetWindowLongPtrW(v, GWL_STYLE);
  EXPECT_TRUE(estilo & WS_CHILD);
  EXPECT_FALSE(estilo & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
  // En el origen del área de cliente de la anfitriona, con su área de 632 × 266 como ventana
  // entera.
  EXPECT_EQ(sitio_de(v),
            (Rectangulo{0, 0, escala(kAnchoEsperado, m.ventana->ppp()), escala(kAltoEsperado, m.ventana->ppp())}));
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
  Entorno entorno = m.entorno<Entorno>({"listar", "1A2B"}, false);
  entorno.bandera = m.carpeta / "programa" / "Tamsel.ini";  // dentro de un archivo
  m.crear_con(std::move(entorno));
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
