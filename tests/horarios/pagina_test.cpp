// SPDX-License-Identifier: EUPL-1.2
// La página de horarios leída por un analizador de HTML: el centro real, con cada una de sus
// entradas en su celda de las tres vistas y nada que revisar salvo los profesores sin
// entradas; y un centro pequeño con un caso de cada cosa que la página pide revisar, con la
// lista que debe dar. Las pruebas con html5lib (Python) son las del centro real y la de la
// página válida; la lista del centro pequeño se lee con el analizador de HTML de libxml2,
// también en Windows.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comun/texto.h"
#include "horarios/horarios.h"
#include "tests/apoyo/apoyo.h"
#include "tests/horarios/centro_raro.h"

namespace tts::horarios {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::comillas;

// Un programa de Python que usa tests/horarios/pagina_leida.py.
prueba::Salida con_pagina_leida(const std::string& programa, const std::string& argumentos) {
  const std::string cabeza = "import sys\nsys.path.insert(0, " + prueba::comillas(prueba::fuente("tests/horarios").string()) +
                             ")\nimport pagina_leida\n";
  return prueba::python(cabeza + programa + "\nprint('bien')\n", argumentos);
}

struct LiberaDocumento {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// La página leída con el analizador de HTML de libxml2: los textos de un elemento por su id.
class PaginaHtml {
 public:
  explicit PaginaHtml(const fs::path& ruta) : bytes_(prueba::leer_archivo(ruta)) {
    doc_.reset(htmlReadMemory(bytes_.data(), static_cast<int>(bytes_.size()), nullptr, "UTF-8",
                              HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  }
  bool leida() const { return doc_ != nullptr; }

  // El texto de cada elemento `etiqueta` dentro del elemento de ese id, en orden.
  std::vector<std::string> textos(const std::string& id, const char* etiqueta) const {
    std::vector<std::string> t;
    if (const xmlNode* e = por_id(xmlDocGetRootElement(doc_.get()), id)) recoger(e, etiqueta, t);
    return t;
  }
  bool existe(const std::string& id) const { return por_id(xmlDocGetRootElement(doc_.get()), id) != nullptr; }

 private:
  static std::string texto(const xmlNode* n) {
    std::unique_ptr<xmlChar, decltype(xmlFree)> t(xmlNodeGetContent(n), xmlFree);
    return t ? reinterpret_cast<const char*>(t.get()) : "";
  }
  static const xmlNode* por_id(const xmlNode* n, const std::string& id) {
    for (; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      std::unique_ptr<xmlChar, decltype(xmlFree)> valor(xmlGetProp(n, reinterpret_cast<const xmlChar*>("id")), xmlFree);
      if (valor && id == reinterpret_cast<const char*>(valor.get())) return n;
      if (const xmlNode* dentro = por_id(n->children, id)) return dentro;
    }
    return nullptr;
  }
  static void recoger(const xmlNode* n, const char* etiqueta, std::vector<std::string>& t) {
    for (const xmlNode* h = n->children; h != nullptr; h = h->next) {
      if (h->type != XML_ELEMENT_NODE) continue;
      if (std::strcmp(reinterpret_cast<const char*>(h->name), etiqueta) == 0) {
        t.push_back(texto(h));
      } else {
        recoger(h, etiqueta, t);
      }
    }
  }

  std::string bytes_;
  std::unique_ptr<xmlDoc, LiberaDocumento> doc_;
};

TEST(PaginaReal, CadaEntradaEnSuCeldaDeCadaVistaYNadaMasQueRevisarQueLosProfesoresSinEntradas) {
  if (!prueba::en_posix()) GTEST_SKIP() << "html5lib sólo está en Linux; los bytes de Windows los compara mismos-bytes";
  CarpetaTemporal tmp;
  const fs::path resultado = tmp / "resultado-real.xml";
  const fs::path origen = tmp / "exportacion-real.xml";
  fs::copy_file(prueba::fixture("real/resultado-real.xml"), resultado);
  fs::copy_file(prueba::fixture("real/exportacion-real.xml"), origen);
  const fs::path pagina = tmp / "horarios.html";

  const ResumenPagina r = escribir_pagina_horarios(resultado, origen, pagina);
  EXPECT_EQ(r.pagina, pagina);
  EXPECT_EQ(r.entradas, 1775u);
  EXPECT_EQ(r.profesores, 68u);
  EXPECT_EQ(r.choques, 0u);
  EXPECT_EQ(r.desconocidas, 0u);
  EXPECT_EQ(r.fuera, 0u);
  EXPECT_EQ(r.sin_entradas, 31u);  // 99 empleados, 68 con horario
  EXPECT_EQ(r.compartidas, 344u);
  // Los dos archivos leídos, intactos; al lado, sólo la página.
  EXPECT_EQ(prueba::leer_archivo(resultado), prueba::leer_archivo(prueba::fixture("real/resultado-real.xml")));
  EXPECT_EQ(prueba::leer_archivo(origen), prueba::leer_archivo(prueba::fixture("real/exportacion-real.xml")));
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.ruta()), fs::directory_iterator()), 3);

