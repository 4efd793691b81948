// La lectura del sobre en flujo y la escritura en flujo frente a lo que hace el documento
// entero en memoria: los mismos textos, los mismos errores y los mismos bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "comun/error.h"
#include "tests/apoyo/apoyo.h"
#include "xml/documento.h"
#include "xml/escritura.h"
#include "xml/sobre.h"

namespace tts {
namespace {

constexpr std::string_view kPrueba[] = {"PRUEBA"};
constexpr std::array<Campo, 1> kCampos{{{0, "A"}}};
const DefinicionGrupo PRUEBA{"PRUEBA", kCampos};

// Un sobre grande (varios trozos de lectura) con textos que cruzan los límites de los
// trozos: letras de dos y tres bytes, referencias, CDATA, hijos con texto y blancos.
std::string sobre_grande(std::size_t registros) {
  const char* textos[] = {"Matemáticas € ñ", " blancos\t\n ", "A &amp; B &lt;c&gt; &#8364;", "<![CDATA[x < y & z]]>",
                          "Física <b>y <i>Química</i></b>", "", "中文 α"};
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\">\n";
  for (std::size_t i = 0; i < registros; ++i) {
    x += " <grupo_datos seq=\"R_" + std::to_string(i) + "\">";
    for (std::size_t k = 0; k < 3; ++k)
      x += "<dato nombre_dato=\"D" + std::to_string(k) + "\">" + textos[(i + k) % 7] + std::to_string(i) + "</dato>";
    x += "<otro>no</otro></grupo_datos>\n";
  }
  return x + "</grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
}

TEST(Flujo, LaLecturaDaLosTextosDelDocumentoEntero) {
  const std::string xml = sobre_grande(3000);
  ASSERT_GT(xml.size(), 3u * 64 * 1024);
  Documento d;
  d.cargar_memoria(xml, "grande.xml");
  const Sobre s = Sobre::leer_memoria(xml, kPrueba, "grande.xml");
  const auto registros = d.seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"PRUEBA\"]/grupo_datos");
  const Grupo g(s, PRUEBA);
  ASSERT_EQ(g.utilizables().size(), registros.size());
  for (std::size_t i = 0; i < registros.size(); ++i) {
    const auto datos = registros[i].hijos_elemento("dato");
    const Registro& r = g.utilizables()[i];
    ASSERT_EQ(r.cuantos_datos(), datos.size()) << i;
    for (std::size_t k = 0; k < datos.size(); ++k) {
      ASSERT_EQ(r.texto_sin_recortar(static_cast<int>(k)), texto_cp1252(datos[k], false)) << i << " " << k;
      ASSERT_EQ(r.texto(static_cast<int>(k)), texto_cp1252(datos[k])) << i << " " << k;
    }
  }
}

TEST(Flujo, LaLecturaRechazaConElMismoMensajeQueLaCarga) {
  const std::string grande = sobre_grande(3000);
  struct Caso {
    const char* nombre;
    std::string xml;
  };
  const Caso casos[] = {
      {"error tras varios trozos", grande.substr(0, grande.size() - 20) + "</grupo_datos></BLOQUEX></SERVICIO>"},
      {"cortado al final", grande.substr(0, grande.size() - 12)},
      {"texto tras la raíz", grande + "sobra"},
      {"DTD tras un error", "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [<!ENTITY a \"b\">]>\n<SERVICIO>&a;</SERVICIO>"},
      {"atributo repetido", "<SERVICIO a=\"1\" a=\"2\"/>"},
      {"espacio de nombres sin declarar", "<SERVICIO><x:dato>1</x:dato></SERVICIO>"},
      {"sólo un comentario", "<!-- nada -->"},
      {"UTF-8 roto", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SERVICIO>\xC3(</SERVICIO>"},
  };
  for (const auto& c : casos) {
    const std::string cargado = prueba::mensaje_de([&] { Documento().cargar_memoria(c.xml, "origen.xml"); });
    ASSERT_FALSE(cargado.empty()) << c.nombre;
    EXPECT_EQ(prueba::mensaje_de([&] { Sobre::leer_memoria(c.xml, kPrueba, "origen.xml"); }), cargado) << c.nombre;
  }
  // El error de un archivo grande lleva la línea en que está, no la de su trozo.
  EXPECT_THAT(prueba::mensaje_de([&] { Sobre::leer_memoria(casos[0].xml, kPrueba, "origen.xml"); }),
              ::testing::HasSubstr("(línea 4289, columna"));
}

TEST(Flujo, ElSobreGuardaSoloLoPedido) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<!-- a -->\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"OTRO\"><grupo_datos><dato>1</dato>"
      "<dato>2</dato></grupo_datos></grupo_datos><grupo_datos seq=\"PRUEBA\"><dato nombre_dato=\"P\">propio</dato>"
      "</grupo_datos></BLOQUE_DATOS></SERVICIO>";
  Sobre s = Sobre::leer_memoria(xml, kPrueba);
  EXPECT_TRUE(s.tiene_bloque());
  EXPECT_TRUE(s.leido("PRUEBA"));
  EXPECT_FALSE(s.leido("OTRO"));
  EXPECT_THROW(Grupo(s, DefinicionGrupo{"OTRO", kCampos}), Error);
  EXPECT_EQ(s.datos_propios("PRUEBA").size(), 1u);
  EXPECT_EQ(s.datos_propios("PRUEBA")[0].nombre_dato, "P");
  EXPECT_THROW(s.prologo(), Error);  // no se pidió
  EXPECT_FALSE(Sobre::leer_memoria("<SERVICIO><OTRO/></SERVICIO>", kPrueba).tiene_bloque());
  EXPECT_FALSE(Sobre::leer_memoria("<OTRO><BLOQUE_DATOS/></OTRO>", kPrueba).tiene_bloque());
}

// El mismo resultado construido de las dos maneras: en memoria (el origen cargado, su raíz
// quitada y la nueva añadida entera) y en flujo (lo de fuera de la raíz leído en flujo, la
// raíz abierta, sus hijos escritos uno a uno y cerrada).
struct Hijo {
  std::string nombre_dato;
  std::string texto;
};
const Hijo kHijos[] = {{"texto corriente", "Matemáticas"},
                       {"especiales", "A & B <c> \"d\" 'e' ]]>"},
                       {"vacío", ""},
                       {"fuera de Latin-1", "€ α 中 ñ"},
                       {"blancos", "  \t con\nblancos  "}};

// Un grupo suelto con un dato y un elemento vacío.
Nodo construir(Documento& d, const Hijo& h) {
  Nodo grupo = d.crear_elemento("grupo_datos");
  grupo.poner_atributo("seq", "G " + h.nombre_dato);
  Nodo dato = d.crear_elemento("dato");
  dato.poner_atributo("nombre_dato", h.nombre_dato);
  dato.poner_texto(h.texto);
  grupo.anadir_hijo(dato);
  grupo.anadir_hijo(d.crear_elemento("vacio"));
  return grupo;
}

Nodo raiz_nueva(Documento& d) {
  Nodo raiz = d.crear_elemento("SERVICIO");
  raiz.poner_atributo("modulo", "HORARIOS");
  raiz.poner_atributo("fecha", "11/04/2024 18:01:13");
  return raiz;
}

std::string en_memoria(const std::string& origen) {
  Documento d;
  d.cargar_memoria(origen);
  d.quitar_hijo(d.elemento_raiz());
  Nodo raiz = raiz_nueva(d);
  d.anadir_hijo(raiz);
  Nodo bloque = d.crear_elemento("BLOQUE_DATOS");
  raiz.anadir_hijo(bloque);
  for (const auto& h : kHijos) bloque.anadir_hijo(construir(d, h));
  return d.serializar();
}

std::string en_flujo(const std::string& origen, const std::filesystem::path& archivo) {
  Sobre s = Sobre::leer_memoria(origen, {}, "", true);
  EscrituraXml e(archivo, std::move(s.prologo()));
  Documento& d = e.documento();
  e.abrir(raiz_nueva(d));
  e.abrir(d.crear_elemento("BLOQUE_DATOS"));
  for (const auto& h : kHijos) e.escribir(construir(d, h));
  e.terminar();  // cierra BLOQUE_DATOS y SERVICIO
  return prueba::leer_archivo(archivo);
}

TEST(Flujo, LaEscrituraDaLosBytesDelDocumentoEntero) {
  prueba::CarpetaTemporal carpeta;
  const std::string raiz = "<SERVICIO a=\"1\"><BLOQUE_DATOS><x>viejo</x></BLOQUE_DATOS></SERVICIO>";
  struct Caso {
    const char* nombre;
    std::string origen;
  };
  const Caso casos[] = {
      {"UTF-8 con comentarios e instrucciones antes y después de la raíz",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- antes -->\n<?pi datos?>\n" + raiz + "\n<!-- después -->\n<?fin?>"},
      {"sin declaración", raiz},
      {"declaración sin codificación", "<?xml version=\"1.0\"?>" + raiz},
      {"ISO-8859-1 en minúsculas y standalone", "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>" + raiz},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n\n\n" + raiz},
      {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + raiz},
      {"UTF-16 con marca de orden",
       prueba::utf16le_con_bom("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!--c-->" + raiz)},
  };
  for (const auto& c : casos) {
    const std::string esperado = en_memoria(c.origen);
    EXPECT_EQ(en_flujo(c.origen, carpeta / "flujo.xml"), esperado) << c.nombre;
  }
}

TEST(Flujo, LaEscrituraRechazaLoQueNoPuedeEscribir) {
  prueba::CarpetaTemporal carpeta;
  Documento con_raiz;
  con_raiz.cargar_memoria("<SERVICIO/>");
  EXPECT_THROW(EscrituraXml(carpeta / "a.xml", std::move(con_raiz)), Error);
  EXPECT_THAT(prueba::mensaje_de([&] { EscrituraXml(carpeta / "no" / "a.xml", Documento()); }),
              ::testing::AllOf(::testing::HasSubstr("No se puede escribir el archivo «"),
                               ::testing::HasSubstr("(la ruta no existe)")));

  EscrituraXml e(carpeta / "b.xml", Documento());
  Nodo raiz = e.documento().crear_elemento("SERVICIO");
  raiz.anadir_hijo(e.documento().crear_elemento("hijo"));
  EXPECT_THROW(e.abrir(raiz), Error);  // ya tiene contenido
  EXPECT_THROW(e.cerrar(), Error);     // nada abierto
  EXPECT_THROW(e.escribir(Nodo()), Error);
  e.escribir(raiz);
  e.terminar();
  EXPECT_EQ(prueba::leer_archivo(carpeta / "b.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><hijo></hijo></SERVICIO>\n");
}

}  // namespace
}  // namespace tts
