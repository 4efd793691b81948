// SPDX-License-Identifier: EUPL-1.2
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comun/error.h"
#include "tests/export/apoyo_exportacion.h"

namespace tts::prueba {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each CURSOS_DEL_CENTRO record is a key and a name. The expected rows show the key trimmed and
// cut to ten characters ("  2067 " gives "2067", "00000002060" gives "0000000206"). CURSO is the
// name's first character ("Largo" gives "L", an empty name gives empty). The level comes from the
// numeric key or, for keys the table leaves to the name, from the name.
TEST(ExportarCursosYUnidades, CursosYSuNivel) {
  Exportacion e({{"CURSOS_DEL_CENTRO",
                  {{"2060", "1º Bachillerato"},
                   {"  2067 ", "2º Bachillerato"},
                   {"00000002060", "Largo"},
                   {"-5", ""},
                   {"101681", "3º ESO"},
                   {"212306", "1º de E.S.O."},
                   {"108580", "1º de C.F.G.S. (Red)"},
                   {"110000", "Otro"},
                   {"213341", "Capacitación Digital"},
                   {"212799", "4º de E.S.O."}}}});
  ExportarCursosYUnidades(e.ctx);
  const auto leidas = filas(e.carpeta.ruta(), "CURSOST", {"ABREV", "TURNO", "NIVEL", "CURSO", "CLAVE"});
  struct Esperada {
    const char *clave, *nivel, *curso;
  };
  // "00000002060" reads as 2060 and gets BAC like the first row, though its stored key differs.
  // "110000" keeps the table's ESO despite the name "Otro". "212306" gets ESO only from its name,
  // and "213341" ends as "NIV".
  const Esperada esperadas[] = {{"2060", "BAC", "1"},   {"2067", "BAC", "2"},   {"0000000206", "BAC", "L"},
                                {"-5", "NIV", ""},      {"101681", "ESO", "3"}, {"212306", "ESO", "1"},
                                {"108580", "CFGS", "1"}, {"110000", "ESO", "O"}, {"213341", "NIV", "C"},
                                {"212799", "ESO", "4"}};
  // The ASSERT stops the test before the loop can index past a short row list.
  ASSERT_EQ(leidas.size(), std::size(esperadas));
  for (std::size_t i = 0; i < leidas.size(); ++i) {
    EXPECT_EQ(leidas[i].at("CLAVE"), esperadas[i].clave) << "fila " << i + 1;
    EXPECT_EQ(leidas[i].at("NIVEL"), esperadas[i].nivel) << "fila " << i + 1;
    EXPECT_EQ(leidas[i].at("CURSO"), esperadas[i].curso) << "fila " << i + 1;
    // ABREV and TURNO are written empty for every course.
    EXPECT_EQ(leidas[i].at("ABREV"), "");
    EXPECT_EQ(leidas[i].at("TURNO"), "");
  }
  // El informe nombra, por clave y nombre, los cursos con el nivel de su nombre (por nivel,
  // en el orden en que aparecen) y los que quedan en "NIV"; no los que toman el de la tabla.
  const std::string t = e.informe.texto();
  EXPECT_THAT(t, HasSubstr("CURSOST: 10 filas\n"
                           "CURSOST: nivel ESO por el nombre del curso en 3 cursos: 101681 '3º ESO', "
                           "212306 '1º de E.S.O.' y 212799 '4º de E.S.O.'\n"
                           "CURSOST: nivel CFGS por el nombre del curso en 1 curso: 108580 '1º de C.F.G.S. (Red)'\n"
                           "Aviso: CURSOST: 2 cursos con nivel \"NIV\", sin nivel conocido ni por su clave ni por "
                           "su nombre: -5 (sin nombre) y 213341 'Capacitación Digital'\n"))
      << t;
  // 110000 takes its level from the table, so the report must not name it.
  EXPECT_THAT(t, Not(HasSubstr("110000")));
}

// UNIDADES records are key, name and course key. ABREV is the name's first four characters,
// trimmed; on a clash a digit replaces the last character of a four-character code ("2ESOB" gives
// "2ESO", taken, so "2ES1") or is appended to a shorter one ("" then "1", "AB" then "AB1"). GRUPO
// is the name's last character, and NIVEL and CURSO are copied from the unit's course.
TEST(ExportarCursosYUnidades, UnidadesConSuCodigoYSuCurso) {
  Exportacion e({{"UNIDADES",
                  {{"U1", "2ESOA", "2060"},
                   {"U2", "2ESOB", "2060"},
                   {"U3", "1º A", "100317"},
                   {"U4", "1º A", "100317"},
                   {"U5", "1 A B", "2060"},
                   {"U6", "C", "999"},
                   {"U7", "", "2060"},
                   {"U8", "", "00000002060"},
                   {"U9", "3ESOA"},
                   // El código sale de los cuatro primeros caracteres recortados: "AB", y "AB1".
                   {"U10", "AB  X", "2060"},
                   {"U11", "AB  Y", "2060"}}},
                 // Las unidades encuentran su curso esté donde esté; el primero de una clave manda.
                 // Una clave de once cifras se guarda cortada a diez: U8 no la encuentra.
                 {"CURSOS_DEL_CENTRO",
                  {{"2060", "2º Bach"}, {"100317", "1º Primaria"}, {"2060", "5º Otro"}, {"00000002060", "9º Largo"}}}});
  ExportarCursosYUnidades(e.ctx);
  struct Esperada {
    const char *abrev, *grupo, *nivel, *curso, *clavecurso;
  };
  // "1 A B" keeps "1 A" after trimming its first four characters and takes "B" as group. U6
  // (course 999), U8 (ten-character key not in CURSOST) and U9 (no third datum, so an empty course
  // key) get empty NIVEL and CURSO.
  const Esperada esperadas[] = {
      {"2ESO", "A", "BAC", "2", "2060"}, {"2ES1", "B", "BAC", "2", "2060"},  {"1º A", "A", "PRI", "1", "100317"},
      {"1º 1", "A", "PRI", "1", "100317"}, {"1 A", "B", "BAC", "2", "2060"}, {"C", "C", "", "", "999"},
      {"", "", "BAC", "2", "2060"},       {"1", "", "", "", "0000000206"},  {"3ESO", "A", "", "", ""},
      {"AB", "X", "BAC", "2", "2060"},    {"AB1", "Y", "BAC", "2", "2060"},
  };
  const auto leidas =
      filas(e.carpeta.ruta(), "GRUPOST", {"ABREV", "TURNO", "NIVEL", "CURSO", "GRUPO", "CLAVE", "CLAVECURSO"});
  ASSERT_EQ(leidas.size(), std::size(esperadas));
  for (std::size_t i = 0; i < leidas.size(); ++i) {
    const std::string fila = "fila " + std::to_string(i + 1);
    EXPECT_EQ(leidas[i].at("ABREV"), cp(esperadas[i].abrev)) << fila;
    EXPECT_EQ(leidas[i].at("GRUPO"), esperadas[i].grupo) << fila;
    EXPECT_EQ(leidas[i].at("NIVEL"), esperadas[i].nivel) << fila;
    EXPECT_EQ(leidas[i].at("CURSO"), esperadas[i].curso) << fila;
    // CLAVE is the unit's own key, U1 to U11 in record order.
    EXPECT_EQ(leidas[i].at("CLAVE"), "U" + std::to_string(i + 1)) << fila;
    EXPECT_EQ(leidas[i].at("CLAVECURSO"), esperadas[i].clavecurso) << fila;
    EXPECT_EQ(leidas[i].at("TURNO"), "") << fila;
  }
  EXPECT_THAT(e.informe.texto(), HasSubstr("GRUPOST: 11 filas"));
  // The three are U6, U8 and U9; U6 is named by its code together with its missing course key.
  EXPECT_THAT(e.informe.texto(), HasSubstr("GRUPOST: 3 unidades sin su curso en CURSOST"));
  EXPECT_THAT(e.informe.texto(), HasSubstr("'C (curso 999)'"));
}

// Every key in the list must make the export throw an Error that quotes the raw text. "-5" and the
// eleven-character "00000002060" in the first test are accepted, so the limit is on the value, not
// on the text's length. "99999999999" is larger than a std::int32_t, the type nivel_del_curso
// takes.
TEST(ExportarCursosYUnidades, ClaveDeCursoQueNoEsUnEntero) {
  for (const char* clave : {"2.5", "$1F", "0x1F", "", "99999999999"}) {
    Exportacion e({{"CURSOS_DEL_CENTRO", {{"2060", "1º"}, {clave, "2º"}}}, {"UNIDADES", {{"U1", "1A", "2060"}}}});
    try {
      ExportarCursosYUnidades(e.ctx);
      // ADD_FAILURE rather than FAIL lets the loop go on to the remaining keys.
      ADD_FAILURE() << "'" << clave << "' debía fallar";
    } catch (const Error& err) {
      EXPECT_EQ(err.what(), "'" + std::string(clave) + "' no es un valor entero válido");
      // Dónde estaba lo dice el informe.
      EXPECT_THAT(e.informe.texto(), HasSubstr("Grupo «CURSOS_DEL_CENTRO», registro 2: la clave del curso '" +
                                               std::string(clave) + "' no es un número entero"));
    }
  }
}

}  // namespace
}  // namespace tts::prueba