  const auto s = con_pagina_leida(R"(
p = pagina_leida.Pagina(sys.argv[1])
assert pagina_leida.comparar(p, sys.argv[2], sys.argv[3]) == 1775
assert p.revisar['choques'] == [] and p.revisar['desconocidas'] == [] and p.revisar['fuera'] == [], p.revisar
assert len(p.revisar['sin-entradas']) == 31 and 'Romero Valverde, Darío' not in p.revisar['sin-entradas']
assert p.cuentas_revisar['choques'] == 'Profesores en dos dependencias a la vez: 0'
assert any(n.startswith('344 veces un profesor tiene varias unidades o materias en una sola dependencia') for n in p.notas), p.notas
# Un profesor conocido: sus 39 entradas, y la primera en el miércoles del tramo 4 con cuatro unidades.
tipos = [r.tipo for r in p.rejillas.values()]
assert tipos.count('Profesor') == 68 and tipos.count('Unidad') == 34 and tipos.count('Dependencia') == 44, tipos
assert p.indice['Profesores: 68'][0] == 'Alonso Bermúdez, José Luis'
)",
                                    comillas(pagina.string()) + " " + comillas(resultado.string()) + " " +
                                        comillas(origen.string()));
  EXPECT_EQ(s.codigo, 0) << s.texto << s.errores;
  EXPECT_EQ(s.texto, "bien\n") << s.errores;
}

