// SPDX-License-Identifier: EUPL-1.2
// Las cajas de la ventana de Windows y la vista del parte, manejadas como un usuario desde
// otro hilo mientras la caja espera: "Proceso finalizado" con cuántos avisos hay y sus
// botones; "Ver el parte" abre una vista que se puede agrandar, con barra de desplazamiento y
// entera dentro del área de trabajo del monitor; "Ver los horarios" hace lo suyo; ninguno de
// los dos cierra la caja, y "Aceptar" sí. CTest pasa esta batería a 96 y a 144 puntos por
// pulgada (TTS_PPP). Y la ayuda sin nada que la abra, que lo dice en su caja; y «Ver los
// horarios» tras una importación de verdad desde el botón de la ventana.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "app/formulario/ayuda.h"
#include "app/win32/interfaz_win32.h"
#include "app/win32/vista_parte.h"
#include "comun/informe.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tables/carpeta.h"
#include "tests/apoyo/centro_minimo.h"
#include "tests/apoyo/partes.h"
#include "tests/win32/apoyo_win32.h"

namespace tts::prueba {
namespace {

// Vueltas de espera de 25 ms antes de dar la caja por perdida (la prueba falla; no mide
// tiempos).
constexpr int kVueltas = 2400;

// Espera a que haya una ventana de este proceso con ese título; nula si no llega.
HWND esperar_ventana(const std::string& titulo) {
  for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
    if (HWND h = buscar_ventana(GetCurrentProcessId(), titulo)) return h;
    Sleep(25);
  }
  return nullptr;
}

bool esperar(const std::function<bool()>& condicion) {
  for (int vuelta = 0; vuelta < kVueltas; ++vuelta) {
    if (condicion()) return true;
    Sleep(25);
  }
  return false;
}

// El usuario, en otro hilo: hace sus pasos con las ventanas del hilo de la interfaz, que
// sigue atendiendo mensajes dentro de la caja. Se le espera al destruirse.
class Usuario {
 public:
  explicit Usuario(std::function<void()> pasos) : hilo_(std::move(pasos)) {}
  ~Usuario() { hilo_.join(); }
  Usuario(const Usuario&) = delete;
  Usuario& operator=(const Usuario&) = delete;

