// SPDX-License-Identifier: EUPL-1.2
// La entrega de verdad, con Win32 a los dos lados: esta prueba hace de programa de horarios.
// Crea su ventana, arranca TransTamsoBrelova.exe con "exportar" y el manejador de su ventana
// en hexadecimal, y maneja los diálogos de la utilidad con llamadas de Win32 (buscar la
// ventana, poner el texto del nombre de archivo, pulsar el botón), como se haría en una
// máquina Windows. Comprueba que la ventana de la utilidad fue hija de la suya durante la
// ejecución, que la utilidad acabó, lo que quedó en la carpeta de trabajo y en Tamsel.ini.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdio>
#include <functional>

#include "comun/rutas.h"
#include "tests/win32/apoyo_win32.h"

namespace tts::prueba {

namespace {

constexpr int kIdNombreArchivo = 0x47c;  // el cuadro del nombre en el diálogo común de abrir
// Vueltas de espera de 50 ms antes de dar la utilidad por colgada (la prueba falla, no
// mide tiempos).
constexpr int kVueltas = 2400;

HWND buscar(DWORD proceso, const std::string& titulo) { return buscar_ventana(proceso, titulo); }

void pulsar(HWND dialogo, int boton) {
  PostMessageW(dialogo, WM_COMMAND, MAKEWPARAM(boton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialogo, boton)));
}

// El texto del nombre de archivo: el Edit dentro del ComboBox dentro del ComboBoxEx32.
bool teclear_nombre(HWND dialogo, const std::filesystem::path& archivo) {
  HWND cuadro = GetDlgItem(dialogo, kIdNombreArchivo);
  if (cuadro == nullptr) return false;
  HWND edicion = FindWindowExW(cuadro, nullptr, L"Edit", nullptr);
  if (edicion == nullptr) {
    HWND combo = FindWindowExW(cuadro, nullptr, L"ComboBox", nullptr);
    edicion = combo != nullptr ? FindWindowExW(combo, nullptr, L"Edit", nullptr) : nullptr;
  }
  if (edicion == nullptr) edicion = cuadro;
  SendMessageW(edicion, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(archivo.c_str()));
  return true;
}

struct Anfitriona {
  HWND ventana = nullptr;
  Anfitriona() {
    WNDCLASSW clase{};
    clase.lpfnWndProc = DefWindowProcW;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    clase.lpszClassName = L"VentanaDeHorarios";
    RegisterClassW(&clase);
    ventana = CreateWindowExW(0, L"VentanaDeHorarios", L"Horarios", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 800,
                              400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~Anfitriona() {
    if (ventana != nullptr && IsWindow(ventana)) DestroyWindow(ventana);
  }
  std::string hex() const {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%lX", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ventana)));
    return texto;
  }
};

// La utilidad arrancada; si la prueba acaba antes que ella, se la mata.
struct Utilidad {
  PROCESS_INFORMATION pi{};
  bool arrancar(const std::filesystem::path& exe, const std::string& argumentos) {
    std::wstring linea = L"\"" + exe.wstring() + L"\" " + amplio(argumentos);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (CreateProcessW(exe.c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(), &si,
                       &pi) != FALSE) {
      return true;
    }
    ADD_FAILURE() << "CreateProcessW: error " << GetLastError() << " con " << texto_ruta(exe);
    return false;
  }
  bool viva() const { return WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD codigo() const {
    DWORD c = 0;
    GetExitCodeProcess(pi.hProcess, &c);
    return c;
  }
  ~Utilidad() {
    if (pi.hProcess != nullptr) {
      if (viva()) TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 10000);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

void atender_mensajes() {
  MSG mensaje;
  while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&mensaje);
    DispatchMessageW(&mensaje);
  }
}

struct Observado {
  bool hija = false;        // la ventana de la utilidad fue hija de la anfitriona
  bool sin_borde = false;   // y sin título ni borde
  bool dialogo = false;     // apareció "Archivo XML"
  std::vector<std::string> mensajes;  // los textos de los mensajes "TransTamsoBrelova"
  bool acabada = false;
};

struct Hija {
  DWORD proceso;
  HWND encontrada = nullptr;
};

BOOL CALLBACK hija_del_proceso(HWND h, LPARAM l) {
  auto* b = reinterpret_cast<Hija*>(l);
  DWORD proceso = 0;
  GetWindowThreadProcessId(h, &proceso);
  if (proceso == b->proceso) {
    b->encontrada = h;
    return FALSE;
  }
  return TRUE;
}

// Atiende la ventana anfitriona mientras la utilidad trabaja; ante el diálogo hace lo que
// diga `ante_dialogo` y cierra con Aceptar los mensajes.
Observado acompanar(Anfitriona& anfitriona, Utilidad& utilidad, const std::function<void(HWND)>& ante_dialogo) {
  Observado o;
  for (int vuelta = 0; vuelta < kVueltas && !o.acabada; ++vuelta) {
    atender_mensajes();
    if (!utilidad.viva()) {
      o.acabada = true;
      break;
    }
    if (anfitriona.ventana != nullptr && IsWindow(anfitriona.ventana)) {
      Hija hija{utilidad.pi.dwProcessId};
      EnumChildWindows(anfitriona.ventana, hija_del_proceso, reinterpret_cast<LPARAM>(&hija));
      if (hija.encontrada != nullptr && GetParent(hija.encontrada) == anfitriona.ventana) {
        o.hija = true;
        const auto estilo = GetWindowLongPtrW(hija.encontrada, GWL_STYLE);
        o.sin_borde = (estilo & WS_CHILD) && !(estilo & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));
      }
    }
    if (HWND dialogo = buscar(utilidad.pi.dwProcessId, "Archivo XML")) {
      if (!o.dialogo) {
        o.dialogo = true;
        ante_dialogo(dialogo);
      }
    } else if (HWND mensaje = buscar(utilidad.pi.dwProcessId, "TransTamsoBrelova")) {
      o.mensajes.push_back(textos(mensaje));
      pulsar(mensaje, IDOK);
    }
    Sleep(50);
  }
  if (!o.acabada) ADD_FAILURE() << "la utilidad no acabó";
  return o;
}

bool contiene(const std::vector<std::string>& mensajes, const std::string& texto) {
  for (const auto& m : mensajes) {
    if (m.find(texto) != std::string::npos) return true;
  }
  return false;
}

// La carpeta del programa (una copia del ejecutable y su Tamsel.ini) y la de trabajo.
struct Escena {
  CarpetaTemporal carpeta;
  std::filesystem::path exe = carpeta / "TransTamsoBrelova.exe";
  std::filesystem::path ini = carpeta / "Tamsel.ini";
  std::filesystem::path xml = carpeta / "centro.xml";
  std::filesystem::path trabajo = "C:\\QTEMP";

  Escena() {
    std::filesystem::copy_file(binario("app/win32/TransTamsoBrelova.exe").make_preferred(), exe);
    std::filesystem::copy_file(fixture("real/exportacion-real.xml").make_preferred(), xml);
    escribir_archivo(ini, "[Tamsel]\r\nVersion=5\r\n");
    std::filesystem::create_directories(trabajo);
    // Bajo Wine la carpeta de trabajo es del prefijo propio de la prueba y se vacía; en una
    // máquina de verdad sería la del usuario y no se toca.
    if (bajo_wine()) {
      for (const auto& entrada : std::filesystem::directory_iterator(trabajo)) std::filesystem::remove_all(entrada.path());
    }
  }
};

TEST(EntregaWin32, ExportaElArchivoDelDialogoDentroDeLaAnfitrionaYDejaUno) {
  Escena e;
  Anfitriona anfitriona;
  ASSERT_NE(anfitriona.ventana, nullptr);
  Utilidad utilidad;
  ASSERT_TRUE(utilidad.arrancar(e.exe, "exportar " + anfitriona.hex()));
  const Observado o = acompanar(anfitriona, utilidad, [&](HWND dialogo) {
    EXPECT_TRUE(teclear_nombre(dialogo, e.xml));
    pulsar(dialogo, IDOK);
  });
  EXPECT_TRUE(o.hija) << "la ventana de la utilidad no estuvo dentro de la anfitriona";
  EXPECT_TRUE(o.sin_borde);
  EXPECT_TRUE(o.dialogo);
  EXPECT_TRUE(contiene(o.mensajes, "Proceso finalizado")) << ::testing::PrintToString(o.mensajes);
  EXPECT_EQ(utilidad.codigo(), 0u);
  for (const char* tabla : {"ASIGNOMT", "PROFT", "AULAT", "CURSOST", "GRUPOST", "ASIGT", "DIASHORAST", "DIASHORAST2"}) {
    EXPECT_TRUE(std::filesystem::exists(e.trabajo / (std::string(tabla) + ".DBF"))) << tabla;
  }
  EXPECT_EQ(leer_archivo(e.ini), "[Tamsel]\r\nVersion=5\r\n[Transformadores]\r\nTransformado=1\r\n");
}

TEST(EntregaWin32, ConElDialogoCanceladoDejaMenosUno) {
  Escena e;
  Anfitriona anfitriona;
  Utilidad utilidad;
  ASSERT_TRUE(utilidad.arrancar(e.exe, "exportar " + anfitriona.hex()));
  const Observado o = acompanar(anfitriona, utilidad, [&](HWND dialogo) { pulsar(dialogo, IDCANCEL); });
  EXPECT_TRUE(o.hija);
  EXPECT_TRUE(contiene(o.mensajes, "No existe archivo")) << ::testing::PrintToString(o.mensajes);
  if (bajo_wine()) {
    EXPECT_TRUE(std::filesystem::is_empty(e.trabajo)) << "no se toca ninguna tabla";
  }
  EXPECT_EQ(leer_archivo(e.ini), "[Tamsel]\r\nVersion=5\r\n[Transformadores]\r\nTransformado=-1\r\n");
}

TEST(EntregaWin32, SiLaAnfitrionaSeCierraLaUtilidadAcabaYDejaLaBandera) {
  Escena e;
  Anfitriona anfitriona;
  Utilidad utilidad;
  ASSERT_TRUE(utilidad.arrancar(e.exe, "importar " + anfitriona.hex()));
  const Observado o = acompanar(anfitriona, utilidad, [&](HWND) {
    DestroyWindow(anfitriona.ventana);
    anfitriona.ventana = nullptr;
  });
  EXPECT_TRUE(o.hija);
  EXPECT_TRUE(o.dialogo);
  EXPECT_TRUE(o.mensajes.empty()) << ::testing::PrintToString(o.mensajes);
  EXPECT_EQ(leer_archivo(e.ini), "[Tamsel]\r\nVersion=5\r\n[Transformadores]\r\nTransformado=0\r\n");
}

}  // namespace
}  // namespace tts::prueba
