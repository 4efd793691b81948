// SPDX-License-Identifier: EUPL-1.2
#include "import/resultado.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "comun/error.h"
#include "import/importacion.h"
#include "tests/apoyo/apoyo.h"
#include "tests/import/apoyo_importacion.h"

namespace tts {
namespace {

namespace fs = std::filesystem;

// Checks the helpers behind the import result: turning a clock time into minutes since midnight,
// adding one to a year held as text, placing the result file beside its source, formatting a local
// timestamp, and reading the academic year from a parsed document. Most tests are tables of cases
// run through a single call, and each failure reports the input that caused it. The timestamp
// cases set TZ with the ZonaHoraria guard, which puts back the earlier zone when it leaves scope,
// so no case changes the zone seen by later tests. The error cases catch Error and check its
// what() text.
TEST(Resultado, HoraEnMinutos) {
  struct Caso {
    const char* hora;
    const char* minutos;
  };
  // The hour comes from the first two characters and the minutes from the last two, after a
  // one-digit hour gets a leading zero. So "14:05" gives 14*60+5 = 845, and "23:59" gives 1439,
  // the last minute of the day.
  const Caso casos[] = {
      {"08:30", "510"}, {"8:30", "510"}, {"14:05", "845"}, {"00:00", "0"}, {"23:59", "1439"},
      {"", "0"},   // sin tramo: el texto vacío pasa a "0"
      {"7", "427"},  // "07": horas y minutos salen de los mismos dos caracteres
      {"12:30:00", "720"},  // horas de los dos primeros, minutos de los dos últimos ("00")
  };
  for (const auto& c : casos) {
    // The input is added to the message so that a failure names the case that broke, not only the
    // loop.
    EXPECT_EQ(hora_en_minutos(c.hora), c.minutos) << "'" << c.hora << "'";
  }
}

TEST(Resultado, HoraQueNoEsNumeroEsErrorDeEntero) {
  struct Caso {
    const char* hora;
    const char* mensaje;
  };
  // Hours are parsed before minutes, so "ab:cd" fails on "ab" and its minutes are never read.
  // "08:3x" has valid hours, so the message names "3x". The message quotes the exact two-character
  // slice that failed.
  const Caso casos[] = {
      {"ab:cd", "'ab' no es un valor entero válido"},
      {"08:3x", "'3x' no es un valor entero válido"},
      {"9:5", "':5' no es un valor entero válido"},  // "09:5": los dos últimos son ":5"
      {"  :  ", "'  ' no es un valor entero válido"},
  };
  for (const auto& c : casos) {
    try {
      hora_en_minutos(c.hora);
      // ADD_FAILURE, not FAIL, so one case that does not throw still lets the loop check the cases
      // after it.
      ADD_FAILURE() << "sin error: '" << c.hora << "'";
    } catch (const Error& e) {
      // The whole message is compared, so any change to its wording or quoting breaks this test.
      EXPECT_EQ(std::string(e.what()), c.mensaje) << "'" << c.hora << "'";
    }
  }
}

// The carry must run through every digit: "2099" becomes "2100" and "999" gains a digit.
TEST(Resultado, AnnoSiguiente) {
  EXPECT_EQ(anno_siguiente("2023"), "2024");
  EXPECT_EQ(anno_siguiente("2099"), "2100");
  EXPECT_EQ(anno_siguiente("999"), "1000");
  // Twenty nines is beyond the range of any 64-bit integer, so this case passes only if the
  // increment works on the digits of the string.
  EXPECT_EQ(anno_siguiente("99999999999999999999"), "100000000000000000000");  // sin desbordar
}

// The result keeps the folder and the exact file name, including the case of the extension, and
// puts "ResultadoTamso" in front. A name that already starts with the prefix gets it a second
// time. Spaces and non-ASCII letters are kept as they are.
TEST(Resultado, RutaDelResultado) {
  struct Caso {
    fs::path origen;
    fs::path resultado;
  };
  const Caso casos[] = {
      {"/datos/centro/exportacion.xml", "/datos/centro/ResultadoTamsoexportacion.xml"},
      {"/datos/ResultadoTamsoexp.XML", "/datos/ResultadoTamsoResultadoTamsoexp.XML"},  // el prefijo dos veces
      {"exp.xml", "ResultadoTamsoexp.xml"},
      {"/datos/con blanco/Año 2023.xml", "/datos/con blanco/ResultadoTamsoAño 2023.xml"},
  };
  for (const auto& c : casos) EXPECT_EQ(ruta_resultado(c.origen), c.resultado) << c.origen;
}

// Fija la zona horaria mientras vive y deja la que había.
class ZonaHoraria {
 public:
  // The old TZ is saved only when it exists, so the destructor can tell an unset zone from one
  // that was set. The zone is read again after the change so that local-time conversions see it at
  // once.
  explicit ZonaHoraria(const char* tz) {
    if (const char* antes = std::getenv("TZ")) antes_ = antes;
    prueba::poner_entorno("TZ", tz);
    prueba::releer_zona_horaria();
  }
  // Undoes the constructor in the same order: the saved value, or nullptr if TZ was unset, and
  // then the zone is read again.
  ~ZonaHoraria() {
    prueba::poner_entorno("TZ", antes_ ? antes_->c_str() : nullptr);
    prueba::releer_zona_horaria();
  }

