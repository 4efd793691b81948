// SPDX-License-Identifier: EUPL-1.2
// Una importación que falla no deja archivo de resultado ni temporal, y un resultado
// anterior queda byte a byte como estaba.
#include <gtest/gtest.h>


#include <functional>
#include <set>

#include "comun/error.h"
#include "import/importacion.h"
#include "tests/apoyo/apoyo.h"
#include "tests/import/apoyo_importacion.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::Escuela;

// The smallest set of tables that imports without error, so that each failure case changes one
// thing and that change alone makes the import fail.
Escuela escuela_pequena() {
  Escuela e;
  e.proft = {{"AB", "1001", "01/09/1996"}};
  e.asigt = {{"MAT", "1A", "M1", "C1"}};
  e.asignomt = {{"MAT", ""}};
  e.diashorast = {{"11", "1", "T1", "08:00", "08:55"}};
  e.grupost = {{"1A", "U1"}};
  e.soluc = {{"AB", "1", "1", "MAT", "1A", "A1"}};
  return e;
}

// Takes the file names directly inside the folder, not in subfolders, so comparing the sets taken
// before and after an import shows any result or temporary file left behind.
std::set<std::string> nombres_en(const fs::path& carpeta) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(carpeta)) n.insert(e.path().filename().string());
  return n;
}

TEST(ImportacionFallida, NoDejaResultadoYConservaElAnterior) {
  struct Caso {
    const char* nombre;
    std::function<void(Escuela&)> cambio;
    std::string origen;
    const char* mensaje;  // parte del mensaje
  };
  const std::string origen = prueba::origen_xml();
  const Caso casos[] = {
      {"falta un campo de SOLUC", [](Escuela& e) { e.sin_campo = "SOLUC.DIA"; }, origen,
       "wwTableSoluc: No se encuentra el campo 'DIA'"},
      {"falta un campo de DIASHORAST", [](Escuela& e) { e.sin_campo = "DIASHORAST.HORAHASTA"; }, origen,
       "wwTableTramos: No se encuentra el campo 'HORAHASTA'"},
      {"falta un campo de PROFT", [](Escuela& e) { e.sin_campo = "PROFT.ABREV"; }, origen,
       "wwTableProfesor: No se encuentra el campo 'ABREV'"},
      {"falta el curso de GRUPOST", [](Escuela& e) { e.sin_campo = "GRUPOST.CLAVECURSO"; }, origen,
       "wwTableGrupos: No se encuentra el campo 'CLAVECURSO'"},
      {"DIA que no es un número",
       [](Escuela& e) {
         // SOLUC is written with character fields here, since only a character field can hold the
         // text 'x' for DIA.
         e.soluc_numerica = false;
         e.soluc.push_back({"AB", "x", "1", "MAT", "1A", ""});
       },
       origen, "'x' no es un valor entero válido"},
      {"HORA que no es un número",
       [](Escuela& e) {
         e.soluc_numerica = false;
         e.soluc.push_back({"AB", "1", "1a", "MAT", "1A", ""});
       },
       origen, "'1a' no es un valor entero válido"},
      {"hora de inicio que no es una hora", [](Escuela& e) { e.diashorast = {{"11", "1", "T1", "ab:00", "08:55"}}; },
       origen, "'ab' no es un valor entero válido"},
      {"origen sin BLOQUE_DATOS", [](Escuela&) {},
       "<?xml version=\"1.0\"?><SERVICIO><grupo_datos seq=\"ANNO_ACADEMICO\"><dato>2023</dato></grupo_datos></SERVICIO>",
       "/SERVICIO/BLOQUE_DATOS"},
      {"origen con otra raíz", [](Escuela&) {},
       "<OTRO><BLOQUE_DATOS><grupo_datos seq=\"ANNO_ACADEMICO\"><dato>2023</dato></grupo_datos></BLOQUE_DATOS></OTRO>",
       "/SERVICIO/BLOQUE_DATOS"},
      {"año que no es un número", [](Escuela&) {}, prueba::origen_xml("2023-24"), "El año académico '2023-24'"},
      {"sin año", [](Escuela&) {}, prueba::origen_xml(""), "No se encuentra el año académico"},
  };
  // Each case gets a fresh folder and its own copy of the tables, so one case's files cannot
  // affect the next.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    CarpetaTemporal carpeta;
    Escuela e = escuela_pequena();
    c.cambio(e);
    e.escribir(carpeta.ruta());
    const auto resultado = carpeta / "ResultadoTamsoorigen.xml";

    // Both passes run in the same folder, so the second pass, which has an earlier result, also
    // checks that the first pass left no file.
    for (const bool con_anterior : {false, true}) {
      const std::string anterior = "<anterior/>\n";
      if (con_anterior) prueba::escribir_archivo(resultado, anterior);
      const auto antes = nombres_en(carpeta.ruta());
      Informe informe;
      try {
        prueba::importar_en(carpeta.ruta(), c.origen, informe);
        // Reaching this line means the import returned normally, which counts as a failure because
        // every case must throw.
        ADD_FAILURE() << "sin error";
      } catch (const Error& err) {
        EXPECT_NE(std::string(err.what()).find(c.mensaje), std::string::npos) << err.what();
      }
      // origen.xml is written by importar_en on every run, so it is absent before the first pass
      // and present after it; it is left out of both sets so that only other files are compared.
      auto despues = nombres_en(carpeta.ruta());
      despues.erase("origen.xml");
      auto esperados = antes;
      esperados.erase("origen.xml");
      EXPECT_EQ(despues, esperados);
      if (con_anterior)
        EXPECT_EQ(prueba::leer_archivo(resultado), anterior);
      else
        EXPECT_FALSE(fs::exists(resultado));
    }
  }
}

