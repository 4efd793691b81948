// SPDX-License-Identifier: EUPL-1.2
// Lo que en Windows es distinto: otro programa de Windows que tiene abierta una tabla o el
// resultado (sin compartir, o con la región de dBase bloqueada con LockFileEx), y las rutas
// con acentos y blancos que llegan a transtamso.exe por la línea de órdenes en UTF-16.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "comun/rutas.h"
#include "tables/tabla.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/retenedor_windows.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::comillas;
using prueba::Retenedor;
using prueba::Salida;

Salida transtamso(const std::string& orden, const fs::path& origen, const fs::path& carpeta) {
  return prueba::ejecutar(comillas(TTS_TRANSTAMSO) + " " + orden + " " + comillas(texto_ruta(origen)) +
                          " --carpeta " + comillas(texto_ruta(carpeta)));
}

// Todos los archivos de una carpeta y sus subcarpetas con su contenido.
std::map<std::string, std::string> contenido(const fs::path& carpeta) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(carpeta))
    r[texto_ruta(fs::relative(e.path(), carpeta))] = e.is_regular_file() ? prueba::leer_archivo(e.path()) : "<carpeta>";
  return r;
}

// Un centro exportado e importado una vez, con su solución.
struct Centro {
  CarpetaTemporal tmp;
  fs::path origen = tmp / "centro.xml";
  fs::path trabajo = tmp / "QTEMP";
  fs::path resultado = tmp / "ResultadoTamsocentro.xml";

  Centro() {
    fs::create_directory(trabajo);
    fs::copy_file(prueba::fuente("examples/centro-ejemplo.xml"), origen);
    const Salida e = transtamso("exportar", origen, trabajo);
    EXPECT_EQ(e.codigo, 0) << e.texto << e.errores;
    fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), trabajo / "SOLUC.DBF");
    const Salida i = transtamso("importar", origen, trabajo);
    EXPECT_EQ(i.codigo, 0) << i.texto << i.errores;
  }
};

TEST(OtroProgramaDeWindows, UnaTablaAbiertaFrenaLaExportacionSinCambiarNada) {
  Centro c;
  struct Caso {
    const char* modo;  // cómo la tiene el otro programa (ver retener)
    const char* archivo;
  };
  const Caso casos[] = {
      {"abierto", "ASIGT.DBF"},        // abierta sin compartir, sin bloqueo
      {"region", "GRUPOST.DBF"},       // compartida, con la región bloqueada con LockFileEx
      {"w", "ASIGNOMT.DBF"},           // como un programa dBase en exclusiva
      {"r", "PROFT.DBF"},              // como un programa dBase que sólo lee
      {"abierto", "DIASHORAST2.MDX"},  // el índice también cuenta
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.modo) + " " + caso.archivo);
    const auto antes = contenido(c.tmp.ruta());
    {
      Retenedor otro(c.trabajo / caso.archivo, caso.modo);
      const Salida s = transtamso("exportar", c.origen, c.trabajo);
      EXPECT_EQ(s.codigo, 1) << s.texto << s.errores;
      EXPECT_NE(s.errores.find(caso.archivo), std::string::npos) << s.errores;
      EXPECT_NE(s.errores.find("está en uso por otro programa"), std::string::npos) << s.errores;
    }
    EXPECT_EQ(contenido(c.tmp.ruta()), antes);
  }
  // Suelto el archivo, la exportación puede con todo.
  EXPECT_EQ(transtamso("exportar", c.origen, c.trabajo).codigo, 0);
}

TEST(OtroProgramaDeWindows, UnResultadoAbiertoNoSeSustituyeAMedias) {
  Centro c;
  prueba::escribir_archivo(c.resultado, "el resultado anterior");
  const auto antes = contenido(c.tmp.ruta());
  {
    Retenedor otro(c.resultado, "abierto");
    const Salida s = transtamso("importar", c.origen, c.trabajo);
    EXPECT_EQ(s.codigo, 1) << s.texto << s.errores;
    EXPECT_NE(s.errores.find(texto_ruta(c.resultado)), std::string::npos) << s.errores;
    EXPECT_NE(s.errores.find("otro programa lo tiene abierto"), std::string::npos) << s.errores;
  }
  // Ni a medias ni temporales sueltos: todo como estaba.
  EXPECT_EQ(contenido(c.tmp.ruta()), antes);
  EXPECT_EQ(transtamso("importar", c.origen, c.trabajo).codigo, 0);
  EXPECT_NE(prueba::leer_archivo(c.resultado), "el resultado anterior");
}

