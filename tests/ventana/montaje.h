// La ventana de Qt montada para las pruebas sobre lo común (tests/apoyo/montaje.h), en una
// carpeta temporal que hace también de prefijo de Wine (C:\QTEMP y \TAMDIR están en ella).
#pragma once

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "tests/apoyo/montaje.h"

namespace tts::prueba {

// Atiende lo pendiente (la ejecución que el evento de mostrar deja en cola, entre otros).
inline void atender() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct Montaje : BaseMontaje {
  std::unique_ptr<TMForm> ventana;

  std::filesystem::path trabajo() const { return carpeta / "drive_c" / "QTEMP"; }

  // Crea la ventana con esos argumentos (ver BaseMontaje::entorno).
  void crear(std::vector<std::string> argumentos, bool reales = false) {
    crear_con(entorno<Entorno>(std::move(argumentos), reales));
  }
  void crear_con(Entorno e) {
    setenv("WINEPREFIX", carpeta.ruta().c_str(), 1);
    ventana = std::make_unique<TMForm>(estado, interfaz, std::move(e));
    interfaz.al_cerrar = [this] { ventana->close(); };
  }

  void mostrar() {
    ventana->show();
    atender();
  }
};

}  // namespace tts::prueba
