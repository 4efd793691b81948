// SPDX-License-Identifier: EUPL-1.2
// Un resultado elegido como origen de una importación se rechaza, como lo rechaza la
// exportación: se reconoce por su contenido (el grupo HORARIOS_REGULARES), se llame como se
// llame; la orden sale con 1 y su frase, y no se escribe nada: ni un resultado con el prefijo
// dos veces, ni las tablas, ni la preparación que dejara una exportación interrumpida.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::comillas;

prueba::Salida transtamso(const std::string& argumentos) {
  return prueba::ejecutar(comillas(TTS_TRANSTAMSO) + " " + argumentos);
}

std::string rechazo(const fs::path& archivo) {
  return "El archivo «" + archivo.string() +
         "» es el resultado de una importación (tiene el grupo HORARIOS_REGULARES), no el archivo que exportó la "
         "administración. Elija el archivo XML de la administración, el mismo que se exportó a las tablas; no se ha "
         "escrito ningún resultado.\n";
}

TEST(ResultadoComoOrigen, SeRechazaSinEscribirNada) {
  prueba::CarpetaTemporal tmp;
  const fs::path trabajo = tmp / "QTEMP";
  const fs::path centro = tmp / "centro.xml";
  fs::create_directory(trabajo);
  fs::copy_file(prueba::fixture("mensajes/centro-pequeno.xml"), centro);
  fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), tmp / "SOLUC-ejemplo.DBF");
  const std::string en_trabajo = " --carpeta " + comillas(trabajo.string());
  ASSERT_EQ(transtamso("exportar " + comillas(centro.string()) + en_trabajo).codigo, 0);
  // Una SOLUC cualquiera con los seis campos: la del centro de ejemplo.
  fs::copy_file(tmp / "SOLUC-ejemplo.DBF", trabajo / "SOLUC.DBF");
  ASSERT_EQ(transtamso("importar " + comillas(centro.string()) + en_trabajo).codigo, 0);
  ASSERT_TRUE(fs::exists(tmp / "ResultadoTamsocentro.xml"));

  fs::copy_file(prueba::fixture("real/resultado-real.xml"), tmp / "horario-2023.xml");
  prueba::escribir_archivo(tmp / "centro-copia.xml",
                           "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                           "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"HORARIOS\" fecha=\"01/09/2023 10:00:00\">"
                           "<BLOQUE_DATOS><grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">2023</dato>"
                           "</grupo_datos><grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"0\"/></BLOQUE_DATOS>"
                           "</SERVICIO>\n");
  const char* const resultados[] = {
      "ResultadoTamsocentro.xml",  // el de esta utilidad, con su nombre
      "horario-2023.xml",          // el de otro programa de horarios, con otro nombre
      "centro-copia.xml",          // uno sin profesores, con el nombre de un archivo de la administración
  };
  // La carpeta de trabajo con sus tablas, sin ninguna, y con la preparación a medias que deja
  // una exportación interrumpida (que una importación aceptada borraría).
  const prueba::Arbol con_tablas = prueba::arbol(trabajo);
  prueba::Arbol a_medias = con_tablas;
  a_medias[".transtamso-preparacion"] = std::string(prueba::kCarpeta);
  const std::pair<const char*, prueba::Arbol> carpetas[] = {
      {"con las tablas", con_tablas}, {"vacía", {}}, {"con una preparación a medias", a_medias}};

  for (const auto& [como, arbol] : carpetas) {
    for (const char* nombre : resultados) {
      SCOPED_TRACE(std::string(nombre) + ", carpeta de trabajo " + como);
      prueba::restaurar(trabajo, arbol);
      const prueba::Arbol antes = prueba::arbol(tmp.ruta());
      const auto s = transtamso("importar " + comillas((tmp / nombre).string()) + en_trabajo);
      EXPECT_EQ(s.codigo, 1);
      EXPECT_EQ(s.errores, rechazo(tmp / nombre));
      EXPECT_EQ(s.texto, "");
      EXPECT_EQ(prueba::arbol(tmp.ruta()), antes);
    }
  }
  // El archivo de la administración, en la misma carpeta, sí se importa.
  prueba::restaurar(trabajo, con_tablas);
  const auto s = transtamso("importar " + comillas(centro.string()) + en_trabajo);
  EXPECT_EQ(s.codigo, 0) << s.errores;
}

}  // namespace
}  // namespace tts