TEST(CentroRaro, LaListaDeLoQueRevisarNombraCadaCasoYEnlazaSuRejilla) {
  CentroRaro c;
  const ResumenPagina r = escribir_pagina_horarios(c.resultado, c.origen, c.pagina);
  EXPECT_EQ(r.entradas, 14u);
  EXPECT_EQ(r.compartidas, 1u);

  const PaginaHtml p(c.pagina);
  ASSERT_TRUE(p.leida());
  const std::vector<std::string> choques = {
      "García López, Ana: martes, Primera (08:00–08:55), en Aula 1 y Aula 2"};
  // Por clase (profesor, materia, actividad, unidad, dependencia, tramo) y clave; una clave
  // que el origen no conoce sale como clave, y el resto, por su nombre.
  const std::vector<std::string> desconocidas = {
      "Profesor «555»: 1 entrada.",
      "Entradas de docencia sin materia: 1, en el horario de García López, Ana.",
      "Materia «999»: 1 entrada, en el horario de García López, Ana.",
      "Actividad «77»: 1 entrada, en el horario de Gómez Lara, Andrés.",
      "Unidad «7999»: 1 entrada, en el horario de Gómez Lara, Andrés.",
      "Dependencia «Sótano»: 1 entrada, en el horario de Gómez Lara, Andrés.",
      "Tramo «T9»: 1 entrada, en el horario de Gómez Lara, Andrés.",
  };
  const std::vector<std::string> fuera = {
      "García López, Ana: día «9», Tercera (10:00–10:55): Matemáticas, 1A, Aula 1",
      "Gómez Lara, Andrés: jueves, sin tramo (horas 08:00–08:55): Matemáticas, 1A, Aula 1",
      "Gómez Lara, Andrés: viernes, Primera (08:00–08:55), con las horas 08:10–09:05, que no son las del tramo: "
      "Matemáticas, 1B, Aula 2",
  };
  // Eva no está en el resultado; Luis está sin entradas; Pilar no está.
  const std::vector<std::string> sin_entradas = {"Núñez Ortiz, Pilar", "Ruiz Sanz, Eva", "Zamora Gil, Luis"};
  EXPECT_EQ(p.textos("choques", "li"), choques);
  EXPECT_EQ(p.textos("desconocidas", "li"), desconocidas);
  EXPECT_EQ(p.textos("fuera", "li"), fuera);
  EXPECT_EQ(p.textos("sin-entradas", "li"), sin_entradas);
  EXPECT_EQ(p.textos("choques", "h3"), std::vector<std::string>{"Profesores en dos dependencias a la vez: 1"});
  EXPECT_EQ(p.textos("desconocidas", "h3"), std::vector<std::string>{"Claves que el origen no conoce: 7"});
  EXPECT_EQ(p.textos("fuera", "h3"), std::vector<std::string>{"Entradas fuera de los días o los tramos del origen: 3"});
  EXPECT_EQ(p.textos("sin-entradas", "h3"), std::vector<std::string>{"Profesores del origen sin entradas: 3"});
  EXPECT_EQ(p.textos("revisar", "p").back(),
            "1 vez un profesor tiene varias unidades o materias en una sola dependencia a la vez: son clases "
            "compartidas, no choques.");
  // Las rejillas, en orden de nombre: «555» (sin nombre), García, Gómez, Zamora; unidades y
  // dependencias que el origen no conoce también tienen la suya.
  EXPECT_EQ(p.textos("indice", "a"),
            (std::vector<std::string>{"«555»", "García López, Ana", "Gómez Lara, Andrés", "Zamora Gil, Luis", "1A", "1B",
                                      "«7999»", "Aula 1", "Aula 2", "Laboratorio", "«Sótano»"}));
  EXPECT_EQ(p.textos("p2", "h2"), std::vector<std::string>{"Profesor: García López, Ana"});
  EXPECT_EQ(p.textos("u3", "h2"), std::vector<std::string>{"Unidad: 7999"});
  EXPECT_EQ(p.textos("d4", "h2"), std::vector<std::string>{"Dependencia: Sótano"});
  // Lo que no cabe en la rejilla va debajo de ella.
  EXPECT_EQ(p.textos("p3", "li"),
            (std::vector<std::string>{"miércoles, tramo «T9» (horas 10:00–10:55): Matemáticas, 1A, Aula 1",
                                      "jueves, sin tramo (horas 08:00–08:55): Matemáticas, 1A, Aula 1"}));
}