 private:
  // Empty when TZ was absent before the guard was built.
  std::optional<std::string> antes_;
};

// The format is dd/mm/yyyy hh:mm:ss in the zone of the case. "CET-1" is one hour east of UTC, so
// the same instant shows 19:01:13 where UTC shows 18:01:13. 1704067205 is five seconds after
// midnight UTC on 1 January 2024, which checks the zero padding of every field. Adding 999 ms
// still gives ":05", so fractions of a second are cut off, not rounded.
TEST(Resultado, SelloDeTiempoEnHoraLocal) {
  using namespace std::chrono;
  struct Caso {
    const char* tz;
    system_clock::time_point instante;
    const char* sello;
  };
  const Caso casos[] = {
      {"UTC0", prueba::kInstante, "11/04/2024 18:01:13"},
      {"CET-1", prueba::kInstante, "11/04/2024 19:01:13"},                       // hora local, no UTC
      {"UTC0", system_clock::time_point(seconds(1704067205)), "01/01/2024 00:00:05"},  // ceros a la izquierda
      {"UTC0", system_clock::time_point(seconds(1704067205) + milliseconds(999)), "01/01/2024 00:00:05"},
  };
  for (const auto& c : casos) {
    // Built inside the loop, so each case's zone is undone before the next case sets its own.
    ZonaHoraria zona(c.tz);
    EXPECT_EQ(sello_tiempo(c.instante), c.sello) << c.tz;
  }
}

// Wraps a single group in SERVICIO and BLOQUE_DATOS so that Sobre::leer_memoria gets a whole
// document.
std::string envoltura(const std::string& grupo_anno) {
  return "<SERVICIO><BLOQUE_DATOS>" + grupo_anno + "</BLOQUE_DATOS></SERVICIO>";
}

// The year is looked up in this order. C_ANNO is found by name wherever it appears and is trimmed
// of spaces and line breaks. Values without names give the first dato. Nested record groups give
// the last record that has a dato: A3 is empty, so A2's " 2022 " wins after trimming.
TEST(Resultado, AnnoAcademicoDelDocumento) {
  struct Caso {
    const char* nombre;
    std::string grupo;
    const char* anno;
  };
  const Caso casos[] = {
      {"datos propios con nombre, como los reales",
       "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">2023</dato>"
       "<dato nombre_dato=\"F_INIHORREG\">01/09/2023</dato></grupo_datos>",
       "2023"},
      {"C_ANNO por nombre aunque no sea el primero, recortado",
       "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"F_INIHORREG\">01/09/2023</dato>"
       "<dato nombre_dato=\"C_ANNO\"> 2021\n</dato></grupo_datos>",
       "2021"},
      {"datos propios sin nombre: el primero", "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato>2019</dato><dato>x</dato></grupo_datos>",
       "2019"},
      {"registros: cuenta el último que tiene dato",
       "<grupo_datos seq=\"ANNO_ACADEMICO\"><grupo_datos seq=\"A1\"><dato>2020</dato></grupo_datos>"
       "<grupo_datos seq=\"A2\"><dato> 2022 </dato></grupo_datos><grupo_datos seq=\"A3\"></grupo_datos></grupo_datos>",
       "2022"},
  };
  for (const auto& c : casos) {
    const Sobre d = Sobre::leer_memoria(envoltura(c.grupo), kGruposImportacion);
    EXPECT_EQ(anno_academico(d), c.anno) << c.nombre;
  }
}

// A missing group, an empty group and a blank value all give the "not found" message. Any value
// that is not plain digits (letters, a sign, a slash, an accent) gives the message that quotes it.
// Each message must also name the source path passed as the second argument. Substrings are
// checked, so wording around them may change.
TEST(Resultado, AnnoAcademicoQueFaltaONoEsNumeroEsError) {
  struct Caso {
    const char* nombre;
    std::string grupo;
    const char* en_mensaje;
  };
  const Caso casos[] = {
      {"sin grupo", "<grupo_datos seq=\"MATERIAS\"/>", "No se encuentra el año académico"},
      {"grupo vacío", "<grupo_datos seq=\"ANNO_ACADEMICO\"></grupo_datos>", "No se encuentra el año académico"},
      {"dato en blanco", "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">  </dato></grupo_datos>",
       "No se encuentra el año académico"},
      {"letras", "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">20x3</dato></grupo_datos>",
       "El año académico '20x3'"},
      {"con signo", "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">-2023</dato></grupo_datos>",
       "El año académico '-2023'"},
      {"curso con barra", "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato>2023/24</dato></grupo_datos>",
       "El año académico '2023/24'"},
      {"acento, en UTF-8 en el mensaje",
       "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">año</dato></grupo_datos>",
       "El año académico 'año'"},
  };
  for (const auto& c : casos) {
    const Sobre d = Sobre::leer_memoria(envoltura(c.grupo), kGruposImportacion);
    try {
      // The second argument is the source path, which the error is expected to repeat.
      anno_academico(d, "/datos/exp.xml");
      ADD_FAILURE() << "sin error: " << c.nombre;
    } catch (const Error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.en_mensaje), std::string::npos) << c.nombre << ": " << m;
      EXPECT_NE(m.find("/datos/exp.xml"), std::string::npos) << c.nombre << ": " << m;
    }
  }
}

}  // namespace
}  // namespace tts