// El guardado que falla: el nombre del resultado lo ocupa una carpeta (el renombrado no
// puede sustituirla), la carpeta de destino no existe o no se puede escribir en ella.
TEST(ImportacionFallida, GuardadoQueFalla) {
  // One set of components is opened once and shared by the four subcases below; CierreComponentes
  // closes them when the test ends.
  CarpetaTemporal carpeta;
  escuela_pequena().escribir(carpeta.ruta());
  Componentes c;
  CierreComponentes cierre(c);
  prueba::abrir_componentes(c, carpeta.ruta());

  // The origin is read from memory, so the file at origen does not need to exist; only its folder
  // and name decide where the result goes, as ResultadoTamsoorigen.xml beside it.
  const auto importar_con_origen = [&](const fs::path& origen) {
    Sobre d = Sobre::leer_memoria(prueba::origen_xml(), kGruposImportacion, "origen.xml", true);
    Informe informe;
    importar(d, c, origen, informe, prueba::kInstante);
  };

  {
    SCOPED_TRACE("el nombre del resultado es una carpeta");
    CarpetaTemporal destino;
    // The folder holds a file, so it is not empty, and the test can check that the file inside
    // survives the failed save.
    fs::create_directory(destino / "ResultadoTamsoorigen.xml");
    prueba::escribir_archivo(destino / "ResultadoTamsoorigen.xml" / "dentro", "x");
    EXPECT_THROW(importar_con_origen(destino / "origen.xml"), Error);
    EXPECT_EQ(nombres_en(destino.ruta()), std::set<std::string>{"ResultadoTamsoorigen.xml"});
    EXPECT_EQ(prueba::leer_archivo(destino / "ResultadoTamsoorigen.xml" / "dentro"), "x");
  }
  {
    SCOPED_TRACE("la carpeta de destino no existe");
    CarpetaTemporal destino;
    try {
      importar_con_origen(destino / "no-existe" / "origen.xml");
      ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("no-existe"), std::string::npos) << e.what();
    }
    // The missing folder must not be created, and nothing else may be written in its place.
    EXPECT_TRUE(fs::is_empty(destino.ruta()));
  }
  {
    // Ni root escribe bajo algo que no es una carpeta.
    SCOPED_TRACE("la carpeta de destino es un archivo");
    CarpetaTemporal destino;
    prueba::escribir_archivo(destino / "centro", "no soy una carpeta");
    try {
      importar_con_origen(destino / "centro" / "origen.xml");
      ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("centro"), std::string::npos) << e.what();
    }
    EXPECT_EQ(nombres_en(destino.ruta()), std::set<std::string>{"centro"});
    EXPECT_EQ(prueba::leer_archivo(destino / "centro"), "no soy una carpeta");
  }
  {
    // Una carpeta inmutable no admite cambios ni de root.
    SCOPED_TRACE("carpeta de destino en la que no se puede escribir");
    CarpetaTemporal destino;
    prueba::escribir_archivo(destino / "ResultadoTamsoorigen.xml", "anterior");
    {
      // When the folder can be made immutable, that is used; otherwise the owner's write
      // permission is removed, but only when prueba::permisos_cuentan() reports that permissions
      // take effect.
      prueba::CarpetaInmutable inmutable(destino.ruta());
      if (inmutable.disponible()) {
        EXPECT_THROW(importar_con_origen(destino / "origen.xml"), Error);
      } else if (prueba::permisos_cuentan()) {
        fs::permissions(destino.ruta(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(importar_con_origen(destino / "origen.xml"), Error);
        // Full permissions are restored before the checks below, which read the folder, and before
        // CarpetaTemporal removes it.
        fs::permissions(destino.ruta(), fs::perms::owner_all);
      }
    }
    // These checks run even when neither branch could block writes; the earlier result must then
    // be unchanged by the byte, with no temporary file beside it.
    EXPECT_EQ(nombres_en(destino.ruta()), std::set<std::string>{"ResultadoTamsoorigen.xml"});
    EXPECT_EQ(prueba::leer_archivo(destino / "ResultadoTamsoorigen.xml"), "anterior");
  }
}

}  // namespace
}  // namespace tts