// El mismo resultado da la misma página, byte a byte, como lo escribió la importación
// (windows-1252, con letras de un byte), vuelto a guardar en UTF-8 por un editor sin cambiar
// su declaración, o guardado en UTF-8 con su declaración; también cuando lo que no es ASCII
// llega tras mucho ASCII (un comentario largo al principio), y sin nada que no sea ASCII.
TEST(CentroRaro, CadaCodificacionDelResultadoDaLaMismaPagina) {
  CentroRaro c;
  escribir_pagina_horarios(c.resultado, c.origen, c.pagina);
  const std::string esperada = prueba::leer_archivo(c.pagina);
  const std::string original = prueba::leer_archivo(c.resultado);
  ASSERT_NE(original.find("S\xF3tano"), std::string::npos) << "el resultado de prueba lleva una letra de un byte";
  const std::string utf8 = cp1252_a_utf8(original);
  const auto con_declaracion = [](std::string texto, const std::string& codificacion) {
    const auto desde = texto.find("encoding=\"") + 10;
    texto.replace(desde, texto.find('"', desde) - desde, codificacion);
    return texto;
  };
  const auto con_relleno = [](std::string texto) {
    return texto.insert(texto.find("?>") + 2, "\n<!--" + std::string(300000, '.') + "-->");
  };
  std::string ascii = original;
  for (std::size_t p = ascii.find("S\xF3tano"); p != std::string::npos; p = ascii.find("S\xF3tano")) ascii.replace(p, 6, "Sotano");
  const struct {
    const char* nombre;
    std::string bytes;
    bool igual;  // si da la misma página que el original
  } casos[] = {
      {"windows-1252", original, true},
      {"vuelto a guardar en UTF-8", utf8, true},
      {"UTF-8 con su declaración", con_declaracion(utf8, "UTF-8"), true},
      {"windows-1252 tras mucho ASCII", con_relleno(original), true},
      {"vuelto a guardar en UTF-8 tras mucho ASCII", con_relleno(utf8), true},
      {"sólo ASCII", con_relleno(ascii), false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal otra;
    const fs::path resultado = otra / "raros-resultado.xml", pagina = otra / "raros.html";
    prueba::escribir_archivo(resultado, caso.bytes);
    escribir_pagina_horarios(resultado, c.origen, pagina);
    const std::string leida = prueba::leer_archivo(pagina);
    if (caso.igual) {
      EXPECT_TRUE(leida == esperada);
    } else {
      EXPECT_EQ(leida.find("Sótano"), std::string::npos);
      EXPECT_NE(leida.find(">Sotano<"), std::string::npos);
    }
  }
}

TEST(CentroRaro, CadaCeldaDeUnProfesorConSusBloquesYLaPaginaEsHtmlValido) {
  if (!prueba::en_posix()) GTEST_SKIP() << "html5lib sólo está en Linux";
  CentroRaro c;
  escribir_pagina_horarios(c.resultado, c.origen, c.pagina);
  const auto s = con_pagina_leida(R"(
p = pagina_leida.Pagina(sys.argv[1])
# Las 11 entradas con día y tramo del origen, cada una en su celda de las tres vistas.
assert pagina_leida.comparar(p, sys.argv[2], sys.argv[3]) == 11
B = pagina_leida.Bloque
ana = p.rejillas['p2']
assert ana.dias == ['Lunes', 'Martes', 'Miércoles', 'Jueves', 'Viernes'], ana.dias
primera, segunda, tercera = ('Primera', '08:00–08:55'), ('Segunda', '09:00–09:55'), ('Tercera', '10:00–10:55')
# Las filas por hora de inicio, aunque el origen traiga antes la segunda.
assert [k[0] for k in ana.celdas if k[1] == 'Lunes'] == [primera, segunda, tercera]
celdas = {k: v for k, v in ana.celdas.items() if v}
assert celdas == {
    (primera, 'Lunes'): [B('Matemáticas', ['1A', '1B'], 'Aula 1', 'c')],
    (primera, 'Martes'): [B('Lengua & Literatura <1>', ['1B'], 'Aula 2', 'c'), B('Matemáticas', ['1A'], 'Aula 1', 'c')],
    (segunda, 'Miércoles'): [B('999', ['1A'], 'Aula 1', 'c')],
    (segunda, 'Jueves'): [B('Docencia (sin materia)', ['1A'], 'Aula 1', 'c a')],
}, celdas
assert ana.clases[(primera, 'Martes')] == 'choque' and ana.clases[(primera, 'Lunes')] is None
andres = p.rejillas['p3']
assert {k: v for k, v in andres.celdas.items() if v} == {
    (segunda, 'Lunes'): [B('Guardia', [], None, 'c a')],
    (tercera, 'Lunes'): [B('77', [], None, 'c a')],
    (segunda, 'Martes'): [B('Matemáticas', ['7999'], 'Sótano', 'c')],
    (primera, 'Viernes'): [B('Matemáticas', ['1B'], 'Aula 2', 'c')],
}, andres.celdas
# La unidad 1A: quién, qué y dónde.
u = p.rejillas['u1']
assert u.nombre == '1A'
assert u.celdas[(primera, 'Lunes')] == [B('Matemáticas', ['García López, Ana'], 'Aula 1', 'c'),
                                        B('Matemáticas', ['555'], 'Laboratorio', 'c')], u.celdas[(primera, 'Lunes')]
assert u.fuera == ['día «9», Tercera (10:00–10:55): Matemáticas, 1A, Aula 1, García López, Ana',
                   'miércoles, tramo «T9» (horas 10:00–10:55): Matemáticas, 1A, Aula 1, Gómez Lara, Andrés',
                   'jueves, sin tramo (horas 08:00–08:55): Matemáticas, 1A, Aula 1, Gómez Lara, Andrés'], u.fuera
)",
                                    comillas(c.pagina.string()) + " " + comillas(c.resultado.string()) + " " +
                                        comillas(c.origen.string()));
  EXPECT_EQ(s.codigo, 0) << s.texto << s.errores;
}

}  // namespace
}  // namespace tts::horarios
