// SPDX-License-Identifier: EUPL-1.2
// La lectura del sobre en flujo y la escritura en flujo frente a lo que hace el documento
// entero en memoria: los mismos textos, los mismos errores y los mismos bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "comun/error.h"
#include "tests/apoyo/apoyo.h"
#include "xml/documento.h"
#include "xml/escritura.h"
#include "xml/sobre.h"
#include "xml/sobre_datos.h"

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

// Los textos de los datos de PRUEBA, propios y de registros, y lo de fuera de la raíz: lo
// que una lectura deja ver.
struct Vista {
  std::vector<std::string> textos;
  std::optional<std::string> leido_como_utf8;
  std::string prologo;
  bool operator==(const Vista&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Vista& v) {
  for (const auto& t : v.textos) o << "[" << t << "] ";
  return o << (v.leido_como_utf8 ? *v.leido_como_utf8 : "-") << " " << v.prologo;
}

Vista vista(Sobre s) {
  Vista v;
  for (const auto& d : s.datos_propios("PRUEBA")) v.textos.push_back(d.texto);
  const Grupo registros(s, PRUEBA, 1);
  for (const Registro& r : registros.utilizables()) v.textos.push_back(r.texto_sin_recortar(0));
  v.leido_como_utf8 = s.leido_como_utf8();
  v.prologo = s.prologo().serializar();
  return v;
}

// UTF-16LE con marca, de unidades de 16 bits (para los pares de sustitutos).
std::string utf16le(const std::u16string& unidades) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : unidades) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Un archivo se lee a trozos; los trozos no cambian lo que se lee. Una declaración, un
// nombre, una referencia o un carácter de varios bytes (UTF-8 y UTF-16) partido entre dos
// trozos, en cualquier punto (con trozos de un byte, cada byte es un corte), se lee como
// cuando el archivo llega entero.
TEST(Flujo, LoLeidoNoDependeDeDondeCaenLosCortes) {
  const std::string nombre_largo(300, 'n');
  const std::string cuerpo = "<!-- antes -->\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\"><dato nombre_dato=\"A&amp;B&#233;\">" +
                             std::string("dos ñ, tres €, cuatro 𝄞; &#8364;&#x20AC;&#233; &amp;&lt; <![CDATA[<ñ>]]>") +
                             "</dato><" + nombre_largo + " " + nombre_largo + "=\"v\">x</" + nombre_largo +
                             "><grupo_datos><dato>segundo</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
  const std::string texto = "dos ñ, tres €, cuatro 𝄞; €€é &< <ñ>";
  const Vista utf8{{texto, "segundo"}, std::nullopt,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- antes -->\n"};
  struct Caso {
    const char* nombre;
    std::string bytes;
    Vista esperada;
  };
  std::u16string en16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos "
                        u"seq=\"PRUEBA\"><dato>ñ € 𝄞 &#8364;</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>";
  const Caso casos[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cuerpo, utf8},
      {"UTF-8 con marca y declaración con blancos", "\xEF\xBB\xBF<?xml   version=\"1.0\"\n encoding = 'UTF-8'  ?>\n" + cuerpo,
       {{texto, "segundo"}, std::nullopt, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- antes -->\n"}},
      {"ISO-8859-1 reguardado en UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + cuerpo,
       {{texto, "segundo"}, "ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- antes -->\n"}},
      {"ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\"><dato>"
       "Educaci\xF3n &#8364;</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>",
       {{"Educación €"}, std::nullopt, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"}},
      {"UTF-16 con un par de sustitutos", utf16le(en16),
       {{"ñ € 𝄞 €"}, std::nullopt, prueba::utf16le_con_bom("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // La carga entera ve los mismos textos.
    Documento d;
    d.cargar_memoria(c.bytes);
    ASSERT_EQ(d.seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"PRUEBA\"]/dato").at(0).texto(),
              c.esperada.textos.at(0));
    for (std::size_t trozo : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                              std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{1} << 20}) {
      EXPECT_EQ(vista(xml_interno::LecturaSobre::leer_a_trozos(c.bytes, trozo, kPrueba, "origen.xml", true)),
                c.esperada)
          << "trozos de " << trozo;
    }
  }
}

// Lo mismo con el tamaño de trozo de verdad, al leer un archivo y al leer de memoria: un
// carácter de varios bytes, una referencia o un nombre partido en el primer corte (64 KiB),
// a cada lado y en medio.
TEST(Flujo, ElCorteDeLosTrozosDeVerdadNoCambiaNada) {
  prueba::CarpetaTemporal carpeta;
  const std::string cabeza = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\">"
                             "<dato>";
  const std::string pie = "</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
  constexpr std::size_t kCorte = 64 * 1024;
  for (const std::string& partido : {std::string("𝄞"), std::string("&#8364;"), std::string("<nombre_de_elemento/>"),
                                     std::string("&amp;")}) {
    for (std::size_t antes = 1; antes < partido.size() + 2; ++antes) {
      // El relleno deja `antes` bytes de lo partido delante del corte.
      const std::string relleno(kCorte - cabeza.size() - antes, 'x');
      const std::string bytes = cabeza + relleno + partido + "fin" + pie;
      ASSERT_EQ(bytes.substr(kCorte - antes, partido.size()), partido);
      const std::string esperado =
          relleno + (partido == "𝄞" ? "𝄞" : partido == "&#8364;" ? "€" : partido == "&amp;" ? "&" : "") + "fin";
      SCOPED_TRACE(partido + ", " + std::to_string(antes) + " bytes antes del corte");
      prueba::escribir_archivo(carpeta / "a.xml", bytes);
      EXPECT_EQ(Sobre::leer(carpeta / "a.xml", kPrueba).datos_propios("PRUEBA").at(0).texto, esperado);
      EXPECT_EQ(Sobre::leer_memoria(bytes, kPrueba).datos_propios("PRUEBA").at(0).texto, esperado);
    }
  }
}

// La codificación que nombra la declaración se encuentra acabe donde acabe la declaración,
// también pasado el primer trozo.
TEST(Flujo, UnaDeclaracionMasLargaQueUnTrozo) {
  prueba::CarpetaTemporal carpeta;
  const std::string blancos(70000, ' ');
  const std::string raiz = "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\"><dato>Educación</dato></grupo_datos>"
                           "</BLOQUE_DATOS></SERVICIO>";
  prueba::escribir_archivo(carpeta / "reguardado.xml",
                           "<?xml version=\"1.0\"" + blancos + "encoding=\"ISO-8859-1\"?>" + raiz);
  const Sobre s = Sobre::leer(carpeta / "reguardado.xml", kPrueba);
  EXPECT_EQ(s.leido_como_utf8(), "ISO-8859-1");
  EXPECT_EQ(s.datos_propios("PRUEBA").at(0).texto, "Educación");
  prueba::escribir_archivo(carpeta / "rara.xml", "<?xml version=\"1.0\"" + blancos + "encoding=\"KOI8-R\"?>" + raiz);
  EXPECT_THAT(prueba::mensaje_de([&] { Sobre::leer(carpeta / "rara.xml", kPrueba); }),
              ::testing::HasSubstr("(línea 1, columna 70037): declara la codificación «KOI8-R»"));
}

// Un archivo que declara ISO-8859-1 y que un editor volvió a guardar en UTF-8 se reconoce
// aunque su primera letra con acento llegue tras el primer trozo, justo en el corte o al
// final; uno que de verdad está en ISO-8859-1 se sigue leyendo como declara.
TEST(Flujo, ReguardadoConElPrimerAcentoLejos) {
  prueba::CarpetaTemporal carpeta;
  const std::string cabeza = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO><BLOQUE_DATOS>"
                             "<grupo_datos seq=\"PRUEBA\"><dato>";
  const std::string relleno(70000, 'a');
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::optional<std::string> leido_como_utf8;
    std::string texto;
  };
  const std::string al_corte(64 * 1024 - cabeza.size() - 1, 'a');  // la «ó» partida en el corte
  const Caso casos[] = {
      {"tras 64 KiB", cabeza + relleno + "Educación</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n", "ISO-8859-1",
       relleno + "Educación"},
      {"partido en el corte", cabeza + al_corte + "ó</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n", "ISO-8859-1",
       al_corte + "ó"},
      {"al final", cabeza + relleno + "</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n<!--ñ-->", "ISO-8859-1",
       relleno},
      {"ISO-8859-1 de verdad tras 64 KiB", cabeza + relleno + "Educaci\xF3n</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>",
       std::nullopt, relleno + "Educación"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    prueba::escribir_archivo(carpeta / "a.xml", c.bytes);
    const Sobre s = Sobre::leer(carpeta / "a.xml", kPrueba, true);
    EXPECT_EQ(s.leido_como_utf8(), c.leido_como_utf8);
    EXPECT_EQ(s.datos_propios("PRUEBA").at(0).texto, c.texto);
    Documento d;
    d.cargar(carpeta / "a.xml");
    EXPECT_EQ(d.leido_como_utf8(), c.leido_como_utf8);
    EXPECT_EQ(d.seleccionar("/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"PRUEBA\"]/dato").at(0).texto(), c.texto);
  }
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
