// SPDX-License-Identifier: EUPL-1.2
// La lectura de un resultado en flujo no depende de cómo caigan los trozos en que se lee el
// archivo: lo que recibe la página, y el Error de un archivo cortado, son los mismos con
// trozos de un byte, de unos pocos y del tamaño de siempre, aunque un trozo parta un
// carácter, una referencia, una sección CDATA o una etiqueta.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "comun/error.h"
#include "horarios/lectura.h"
#include "tests/apoyo/apoyo.h"

namespace tts::horarios {
namespace {

// Lo recibido, en una línea por llamada.
class Anotado final : public ReceptorResultado {
 public:
  std::string visto;
  void empieza_profesor() override { visto += "profesor\n"; }
  void entrada(const EntradaLeida& e) override {
    for (std::string_view campo : {e.dia, e.tramo, e.dependencia, e.unidad, e.curso, e.materia, e.horini, e.horfin,
                                   e.actividad})
      visto += std::string(campo) + "|";
    visto += "\n";
  }
  void acaba_profesor(std::string_view x_empleado) override { visto += "clave " + std::string(x_empleado) + "\n"; }
};

// En ISO-8859-1 («é» es el byte E9), con una referencia en un atributo y en un texto, un
// comentario dentro de un dato, una sección CDATA y la clave del profesor tras sus entradas.
const std::string kResultado =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<SERVICIO fecha=\"13/12/2026 &amp; m\xE1s\"><BLOQUE_DATOS><grupo_datos seq=\"HORARIOS_REGULARES\">\n"
    "<grupo_datos><grupo_datos>"
    "<dato nombre_dato=\"N_DIASEMANA\">1</dato><dato nombre_dato=\"X_TRAMO\"> T<!-- uno -->1 </dato>"
    "<dato nombre_dato=\"X_DEPENDENCIA\">B&#48;02</dato><dato nombre_dato=\"X_UNIDAD\">1\xBA" "A</dato>"
    "<dato nombre_dato=\"X_OFERTAMATRIG\">C1</dato>"
    "<dato nombre_dato=\"X_MATERIAOMG\"><![CDATA[F&Q]]>\xE9</dato>"
    "<dato nombre_dato=\"F_INICIO\">x</dato><dato nombre_dato=\"F_FIN\">y</dato>"
    "<dato nombre_dato=\"N_HORINI\">480</dato><dato nombre_dato=\"N_HORFIN\">535</dato>"
    "<dato nombre_dato=\"X_ACTIVIDAD\">1</dato></grupo_datos>\n"
    "<dato nombre_dato=\"X_EMPLEADO\">E\xD1" "E</dato></grupo_datos>\n"
    "</grupo_datos></BLOQUE_DATOS></SERVICIO>\n";

TEST(LecturaDelResultado, LoLeidoNoDependeDeLosTrozos) {
  for (const std::size_t trozo : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                  std::size_t{64 * 1024}}) {
    SCOPED_TRACE("trozos de " + std::to_string(trozo) + " bytes");
    Anotado anotado;
    const CabeceraResultado cabecera = recorrer_resultado_memoria(kResultado, "r.xml", anotado, trozo);
    EXPECT_EQ(cabecera.fecha, "13/12/2026 & más");
    EXPECT_EQ(anotado.visto,
              "profesor\n"
              "1|T1|B002|1ºA|C1|F&Qé|480|535|1|\n"
              "clave EÑE\n");
  }
}

TEST(LecturaDelResultado, ElErrorDeUnArchivoCortadoNoDependeDeLosTrozos) {
  const std::string cortado = kResultado.substr(0, kResultado.find("<dato nombre_dato=\"X_EMPLEADO\">") + 32);
  for (const std::size_t trozo : {std::size_t{1}, std::size_t{5}, std::size_t{64 * 1024}}) {
    SCOPED_TRACE("trozos de " + std::to_string(trozo) + " bytes");
    Anotado anotado;
    const std::string m = prueba::mensaje_de([&] { recorrer_resultado_memoria(cortado, "r.xml", anotado, trozo); });
    EXPECT_EQ(m,
              "El archivo «r.xml» no es un XML válido: acaba antes de cerrar la etiqueta <dato> (abierta en la línea "
              "4): está cortado o incompleto. Vuelva a hacer la importación, o copie de nuevo el resultado si se "
              "cortó al copiarlo.");
  }
}

}  // namespace
}  // namespace tts::horarios
