// SPDX-License-Identifier: EUPL-1.2
// La caja de los mensajes y la vista del parte tal como las describen las dos ventanas: el
// icono, los textos y los botones en su orden; el texto de la vista, los avisos primero; y el
// sitio de la vista, que cabe en el área de trabajo a 100 %, 125 % y 150 %.
#include <gtest/gtest.h>

#include "app/formulario/caja.h"
#include "comun/informe.h"
#include "tests/apoyo/partes.h"

namespace tts::prueba {
namespace {

std::vector<std::string> textos(const Caja& caja) {
  std::vector<std::string> t;
  for (const auto& b : caja.botones) t.push_back(b.texto);
  return t;
}

TEST(Caja, IconoTextosYBotonesSegunElMensajeYSuParte) {
  Informe sin_avisos;
  sin_avisos.informa("ASIGNOMT: 12 filas");
  Informe un_aviso;
  un_aviso.avisa("El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.");
  const Informe vacio;
  const Informe con_avisos = parte_con_avisos();
  const std::vector<AccionMensaje> horarios{{"Ver los horarios", [] {}}};
  struct Caso {
    const char* nombre;
    bool es_error;
    const char* texto;
    const Informe* informe;
    std::vector<AccionMensaje> acciones;
    Icono icono;
    std::string avisos;
    std::vector<std::string> botones;
  };
  const Caso casos[] = {
      {"dos avisos", false, "Proceso finalizado", &con_avisos, {}, Icono::informacion, "El parte tiene 2 avisos.",
       {"Aceptar", "Ver el parte"}},
      {"un aviso", false, "Proceso finalizado", &un_aviso, {}, Icono::informacion, "El parte tiene 1 aviso.",
       {"Aceptar", "Ver el parte"}},
      {"parte sin avisos", false, "Proceso finalizado", &sin_avisos, {}, Icono::informacion, "",
       {"Aceptar", "Ver el parte"}},
      {"parte vacío", false, "Proceso finalizado", &vacio, {}, Icono::informacion, "", {"Aceptar"}},
      {"con una acción de más", false, "Proceso finalizado", &con_avisos, horarios, Icono::informacion,
       "El parte tiene 2 avisos.", {"Aceptar", "Ver el parte", "Ver los horarios"}},
      {"no existe archivo", false, "No existe archivo", nullptr, {}, Icono::aviso, "", {"Aceptar"}},
      {"error con parte", true, "No se puede leer", &sin_avisos, {}, Icono::error, "", {"Aceptar", "Ver el parte"}},
      {"error sin parte", true, "No se puede leer", nullptr, {}, Icono::error, "", {"Aceptar"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Caja caja = describir_caja(c.es_error, c.texto, c.informe, c.acciones);
    EXPECT_EQ(caja.titulo, "TransTamsoBrelova");
    EXPECT_EQ(caja.texto, c.texto);
    EXPECT_EQ(caja.icono, c.icono);
    EXPECT_EQ(caja.avisos, c.avisos);
    EXPECT_EQ(textos(caja), c.botones);
    ASSERT_FALSE(caja.botones.empty());
    EXPECT_EQ(caja.botones.front().hace, BotonCaja::Hace::cerrar);
  }
  // Las acciones de más van detrás, cada una con su puesto.
  const Caja caja = describir_caja(false, "Proceso finalizado", &con_avisos,
                                   {{"Ver los horarios", [] {}}, {"Otra", [] {}}});
  ASSERT_EQ(caja.botones.size(), 4u);
  EXPECT_EQ(caja.botones[1].hace, BotonCaja::Hace::ver_parte);
  EXPECT_EQ(caja.botones[2].hace, BotonCaja::Hace::accion);
  EXPECT_EQ(caja.botones[2].accion, 0u);
  EXPECT_EQ(caja.botones[3].accion, 1u);
}

TEST(Caja, LaVistaDelParteEmpiezaPorLosAvisos) {
  EXPECT_EQ(texto_parte(parte_con_avisos()),
            "Aviso: El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.\n"
            "Aviso: Tabla AULAT, campo ABREV: 2 códigos acortados\n"
            "ASIGNOMT: 12 filas\n"
            "PROFT: 0 filas\n");
  EXPECT_EQ(texto_parte(Informe{}), "");
}

// La vista parte de 800 × 480 de área de cliente (a 96 puntos por pulgada) y se deja encoger
// hasta 640 × 360; la ventana entera, con su marco, no pasa nunca del área de trabajo.
TEST(Caja, LaVistaDelParteCabeEnElAreaDeTrabajo) {
  struct Caso {
    const char* nombre;
    Rectangulo trabajo;
    int ppp, ancho_marco, alto_marco;
    Rectangulo ventana;
    int ancho_minimo, alto_minimo;
  };
  const Caso casos[] = {
      // Una pantalla de 1366 × 768 con la barra de tareas (40) abajo.
      {"100 %", {0, 0, 1366, 728}, 96, 16, 39, {275, 104, 816, 519}, 656, 399},
      {"125 %", {0, 0, 1366, 728}, 120, 20, 48, {173, 40, 1020, 648}, 820, 498},
      {"150 %: el alto se recorta", {0, 0, 1366, 728}, 144, 24, 58, {71, 0, 1224, 728}, 984, 598},
      // 1024 × 768 a 150 %: la ventana llena el área entera, y el mínimo no pasa de ella.
      {"1024 × 768 a 150 %", {0, 0, 1024, 768}, 144, 24, 58, {0, 0, 1024, 768}, 984, 598},
      {"800 × 600 a 200 %", {0, 0, 800, 600}, 192, 32, 78, {0, 0, 800, 600}, 800, 600},
      // Un segundo monitor, a la derecha, con la barra arriba: su área, no la del primero.
      {"segundo monitor", {1920, 40, 1280, 984}, 96, 16, 39, {2152, 272, 816, 519}, 656, 399},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const SitioParte sitio = sitio_parte(c.trabajo, c.ppp, c.ancho_marco, c.alto_marco);
    EXPECT_EQ(sitio.ventana, c.ventana);
    EXPECT_EQ(sitio.ancho_minimo, c.ancho_minimo);
    EXPECT_EQ(sitio.alto_minimo, c.alto_minimo);
  }
}

}  // namespace
}  // namespace tts::prueba
