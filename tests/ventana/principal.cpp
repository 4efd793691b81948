// SPDX-License-Identifier: EUPL-1.2
// El arranque de las pruebas de la ventana: una QApplication, en la plataforma fuera de
// pantalla si no se pide otra.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication aplicacion(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