 private:
  std::thread hilo_;
};

struct Medidas {
  std::string textos_caja;
  RECT vista{}, trabajo{};
  UINT ppp_vista = 0;
  LONG_PTR estilo_vista = 0, estilo_texto = 0;
  std::string texto;
  SCROLLINFO barra{};
  POINT minimo{};
  bool caja_tras_el_parte = false, caja_tras_la_accion = false;
  std::string fallo;
};

TEST(ParteWin32, LaCajaYLaVistaDelParte) {
  InterfazWin32 interfaz([](const std::filesystem::path&) { return true; });
  const Informe informe = parte_largo();
  std::atomic<int> horarios = 0;
  const std::vector<AccionMensaje> acciones{{"Ver los horarios", [&] { ++horarios; }}};
  Medidas m;
  {
    Usuario usuario([&] {
      HWND caja = esperar_ventana("TransTamsoBrelova");
      if (caja == nullptr) {
        m.fallo = "no apareció la caja";
        return;
      }
      m.textos_caja = textos(caja);
      PostMessageW(caja, TDM_CLICK_BUTTON, kIdVerParte, 0);
      HWND vista = esperar_ventana("TransTamsoBrelova: parte de la ejecución");
      if (vista == nullptr) {
        m.fallo = "no apareció la vista del parte";
      } else {
        GetWindowRect(vista, &m.vista);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(vista, MONITOR_DEFAULTTONEAREST), &monitor);
        m.trabajo = monitor.rcWork;
        m.ppp_vista = GetDpiForWindow(vista);
        m.estilo_vista = GetWindowLongPtrW(vista, GWL_STYLE);
        HWND texto = GetDlgItem(vista, kIdTextoParte);
        m.estilo_texto = GetWindowLongPtrW(texto, GWL_STYLE);
        m.texto = texto_de(texto);
        m.barra.cbSize = sizeof m.barra;
        m.barra.fMask = SIF_ALL;
        GetScrollInfo(texto, SB_VERT, &m.barra);
        MINMAXINFO medidas{};
        SendMessageW(vista, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&medidas));
        m.minimo = medidas.ptMinTrackSize;
        PostMessageW(vista, WM_COMMAND, IDCANCEL, 0);
        if (!esperar([&] { return !IsWindow(vista); })) m.fallo = "la vista no se cerró";
      }
      m.caja_tras_el_parte = IsWindowVisible(caja) != FALSE;
      PostMessageW(caja, TDM_CLICK_BUTTON, kIdPrimeraAccion, 0);
      if (!esperar([&] { return horarios > 0; })) m.fallo = "la acción no se hizo";
      m.caja_tras_la_accion = IsWindowVisible(caja) != FALSE;
      PostMessageW(caja, TDM_CLICK_BUTTON, IDOK, 0);
    });
    interfaz.mensaje_final("Proceso finalizado", informe, acciones);
  }
  ASSERT_EQ(m.fallo, "");
  for (const char* texto : {"Proceso finalizado", "El parte tiene 300 avisos.", "Aceptar", "Ver el parte",
                            "Ver los horarios"}) {
    EXPECT_NE(m.textos_caja.find(texto), std::string::npos) << texto << " en " << m.textos_caja;
  }
  EXPECT_TRUE(m.caja_tras_el_parte);
  EXPECT_TRUE(m.caja_tras_la_accion);
  EXPECT_EQ(horarios, 1);

  // La vista entera dentro del área de trabajo de su monitor, a los puntos por pulgada pedidos.
  if (const char* pedidos = std::getenv("TTS_PPP")) {
    EXPECT_EQ(m.ppp_vista, static_cast<UINT>(std::atoi(pedidos)));
  }
  EXPECT_GE(m.vista.left, m.trabajo.left);
  EXPECT_GE(m.vista.top, m.trabajo.top);
  EXPECT_LE(m.vista.right, m.trabajo.right);
  EXPECT_LE(m.vista.bottom, m.trabajo.bottom);
  // De partida, 800 × 480 de área de cliente a 96 puntos por pulgada, o lo que quepa; nunca
  // menos que el mínimo, 640 × 360, o el área entera si es menor.
  const int ppp = static_cast<int>(m.ppp_vista);
  const int ancho = m.vista.right - m.vista.left, alto = m.vista.bottom - m.vista.top;
  const int ancho_area = m.trabajo.right - m.trabajo.left, alto_area = m.trabajo.bottom - m.trabajo.top;
  EXPECT_TRUE(ancho >= MulDiv(800, ppp, 96) || ancho == ancho_area) << ancho;
  EXPECT_TRUE(alto >= MulDiv(480, ppp, 96) || alto == alto_area) << alto;
  EXPECT_TRUE(m.minimo.x >= MulDiv(640, ppp, 96) || m.minimo.x == ancho_area) << m.minimo.x;
  EXPECT_TRUE(m.minimo.y >= MulDiv(360, ppp, 96) || m.minimo.y == alto_area) << m.minimo.y;
  EXPECT_LE(m.minimo.x, ancho_area);
  EXPECT_LE(m.minimo.y, alto_area);
  EXPECT_TRUE(m.estilo_vista & WS_THICKFRAME) << "se puede agrandar";

  // Todo el parte, los avisos primero, en un texto de sólo lectura que se desplaza.
  EXPECT_TRUE(m.estilo_texto & ES_READONLY);
  EXPECT_TRUE(m.estilo_texto & WS_VSCROLL);
  EXPECT_GT(m.barra.nMax - m.barra.nMin + 1, static_cast<int>(m.barra.nPage)) << "el parte no cabe: se desplaza";
  std::string esperado;
  for (char c : texto_parte(informe)) {
    if (c == '\n') esperado += '\r';
    esperado += c;
  }
  EXPECT_EQ(m.texto, esperado);
}

// Muestra una caja con `mostrar` mientras otro hilo, como el usuario, espera a que aparezca,
// lee sus textos y pulsa «Aceptar». Los textos vistos; vacío (y la prueba falla) si no apareció.
std::string leer_y_aceptar(const std::function<void()>& mostrar) {
  std::string vistos;
  bool vista = false;
  {
    Usuario usuario([&] {
      HWND caja = esperar_ventana("TransTamsoBrelova");
      if (caja == nullptr) return;
      vista = true;
      vistos = textos(caja);
      PostMessageW(caja, TDM_CLICK_BUTTON, IDOK, 0);
    });
    mostrar();
  }
  EXPECT_TRUE(vista) << "no apareció la caja";
  return vistos;
}

// La caja de "No existe archivo" y la de un error sin parte: su texto y sólo "Aceptar".
TEST(ParteWin32, LasCajasSinParteSoloTienenAceptar) {
  InterfazWin32 interfaz([](const std::filesystem::path&) { return true; });
  for (bool es_error : {false, true}) {
    const std::string vistos = leer_y_aceptar([&] {
      if (es_error) {
        interfaz.error("No se puede leer el archivo.", nullptr);
      } else {
        interfaz.mensaje("No existe archivo", nullptr);
      }
    });
    EXPECT_NE(vistos.find(es_error ? "No se puede leer el archivo." : "No existe archivo"), std::string::npos) << vistos;
    EXPECT_NE(vistos.find("Aceptar"), std::string::npos) << vistos;
    EXPECT_EQ(vistos.find("Ver el parte"), std::string::npos) << vistos;
  }
}

