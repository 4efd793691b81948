// SPDX-License-Identifier: EUPL-1.2
// Lo que las pruebas de las dos ventanas (Qt y Win32) montan igual: una carpeta temporal que
// hace de carpeta del programa (con su Tamsel.ini, su bin/ y su share/) y de prefijo de Wine
// en Linux, el estado del proceso, la Interfaz falsa y el Entorno con que se crea la ventana.
// Cada batería pone encima su ventana (tests/ventana/montaje.h, tests/win32/apoyo_win32.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/formulario/ayuda.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/interfaz_falsa.h"

namespace tts::prueba {

struct BaseMontaje {
  CarpetaTemporal carpeta;
  Estado estado;
  InterfazFalsa interfaz;
  std::vector<std::string> ejecutadas;  // con ejecuciones falsas: "exportar" / "importar"
  int terminaciones = 0;

  std::filesystem::path bandera() const { return carpeta / "Tamsel.ini"; }
  // La carpeta del ejecutable en las pruebas: bin/, con share/transtamsobrelova al lado.
  std::filesystem::path programa() const { return carpeta / "bin"; }
  // La carpeta temporal de la ventana (la de las páginas de «Ver los horarios»), que existe.
  std::filesystem::path temporal() const {
    std::filesystem::create_directories(carpeta / "temporal");
    return carpeta / "temporal";
  }

  // El Entorno de la ventana (el de Qt o el de Win32) con esos argumentos; con reales,
  // detrás están las ejecuciones de verdad; si no, unas que sólo apuntan cuál se pidió y
  // acaban bien.
  template <class Entorno>
  Entorno entorno(std::vector<std::string> argumentos, bool reales) {
    Entorno e;
    e.argumentos = std::move(argumentos);
    e.bandera = bandera();
    e.terminar = [this] { ++terminaciones; };
    e.paginas_ayuda = paginas_ayuda(programa());
    e.temporal = temporal();
    if (!reales) {
      e.ejecutar = [this](bool exportar) {
        ejecutadas.emplace_back(exportar ? "exportar" : "importar");
        return Final::finalizado;
      };
    }
    return e;
  }
};

}  // namespace tts::prueba
