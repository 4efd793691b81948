// SPDX-License-Identifier: EUPL-1.2
// SOLUC la escribe otro programa: aquí la escribe un escritor dBase independiente
// (python3-dbf), con DIA y HORA numéricos, campos que la importación no lee, un registro
// borrado y texto Windows-1252; o se escribe aquí byte a byte, con los campos de caracteres
// rellenos de ceros en lugar de blancos. Las demás tablas son las nuestras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apoyo/apoyo.h"
#include "tests/import/apoyo_importacion.h"

namespace tts {
namespace {

using prueba::CarpetaTemporal;

constexpr const char* kEscritor = R"(
import sys, os, dbf
ruta = os.path.join(sys.argv[1], 'SOLUC.DBF')
t = dbf.Table(ruta, 'SESION N(5,0); PROF C(4); DIA N(1,0); HORA N(2,0); ASIG C(4); CODGRUPO C(4); '
                    'AULA C(8); NOTA C(20)', dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
filas = [
    (1, 'AB', 1, 1, 'MAT', '1A', 'Aula 1', 'primera'),
    (2, 'AB', 1, 12, 'MAT', '1A', 'Laborat', 'borrada'),
    (3, 'AB', 0, 3, 'MAT', '1A', '', 'sin dia'),
    (4, 'AB', 2, 10, 'GUA', '1A', 'Sal\u00f3n', 'dos cifras'),
    (5, 'CD', 1, 1, 'MAT', '1A', '', 'otro profesor'),
]
for f in filas:
    t.append(f)
dbf.delete(t[1])
t.close()
)";

TEST(SolucExterna, EscritaPorOtroEscritorDbase) {
  CarpetaTemporal carpeta;
  prueba::Escuela e;
  e.proft = {{"AB", "1001", "01/09/1996"}};
  e.asigt = {{"MAT", "1A", "M1", "C1"}};
  e.asignomt = {{"MAT", ""}, {"GUA", "T77"}};
  e.diashorast = {{"11", "1", "T1", "08:00", "08:55"}, {"112", "1", "T12", "14:05", "15:00"},
                  {"210", "2", "T210", "10:00", "10:55"}};
  e.grupost = {{"1A", "U1"}};
  e.escribir(carpeta.ruta());
  std::filesystem::remove(carpeta / "SOLUC.DBF");
  const auto escrito = prueba::python(kEscritor, prueba::comillas(carpeta.ruta().string()));
  ASSERT_EQ(escrito.codigo, 0) << escrito.errores;

  Informe informe;
  const auto r = prueba::importar_en(carpeta.ruta(), prueba::origen_xml(), informe);
  const auto leido = prueba::leer_resultado(r.archivo);
  ASSERT_EQ(leido.profesores.size(), 1u);
  const auto& ab = leido.profesores[0];
  EXPECT_EQ(ab.registros, "3");  // el borrado no cuenta; el de día 0 sí
  ASSERT_EQ(ab.entradas.size(), 2u);
  EXPECT_EQ(ab.entradas[0].valores,
            (std::vector<std::string>{"1", "T1", "Aula 1", "U1", "C1", "M1", "01/09/2023", "31/08/2024", "480", "535", "1"}));
  EXPECT_EQ(ab.entradas[1].valores, (std::vector<std::string>{"2", "T210", "Salón", "U1", "", "", "01/09/2023",
                                                              "31/08/2024", "600", "655", "T77"}));
  EXPECT_NE(informe.texto().find("'CD'"), std::string::npos) << informe.texto();
}

// Una SOLUC dBase III escrita byte a byte: PROF C4, DIA N2, HORA N2, ASIG C4, CODGRUPO C4,
// AULA C8, con los campos de caracteres rellenos con el byte dado.
std::string soluc_a_mano(const std::vector<prueba::FilaSoluc>& filas, char relleno) {
  struct Campo {
    const char* nombre;
    char tipo;
    std::size_t largo;
  };
  const Campo campos[] = {{"PROF", 'C', 4}, {"DIA", 'N', 2},      {"HORA", 'N', 2},
                          {"ASIG", 'C', 4}, {"CODGRUPO", 'C', 4}, {"AULA", 'C', 8}};
  const std::size_t cabecera = 32 + 32 * std::size(campos) + 1, registro = 1 + 4 + 2 + 2 + 4 + 4 + 8;
  std::string b(32, '\0');
  b[0] = 0x03;
  b[4] = static_cast<char>(filas.size());
  b[8] = static_cast<char>(cabecera);
  b[10] = static_cast<char>(registro);
  for (const Campo& c : campos) {
    std::string d(32, '\0');
    d.replace(0, std::string(c.nombre).size(), c.nombre);
    d[11] = c.tipo;
    d[16] = static_cast<char>(c.largo);
    b += d;
  }
  b += '\x0D';
  for (const auto& f : filas) {
    const std::string valores[] = {f.prof, f.dia, f.hora, f.asig, f.codgrupo, f.aula};
    b += ' ';
    for (std::size_t i = 0; i < std::size(campos); ++i) {
      const std::string& v = valores[i];
      if (campos[i].tipo == 'N')
        b += std::string(campos[i].largo - v.size(), ' ') + v;
      else
        b += v + std::string(campos[i].largo - v.size(), relleno);
    }
  }
  return b + '\x1A';
}

// Otros programas rellenan los campos de caracteres con ceros: PROF, ASIG, CODGRUPO y AULA
// se leen igual que rellenos de blancos, y el resultado es el mismo byte a byte.
TEST(SolucExterna, RellenaDeCerosSeLeeComoRellenaDeBlancos) {
  prueba::Escuela e;
  e.proft = {{"AB", "1001", "01/09/1996"}, {"CD", "1002", "01/09/2001"}};
  e.asigt = {{"MAT", "1A", "M1", "C1"}};
  e.asignomt = {{"MAT", ""}, {"GUA", "T77"}};
  e.diashorast = {{"11", "1", "T1", "08:00", "08:55"}, {"210", "2", "T210", "10:00", "10:55"}};
  e.grupost = {{"1A", "U1", "C1"}};
  const std::vector<prueba::FilaSoluc> filas = {
      {"AB", "1", "1", "MAT", "1A", "Aula 1"}, {"CD", "2", "10", "GUA", "", ""}, {"AB", "2", "10", "GUA", "1A", "LAB"}};
  std::string resultados[2];
  for (const char relleno : {' ', '\0'}) {
    CarpetaTemporal carpeta;
    e.escribir(carpeta.ruta());
    prueba::escribir_archivo(carpeta / "SOLUC.DBF", soluc_a_mano(filas, relleno));
    Informe informe;
    const auto r = prueba::importar_en(carpeta.ruta(), prueba::origen_xml(), informe);
    const auto leido = prueba::leer_resultado(r.archivo);
    ASSERT_EQ(leido.profesores.size(), 2u) << int{relleno};
    ASSERT_EQ(leido.profesores[0].entradas.size(), 2u) << int{relleno};
    EXPECT_EQ(leido.profesores[0].entradas[0].valores,
              (std::vector<std::string>{"1", "T1", "Aula 1", "U1", "C1", "M1", "01/09/2023", "31/08/2024", "480", "535",
                                        "1"}))
        << int{relleno};
    ASSERT_EQ(leido.profesores[1].entradas.size(), 1u) << int{relleno};
    EXPECT_EQ(leido.profesores[1].entradas[0].valores,
              (std::vector<std::string>{"2", "T210", "", "", "", "", "01/09/2023", "31/08/2024", "600", "655", "T77"}))
        << int{relleno};
    resultados[relleno == ' ' ? 0 : 1] = prueba::leer_archivo(r.archivo);
  }
  EXPECT_EQ(resultados[1], resultados[0]);
}

}  // namespace
}  // namespace tts
