// SPDX-License-Identifier: EUPL-1.2
// La línea de órdenes en la ventana: el modo que deja cada juego de argumentos y la ejecución
// que empieza al mostrarse.
#include <gtest/gtest.h>

#include <QScreen>

#include "tests/apoyo/casos_argumentos.h"
#include "tests/ventana/montaje.h"

namespace tts::prueba {
namespace {

TEST(Argumentos, ModoYEjecucionSegunLosArgumentos) {
  for (const auto& c : casos_argumentos()) {
    SCOPED_TRACE(c.nombre);
    Montaje m;
    m.crear(c.argumentos);
    EXPECT_EQ(m.estado.ModoAnfitrion, c.modo);
    EXPECT_EQ(m.estado.ResultadoTransformacion, Transformado::nada);
    EXPECT_EQ(m.interfaz.errores, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_TRUE(m.ejecutadas.empty()) << "nada empieza antes de mostrarse";
    // La plataforma fuera de pantalla no puede meter la ventana en otra: queda de primer
    // nivel y con borde, también en modo anfitrión.
    EXPECT_FALSE(m.ventana->incrustada());
    EXPECT_FALSE(m.ventana->windowFlags().testFlag(Qt::FramelessWindowHint));

    m.mostrar();
    EXPECT_EQ(m.ejecutadas, c.ejecuta);
    if (c.modo == ModoVentana::corriente) {  // la ventana corriente, centrada en la pantalla
      const QPoint centro = m.ventana->screen()->availableGeometry().center();
      EXPECT_LE((m.ventana->frameGeometry().center() - centro).manhattanLength(), 2);
    }
    m.ventana->hide();
    m.ventana->show();  // volver a mostrarse no repite la ejecución
    atender();
    EXPECT_EQ(m.ejecutadas, c.ejecuta);

    // Las ejecuciones falsas no cierran: la ventana sigue abierta hasta que el usuario la
    // cierra, y sólo el modo anfitrión escribe la bandera, con 0.
    EXPECT_TRUE(m.ventana->isVisible());
    EXPECT_TRUE(m.ventana->close());
    EXPECT_EQ(std::filesystem::exists(m.bandera()), c.modo == ModoVentana::anfitrion);
    EXPECT_EQ(m.terminaciones, c.modo == ModoVentana::anfitrion ? 1 : 0);
    if (c.modo == ModoVentana::anfitrion) {
      EXPECT_EQ(leer_archivo(m.bandera()), "[Transformadores]\r\nTransformado=0\r\n");
    }
  }
}

}  // namespace
}  // namespace tts::prueba
