// SPDX-License-Identifier: EUPL-1.2
// La exportación en su carpeta de preparación: un fallo de archivo en cualquier operación
// se le dice al usuario con la carpeta de trabajo que conoce, nunca con la de preparación.
#include "comun/fallos.h"

#ifdef TTS_FALLOS

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/export/apoyo_exportacion.h"

namespace tts {
namespace {

using prueba::GrupoPrueba;

const std::vector<GrupoPrueba> kCentro = {
    {"MATERIAS", {{"10", "100", "Lengua"}, {"10", "101", "Matemáticas"}}},
    {"ACTIVIDADES", {{"A1", "T1", "Guardia"}}},
    {"EMPLEADOS", {{"E1", "01/09/2000", "", "Ana", "Gil", "Sanz"}}},
    {"DEPENDENCIAS", {{"A1", "Aula 1"}}},
    {"CURSOS_DEL_CENTRO", {{"10", "1º ESO"}}},
    {"UNIDADES", {{"U1", "1ºA", "10"}}},
    {"TRAMOS_HORARIOS", {{"T1", "1ª", "480", "535"}}},
};

TEST(Preparacion, CadaFalloDeArchivoAlExportarHablaDeLaCarpetaDeTrabajo) {
  std::size_t fallidas = 0;
  for (std::uint64_t n = 1;; ++n) {
    ASSERT_LT(n, 1000u) << "la exportación no acaba nunca";
    prueba::Exportacion e(kCentro);
    const auto& trabajo = e.carpeta.ruta();
    std::string mensaje;
    fallos::armar(n, fallos::Fallo::disco_lleno);
    try {
      Preparacion p(trabajo);
      ContextoExportacion ctx(e.documento, p.carpeta(), e.informe, e.componentes);
      exportar_todo(ctx);
      p.confirmar(std::vector<std::string>(std::begin(kTablasExportacion), std::end(kTablasExportacion)));
    } catch (const Error& error) {
      mensaje = error.what();
    }
    const bool quedan = fallos::llamadas() >= n;
    fallos::desarmar();
    if (!quedan) break;  // n pasa de las operaciones de la exportación
    if (mensaje.empty()) continue;  // tras la marca, el reintento pudo con el fallo
    ++fallidas;
    EXPECT_EQ(mensaje.find(".transtamso-preparacion"), std::string::npos) << n << ": " << mensaje;
    EXPECT_NE(mensaje.find("«" + texto_ruta(trabajo)), std::string::npos) << n << ": " << mensaje;
    EXPECT_NE(mensaje.find("no queda espacio en el disco"), std::string::npos) << n << ": " << mensaje;
  }
  EXPECT_GT(fallidas, 20u);
}

}  // namespace
}  // namespace tts

#endif
