// SPDX-License-Identifier: EUPL-1.2
// La ventana de Qt montada para las pruebas sobre lo común (tests/apoyo/montaje.h), en una
// carpeta temporal que hace también de prefijo de Wine (C:\QTEMP y \TAMDIR están en ella);
// y cómo hace el usuario de las pruebas con las cajas modales.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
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

// El botón de una caja con ese texto, o nulo.
inline QPushButton* boton(QMessageBox& caja, const QString& texto) {
  for (QAbstractButton* b : caja.buttons())
    if (b->text() == texto) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// Hace `paso` en cuanto haya un diálogo modal abierto distinto de `salvo` (el que exec deja
// esperando).
inline void cuando_haya_modal(std::function<void(QWidget*)> paso, QWidget* salvo = nullptr) {
  QTimer::singleShot(0, [paso, salvo] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == salvo) {
      cuando_haya_modal(paso, salvo);
      return;
    }
    paso(modal);
  });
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
