// Apoyo de las pruebas de la ventana de Windows: una carpeta temporal, archivos, una
// Interfaz falsa que responde a los diálogos sin mostrarlos y una ventana montada sobre ella,
// y el paso de las rutas de Linux que da CMake a rutas de Windows (Z: bajo Wine).
#pragma once

#include <windows.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/win32/mainform.h"

namespace tts::prueba {

// Una carpeta temporal nueva, que se borra con todo su contenido al destruirse.
class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    static int contador = 0;
    ruta_ = std::filesystem::temp_directory_path() /
            ("tts-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++contador));
    std::filesystem::remove_all(ruta_);
    std::filesystem::create_directories(ruta_);
  }
  ~CarpetaTemporal() {
    std::error_code error;
    std::filesystem::remove_all(ruta_, error);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::filesystem::path& ruta() const { return ruta_; }
  std::filesystem::path operator/(std::string_view nombre) const { return ruta_ / nombre; }

 private:
  std::filesystem::path ruta_;
};

inline std::string leer_archivo(const std::filesystem::path& ruta) {
  std::ifstream entrada(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

inline void escribir_archivo(const std::filesystem::path& ruta, std::string_view contenido) {
  std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
  salida.write(contenido.data(), static_cast<std::streamsize>(contenido.size()));
}

// Una ruta que CMake da como ruta de Linux ("/srv/a.xml") es, bajo Wine, "Z:\srv\a.xml".
inline std::filesystem::path ruta_windows(std::string linux) {
  if (linux.empty() || linux.front() != '/') return linux;
  for (char& c : linux) {
    if (c == '/') c = '\\';
  }
  return "Z:" + linux;
}

// Si el programa corre bajo Wine.
inline bool bajo_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

class InterfazFalsa : public Interfaz {
 public:
  std::deque<std::optional<std::filesystem::path>> respuestas;  // lo que "elige" el usuario; vacío: cancela
  int dialogos = 0;
  std::vector<std::string> mensajes;
  std::vector<std::string> errores;
  HWND ventana = nullptr;

  std::optional<std::filesystem::path> pedir_archivo() override {
    ++dialogos;
    if (respuestas.empty()) return std::nullopt;
    auto respuesta = respuestas.front();
    respuestas.pop_front();
    return respuesta;
  }
  void mensaje(std::string_view texto, const Informe*) override { mensajes.emplace_back(texto); }
  void error(std::string_view texto, const Informe*) override { errores.emplace_back(texto); }
  void cursor_espera(bool) override {}
  void cerrar_ventana() override {
    if (ventana != nullptr && IsWindow(ventana)) SendMessageW(ventana, WM_CLOSE, 0, 0);
  }
};

struct Montaje {
  CarpetaTemporal carpeta;  // la carpeta del programa
  Estado estado;
  InterfazFalsa interfaz;
  std::vector<std::string> ejecutadas;  // con ejecuciones falsas: "exportar" / "importar"
  int terminaciones = 0;
  std::vector<PeticionAyuda> ayudas;
  std::unique_ptr<TMForm> ventana;

  std::filesystem::path bandera() const { return carpeta / "Tamsel.ini"; }

  // Crea la ventana con esos argumentos y unas ejecuciones que sólo apuntan cuál se pidió.
  void crear(std::vector<std::string> argumentos) {
    Entorno entorno;
    entorno.argumentos = std::move(argumentos);
    entorno.bandera = bandera();
    entorno.terminar = [this] { ++terminaciones; };
    entorno.abrir_ayuda = [this](const PeticionAyuda& p) { ayudas.push_back(p); };
    entorno.ejecutar = [this](bool exportar) {
      ejecutadas.emplace_back(exportar ? "exportar" : "importar");
      return Final::finalizado;
    };
    ventana = std::make_unique<TMForm>(estado, interfaz, std::move(entorno), GetModuleHandleW(nullptr));
    interfaz.ventana = ventana->ventana();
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
