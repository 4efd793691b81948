// SPDX-License-Identifier: EUPL-1.2
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/export/apoyo_exportacion.h"

namespace tts::prueba {
namespace {

using ::testing::HasSubstr;

// Runs the exports in the order the later steps need: ExportarAsignaciones reads GRUPOST and
// ASIGNOMT, which the earlier exports write, and it throws when either file is gone.
void hasta_asignaciones(Exportacion& e) {
  ExportarMaterias(e.ctx);
  ExportarActividades(e.ctx);
  ExportarCursosYUnidades(e.ctx);
  ExportarAsignaciones(e.ctx);
}

// The courses and units are fixed and only the subjects change. Course 2060 has two units (U1 and
// U3), 100317 has one, and 5000 has none. Each record's texts are read by position.
const std::vector<GrupoPrueba> kCentro(const std::vector<DatosRegistro>& materias) {
  return {{"MATERIAS", materias},
          {"ACTIVIDADES", {{"0", "G", "Guardia"}, {"0", "L", "Lengua"}}},
          {"CURSOS_DEL_CENTRO", {{"2060", "2º Bachillerato"}, {"100317", "1º Primaria"}, {"5000", "Sin unidades"}}},
          {"UNIDADES", {{"U1", "2ESOA", "2060"}, {"U2", "1PRA", "100317"}, {"U3", "2ESOB", "2060"}}}};
}

// Each subject gives one row per unit of its course. M1 to M8 give 2+2+1+1+2+2+2+2 = 14 rows. M9,
// M10, M11 and M13 point at courses that are unknown or have no units, and M12 has an empty name,
// so those five give no rows.
TEST(ExportarAsignaciones, UnaFilaPorMateriaYUnidadDeSuCurso) {
  // Longer than 40 characters; its expected CASIG is just "Proy".
  const std::string larga = "Proyecto interdisciplinar de investigación científica";  // más de 40
  Exportacion e(kCentro({{"2060", "M1", "Lengua"},
                         {"2060", "M2", "Música"},
                         {"100317", "M3", "Matemáticas"},
                         {"100317", "M4", "MATEMÁTICAS"},
                         {"2060", "M5", "Matemáticas I"},
                         {"2060", "M6", "Matemáticas II"},
                         {"2060", "M7", larga},
                         {"2060", "M8", "Música"},
                         {"20600000000", "M9", "Lengua"},
                         {"5000", "M10", "Lengua"},
                         {"999", "M11", "Arte"},
                         // Nombre vacío: su fila de ASIGNOMT tiene COD vacío y no da asignaciones.
                         {"2060", "M12", ""},
                         {"5000", "M13", "Música"}}));
  hasta_asignaciones(e);
  // One expected ASIGT row, in the order the rows are written.
  struct Esperada {
    const char *casig, *cgrup, *nivel, *curso, *grupo, *clave, *clavecurso;
  };
  // M3 and M4 differ only in case and share "Mate". M8 repeats M2's name and shares "Músi". Unit
  // 2ESOB of course 2060 appears with CGRUP "2ES1".
  const Esperada esperadas[] = {
      {"Leng", "2ESO", "BAC", "2", "A", "M1", "2060"},    {"Leng", "2ES1", "BAC", "2", "B", "M1", "2060"},
      {"Músi", "2ESO", "BAC", "2", "A", "M2", "2060"},    {"Músi", "2ES1", "BAC", "2", "B", "M2", "2060"},
      {"Mate", "1PRA", "PRI", "1", "A", "M3", "100317"},  // la fila de la primera Matemáticas
      {"Mate", "1PRA", "PRI", "1", "A", "M4", "100317"},  // mayúsculas ignoradas
      {"Mat1", "2ESO", "BAC", "2", "A", "M5", "2060"},    {"Mat1", "2ES1", "BAC", "2", "B", "M5", "2060"},
      {"Mat2", "2ESO", "BAC", "2", "A", "M6", "2060"},    {"Mat2", "2ES1", "BAC", "2", "B", "M6", "2060"},
      {"Proy", "2ESO", "BAC", "2", "A", "M7", "2060"},    {"Proy", "2ES1", "BAC", "2", "B", "M7", "2060"},
      {"Músi", "2ESO", "BAC", "2", "A", "M8", "2060"},    {"Músi", "2ES1", "BAC", "2", "B", "M8", "2060"},
  };
  // The table stores Windows-1252 text, so CASIG is compared against cp() of the UTF-8
  // expectation.
  const auto leidas = filas(e.carpeta.ruta(), "ASIGT",
                            {"CASIG", "CPROF", "CGRUP", "CAULA", "TURNO", "NIVEL", "CURSO", "GRUPO", "SESIONES",
                             "CLAVE", "CLAVECURSO", "TAREA"});
  // Stops here if the count differs, so the loop never indexes past esperadas.
  ASSERT_EQ(leidas.size(), std::size(esperadas));
  for (std::size_t i = 0; i < leidas.size(); ++i) {
    const std::string fila = "fila " + std::to_string(i + 1);
    EXPECT_EQ(leidas[i].at("CASIG"), cp(esperadas[i].casig)) << fila;
    EXPECT_EQ(leidas[i].at("CGRUP"), esperadas[i].cgrup) << fila;
    EXPECT_EQ(leidas[i].at("NIVEL"), esperadas[i].nivel) << fila;
    EXPECT_EQ(leidas[i].at("CURSO"), esperadas[i].curso) << fila;
    EXPECT_EQ(leidas[i].at("GRUPO"), esperadas[i].grupo) << fila;
    EXPECT_EQ(leidas[i].at("CLAVE"), esperadas[i].clave) << fila;
    EXPECT_EQ(leidas[i].at("CLAVECURSO"), esperadas[i].clavecurso) << fila;
    // Every row has the same sessions value, and the professor, room, shift and task fields stay
    // empty.
    EXPECT_EQ(leidas[i].at("SESIONES"), "1111") << fila;
    for (const char* vacio : {"CPROF", "CAULA", "TURNO", "TAREA"}) EXPECT_EQ(leidas[i].at(vacio), "") << fila;
  }
  // HORAS is read as a floating value, so it is checked in a separate pass over the raw table.
  Tabla asigt = Tabla::abrir(archivo_tabla(e.carpeta.ruta(), "ASIGT"), Modo::compartido);
  for (asigt.primero(); !asigt.fin(); asigt.siguiente()) EXPECT_EQ(asigt.flotante("HORAS"), 4.0);

  const std::string informe = e.informe.texto();
  // Course 5000 has two subjects without rows (M10 and M13) but is listed only once.
  EXPECT_THAT(informe, HasSubstr("ASIGT: 14 filas"));
  // Cada curso sin unidades, una vez aunque tenga varias materias.
  EXPECT_THAT(informe, HasSubstr("ASIGT: 3 cursos sin unidades en GRUPOST, sus materias no dan asignaciones: "
                                 "'20600000000', '5000' y '999'\n"));
  // The empty-named M12 is the only subject reported without an ASIGNOMT row.
  EXPECT_THAT(informe, HasSubstr("ASIGT: 1 materia sin fila en ASIGNOMT, sin asignaciones: ''"));
}

// Both components must be closed after a normal run and after each of two failures, whichever
// table is missing.
TEST(ExportarAsignaciones, DejaCerradosLosComponentesTambienSiFalla) {
  Exportacion e(kCentro({{"2060", "M1", "Lengua"}}));
  hasta_asignaciones(e);
  // Checked after a successful run first, so later checks cover only the failing paths.
  EXPECT_FALSE(e.componentes.wwTableGrupos.abierto());
  EXPECT_FALSE(e.componentes.wwTableNomAsg.abierto());

  // Sin GRUPOST el segundo componente no llega a abrirse; el primero no queda abierto.
  std::filesystem::remove(archivo_tabla(e.carpeta.ruta(), "GRUPOST"));
  EXPECT_ANY_THROW(ExportarAsignaciones(e.ctx));
  EXPECT_FALSE(e.componentes.wwTableGrupos.abierto());
  EXPECT_FALSE(e.componentes.wwTableNomAsg.abierto());
  // Sin ASIGNOMT falla el segundo; el primero se cierra.
  ExportarCursosYUnidades(e.ctx);
  // GRUPOST was just rewritten, so ASIGNOMT is the only missing table and the failure comes from
  // the second component.
  std::filesystem::remove(archivo_tabla(e.carpeta.ruta(), "ASIGNOMT"));
  EXPECT_ANY_THROW(ExportarAsignaciones(e.ctx));
  EXPECT_FALSE(e.componentes.wwTableGrupos.abierto());
  EXPECT_FALSE(e.componentes.wwTableNomAsg.abierto());
}

}  // namespace
}  // namespace tts::prueba