// Un programa dBase que comparte el archivo y bloquea la región con LockFileEx: nuestras
// aperturas compartidas lo ven, y él ve las nuestras. Las exclusivas no comparten el archivo
// con nadie.
TEST(OtroProgramaDeWindows, LaRegionDeDBaseSeRespetaEnLosDosSentidos) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "AULAT.DBF";
  Tabla::crear(ruta, std::vector<DefinicionCampo>{DefinicionCampo::caracter("COD", 4)});
  const std::string en_uso = "La tabla AULAT.DBF de la carpeta «" + texto_ruta(ruta.parent_path()) +
                             "» está en uso por otro programa: cierre el programa que la tiene abierta (el programa de "
                             "horarios, por ejemplo) y vuelva a intentarlo.";
  {
    Retenedor otro(ruta, "region");
    EXPECT_EQ(prueba::mensaje_de([&] { Tabla::abrir(ruta, Modo::compartido); }), en_uso);
    EXPECT_EQ(prueba::mensaje_de([&] { Tabla::abrir(ruta, Modo::exclusivo); }), en_uso);
  }
  {
    Retenedor otro(ruta, "r");  // otro lector compartido no estorba
    EXPECT_EQ(prueba::mensaje_de([&] { Tabla::abrir(ruta, Modo::compartido); }), "");
  }
  {
    Tabla nuestra = Tabla::abrir(ruta, Modo::compartido);
    EXPECT_FALSE(prueba::otro_puede_retener(ruta, "region"));
    EXPECT_TRUE(prueba::otro_puede_retener(ruta, "r"));
  }
  {
    Tabla nuestra = Tabla::abrir(ruta, Modo::exclusivo);
    EXPECT_FALSE(prueba::otro_puede_retener(ruta, "r"));
  }
  EXPECT_TRUE(prueba::otro_puede_retener(ruta, "region"));
}

TEST(Rutas, AcentosYBlancosEnElArchivoYEnLaCarpeta) {
  CarpetaTemporal tmp;
  const fs::path documentos = tmp.ruta() / ruta_de_texto("José") / ruta_de_texto("Mis documentos");
  const fs::path origen = documentos / ruta_de_texto("exportación 2024.xml");
  const fs::path trabajo = tmp.ruta() / ruta_de_texto("Carpeta de trabajo ñandú");
  fs::create_directories(documentos);
  fs::create_directory(trabajo);
  fs::copy_file(prueba::fuente("examples/centro-ejemplo.xml"), origen);

  Salida s = transtamso("exportar", origen, trabajo);
  ASSERT_EQ(s.codigo, 0) << s.texto << s.errores;
  EXPECT_NE(s.texto.find("Proceso finalizado"), std::string::npos) << s.texto;
  // La salida redirigida es UTF-8, con la carpeta tal cual.
  EXPECT_NE(s.texto.find(texto_ruta(trabajo)), std::string::npos) << s.texto;
  EXPECT_TRUE(fs::exists(trabajo / "ASIGNOMT.DBF"));
  EXPECT_TRUE(fs::exists(trabajo / "DIASHORAST2.MDX"));

  fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), trabajo / "SOLUC.DBF");
  s = transtamso("importar", origen, trabajo);
  ASSERT_EQ(s.codigo, 0) << s.texto << s.errores;
  EXPECT_TRUE(fs::exists(documentos / ruta_de_texto("ResultadoTamsoexportación 2024.xml")));

  // Un archivo con acentos que no existe: "No existe archivo", sin tocar nada.
  s = transtamso("exportar", documentos / ruta_de_texto("año que no está.xml"), trabajo);
  EXPECT_EQ(s.codigo, 3) << s.texto << s.errores;
}

}  // namespace
}  // namespace tts