// F1 sin nada que abra la ayuda: la caja de error lo dice y nombra la página.
TEST(ParteWin32, LaAyudaSinNavegadorLoDiceEnSuCaja) {
  CarpetaTemporal carpeta;
  const auto pagina = carpeta / "TransTamsoBrelova-ayuda.html";
  escribir_archivo(pagina, "<html></html>");
  std::vector<std::filesystem::path> intentados;
  InterfazWin32 interfaz([&](const std::filesystem::path& archivo) {
    intentados.push_back(archivo);
    return false;
  });
  const std::string vistos = leer_y_aceptar([&] { pedir_ayuda(interfaz, {pagina}); });
  EXPECT_EQ(intentados, std::vector<std::filesystem::path>{pagina});
  EXPECT_NE(vistos.find("No se ha podido abrir la página de ayuda «" + texto_ruta(pagina) +
                        "»: ningún navegador de este equipo la ha abierto (quizá no hay ninguno instalado)."),
            std::string::npos)
      << vistos;
}

// La interfaz de Windows con el diálogo del archivo ya contestado.
class InterfazConArchivo : public InterfazWin32 {
 public:
  InterfazConArchivo(Abridor abridor, std::filesystem::path archivo)
      : InterfazWin32(std::move(abridor)), archivo_(std::move(archivo)) {}
  std::optional<std::filesystem::path> pedir_archivo() override { return archivo_; }

 private:
  std::filesystem::path archivo_;
};

// Importar con el botón de la ventana: la caja del final lleva «Ver los horarios», que escribe
// la página en la carpeta de las páginas y la abre sin cerrar la caja; junto al resultado no
// queda nada.
TEST(ParteWin32, VerLosHorariosTrasImportarDesdeLaVentana) {
  if (!bajo_wine()) GTEST_SKIP() << "no se toca la carpeta de trabajo de una máquina de verdad";
  namespace fs = std::filesystem;
  Montaje m;
  const fs::path trabajo = resolver_ruta_windows(kCarpetaTrabajo);
  fs::create_directories(trabajo);
  for (const auto& entrada : fs::directory_iterator(trabajo)) fs::remove_all(entrada.path());
  const fs::path datos = m.carpeta / "datos";
  fs::create_directories(datos);
  const fs::path origen = datos / "centro.xml";
  escribir_archivo(origen, utf8_a_cp1252(kCentroMinimo));
  {
    Ejecuciones exportacion(m.estado, m.interfaz, trabajo);
    m.interfaz.respuestas.push_back(origen);
    ASSERT_EQ(exportacion.BExportarClick(), Final::finalizado);
  }
  escribir_soluc(trabajo);

  fs::path abierta;
  std::atomic<bool> hay_abierta = false;
  InterfazConArchivo interfaz(
      [&](const fs::path& archivo) {
        abierta = archivo;
        hay_abierta = true;
        return true;
      },
      origen);
  m.ventana = std::make_unique<TMForm>(m.estado, interfaz, m.entorno<Entorno>({}, true), GetModuleHandleW(nullptr));
  interfaz.poner_ventana(m.ventana->ventana());
  m.mostrar();

  std::string textos_caja, fallo;
  bool caja_tras_ver = false;
  {
    Usuario usuario([&] {
      HWND caja = esperar_ventana("TransTamsoBrelova");
      if (caja == nullptr) {
        fallo = "no apareció la caja";
        return;
      }
      textos_caja = textos(caja);
      PostMessageW(caja, TDM_CLICK_BUTTON, kIdPrimeraAccion, 0);
      if (!esperar([&] { return hay_abierta.load(); })) {
        fallo = "no se abrió nada";
        // Una caja de error encima de la del final (la del final queda inactiva): se lee y se cierra.
        if (HWND error = buscar_ventana(GetCurrentProcessId(), "TransTamsoBrelova"); error != nullptr && error != caja) {
          fallo += ": " + textos(error);
          PostMessageW(error, TDM_CLICK_BUTTON, IDOK, 0);
        }
      }
      caja_tras_ver = IsWindowVisible(caja) != FALSE;
      PostMessageW(caja, TDM_CLICK_BUTTON, IDOK, 0);
    });
    SendMessageW(m.ventana->control("BImportar"), BM_CLICK, 0, 0);
  }
  ASSERT_EQ(fallo, "");
  for (const char* texto : {"Proceso finalizado", "Aceptar", "Ver el parte", "Ver los horarios"})
    EXPECT_NE(textos_caja.find(texto), std::string::npos) << texto << " en " << textos_caja;
  EXPECT_TRUE(caja_tras_ver) << "«Ver los horarios» no cierra la caja";
  EXPECT_EQ(abierta.parent_path().parent_path(), m.temporal());
  EXPECT_EQ(abierta.filename().string().rfind("ResultadoTamsocentro-", 0), 0u) << abierta;
  EXPECT_NE(leer_archivo(abierta).find("García López, Ana"), std::string::npos);
  std::vector<std::string> junto;
  for (const auto& e : fs::directory_iterator(datos)) junto.push_back(e.path().filename().string());
  std::sort(junto.begin(), junto.end());
  EXPECT_EQ(junto, (std::vector<std::string>{"ResultadoTamsocentro.xml", "centro.xml"}));
}

}  // namespace
}  // namespace tts::prueba
