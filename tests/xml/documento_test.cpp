// SPDX-License-Identifier: EUPL-1.2
#include "xml/documento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comun/error.h"
#include "comun/rutas.h"
#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds a Documento from an in-memory string and passes "prueba.xml" as its source name; it
// returns by value, so each test gets its own document.
Documento desde(std::string_view xml) {
  Documento d;
  d.cargar_memoria(xml, "prueba.xml");
  return d;
}

// Each result lists matches in document order across both BLOQUE_DATOS blocks. For [@seq="A"] that
// gives a1 and a2 from the first block, then a3 from the second. The seq comparison is
// case-sensitive, so "A" and "a" select different groups, and single and double quotes are both
// accepted.
TEST(Documento, SeleccionaPorRutaEnOrdenDelDocumento) {
  const auto d = desde(
      "<SERVICIO><BLOQUE_DATOS>"
      "<grupo_datos seq=\"A\"><grupo_datos seq=\"a1\"/><grupo_datos seq=\"a2\"/></grupo_datos>"
      "<grupo_datos seq=\"B\"><grupo_datos seq=\"b1\"/></grupo_datos>"
      "<grupo_datos seq=\"a\"><grupo_datos seq=\"minuscula\"/></grupo_datos>"
      "</BLOQUE_DATOS><BLOQUE_DATOS>"
      "<grupo_datos seq=\"A\"><grupo_datos seq=\"a3\"/></grupo_datos>"
      "<otro:grupo_datos xmlns:otro=\"urn:x\" seq=\"A\"><grupo_datos seq=\"ajeno\"/></otro:grupo_datos>"
      "</BLOQUE_DATOS></SERVICIO>");
  // A path paired with the seq values its matches must have, in order; an empty vector means the
  // path matches nothing rather than failing.
  struct Caso {
    const char* ruta;
    std::vector<std::string> seqs;
  };
  // The plain grupo_datos step yields A, B, a, A: the prefixed otro:grupo_datos lives in another
  // namespace and is not matched, so "ajeno" never appears. Paths start at the root element, so
  // "/BLOQUE_DATOS" and the lowercase "/servicio" find nothing.
  const Caso casos[] = {
      {"/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"A\"]/grupo_datos", {"a1", "a2", "a3"}},
      {"/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq='B']/grupo_datos", {"b1"}},
      {"/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"a\"]/grupo_datos", {"minuscula"}},
      {"/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"C\"]/grupo_datos", {}},
      {"/SERVICIO/BLOQUE_DATOS/grupo_datos", {"A", "B", "a", "A"}},
      {"/servicio/BLOQUE_DATOS/grupo_datos", {}},
      {"/BLOQUE_DATOS", {}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> seqs;
    // A path with no matches yields no nodes, so seqs stays empty.
    for (const auto& n : d.seleccionar(c.ruta)) seqs.push_back(n.atributo("seq"));
    EXPECT_EQ(seqs, c.seqs) << c.ruta;
  }
  // seleccionar_uno takes the first match, the first BLOQUE_DATOS. hijos_elemento counts only its
  // direct grupo_datos children (A, B, a), not the grandchildren.
  EXPECT_EQ(d.seleccionar_uno("/SERVICIO/BLOQUE_DATOS").hijos_elemento("grupo_datos").size(), 3u);
  // A path with no match gives an empty Nodo that converts to false instead of throwing.
  EXPECT_FALSE(d.seleccionar_uno("/SERVICIO/NADA"));
  EXPECT_EQ(d.elemento_raiz().nombre(), "SERVICIO");
}

// Every path outside the supported subset throws Error: empty, relative, trailing or doubled
// slash, wildcard, predicate on two steps, attribute other than seq, positional index,
// unterminated or unquoted value, text(), prefix, parent step, union and text after a predicate.
TEST(Documento, RutaFueraDelSubconjuntoEsError) {
  const auto d = desde("<SERVICIO/>");
  for (const char* ruta : {"", "SERVICIO", "/", "//SERVICIO", "/SERVICIO/", "/SERVICIO//BLOQUE_DATOS", "/SERVICIO/*",
                           "/SERVICIO[@seq=\"A\"]/x[@seq=\"B\"]", "/SERVICIO[@modulo=\"A\"]", "/SERVICIO[1]",
                           "/SERVICIO[@seq=\"A\"", "/SERVICIO[@seq=\"A]", "/SERVICIO[@seq=A]", "/SERVICIO/text()",
                           "/a:SERVICIO", "/SERVICIO/..", "/SERVICIO | /OTRO", "/SERVICIO[@seq=\"A\"]x"}) {
    // Only the quoted path «...» is checked in the message, so the rest of the wording can differ
    // per case.
    try {
      (void)d.seleccionar(ruta);
      // ADD_FAILURE records a failure but keeps looping, so every accepted path gets reported, not
      // only the first.
      ADD_FAILURE() << "sin error: " << ruta;
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr("La ruta XML «" + std::string(ruta) + "»")) << ruta;
    }
  }
}

// texto() joins the text of all descendants, resolves entity and character references, keeps CDATA
// content literally and leaves comments out.
TEST(Documento, TextoIncluyeDescendientesYReferencias) {
  const auto d = desde(
      "<SERVICIO><dato>Uno <b>dos <i>tres</i></b> &amp; &#8364;<![CDATA[<cuatro>]]><!-- fuera --></dato></SERVICIO>");
  const auto dato = d.elemento_raiz().hijos_elemento("dato");
  ASSERT_EQ(dato.size(), 1u);
  // Traced: "Uno " + "dos " + "tres" + " & " + "€" + "<cuatro>"; the comment adds nothing.
  EXPECT_EQ(dato[0].texto(), "Uno dos tres & €<cuatro>");
  // An empty Nodo reads as empty text, and a missing attribute reads as "", neither an error.
  EXPECT_EQ(Nodo().texto(), "");
  EXPECT_EQ(d.elemento_raiz().atributo("nada"), "");
}

// A new document has no root. Once one is added, serializar writes a UTF-8 declaration, the tree
// and a final newline, and non-ASCII text goes out as raw UTF-8.
TEST(Documento, DocumentoNuevoSeGuardaEnUtf8ConDeclaracion) {
  Documento d;
  EXPECT_FALSE(d.elemento_raiz());
  // crear_elemento only makes a detached element owned by d; it is outside the tree until
  // anadir_hijo.
  auto raiz = d.crear_elemento("SERVICIO");
  d.anadir_hijo(raiz);
  auto dato = d.crear_elemento("dato");
  raiz.anadir_hijo(dato);
  dato.poner_texto("Matemáticas α");
  EXPECT_EQ(d.serializar(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><dato>Matemáticas α</dato></SERVICIO>\n");
}

// Attributes come out in first-insertion order. An element with no content is written as an open
// and close tag pair, never self-closing.
TEST(Documento, GuardaVaciosConEtiquetaDeFinYOrdenDeAtributos) {
  Documento d;
  auto raiz = d.crear_elemento("SERVICIO");
  raiz.poner_atributo("modulo", "HORARIOS");
  raiz.poner_atributo("tipo", "X");
  raiz.poner_atributo("autor", "HORARIOS");
  raiz.poner_atributo("tipo", "I");  // reemplazar no mueve el atributo
  d.anadir_hijo(raiz);
  auto dato = d.crear_elemento("dato");
  dato.poner_atributo("nombre_dato", "X_DEPENDENCIA");
  dato.poner_texto("algo");
  dato.poner_texto("");  // vacío deja el elemento vacío
  raiz.anadir_hijo(dato);
  EXPECT_EQ(d.serializar(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"HORARIOS\">"
            "<dato nombre_dato=\"X_DEPENDENCIA\"></dato></SERVICIO>\n");
}

// For documents declared UTF-8 and ISO-8859-1, text and attribute values are escaped on write and
// parse back byte-for-byte. This covers quotes, text that already looks like a reference, "]]>",
// and a tab and newline inside an attribute, which must survive the parser's attribute-value
// normalization.
TEST(Documento, EscapaTextosYAtributosQueSeLeenIgual) {
  const std::string especiales[] = {"A & B", "<b>no</b>", "comillas \" y ' sueltas", "&amp; ya escrito", "]]>", "a > b",
                                    "tab\tsalto\nfin"};
  for (const char* codificacion : {"UTF-8", "ISO-8859-1"}) {
    Documento d;
    // Starting from a loaded declaration makes serializar keep that encoding; the new dato
    // elements go under the loaded root.
    d.cargar_memoria(std::string("<?xml version=\"1.0\" encoding=\"") + codificacion + "\"?><SERVICIO/>");
    auto raiz = d.elemento_raiz();
    for (const auto& e : especiales) {
      auto dato = d.crear_elemento("dato");
      dato.poner_atributo("nombre_dato", e);
      dato.poner_texto(e);
      raiz.anadir_hijo(dato);
    }
    // desde reparses these exact bytes, so each check below covers the whole write-then-read path
    // for that encoding.
    const std::string bytes = d.serializar();
    EXPECT_THAT(bytes, HasSubstr("A &amp; B")) << codificacion;
    EXPECT_THAT(bytes, HasSubstr("&lt;b&gt;no&lt;/b&gt;")) << codificacion;
    const auto leido = desde(bytes);
    const auto datos = leido.elemento_raiz().hijos_elemento("dato");
    // Seven strings must come back as exactly seven dato elements, in the same order.
    ASSERT_EQ(datos.size(), std::size(especiales)) << codificacion;
    for (std::size_t i = 0; i < datos.size(); ++i) {
      EXPECT_EQ(datos[i].texto(), especiales[i]) << codificacion;
      EXPECT_EQ(datos[i].atributo("nombre_dato"), especiales[i]) << codificacion;
    }
  }
}

// Removing the root keeps the declaration (with standalone), comments and processing instructions
// around it. A new root is appended after all of them, so the trailing comment ends up before
// SERVICIO, and its Latin-1 byte is written as loaded.
TEST(Documento, QuitarRaizConservaLoDeFueraYLaNuevaVaAlFinal) {
  auto d = desde(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
      "<!-- antes -->\n<?proceso uno?>\n"
      "<SERVICIO modulo=\"HORARIOS\" tipo=\"E\"><BLOQUE_DATOS><grupo_datos seq=\"X\"/></BLOQUE_DATOS></SERVICIO>\n"
      "<!-- despu\xE9s -->");
  auto raiz = d.elemento_raiz();
  // Detaching a child found by path must make the same path select nothing afterwards.
  raiz.quitar_hijo(d.seleccionar_uno("/SERVICIO/BLOQUE_DATOS"));
  EXPECT_FALSE(d.seleccionar_uno("/SERVICIO/BLOQUE_DATOS"));
  // Documento::quitar_hijo removes the root itself, leaving elemento_raiz empty until a new root
  // is added.
  d.quitar_hijo(d.seleccionar_uno("/SERVICIO"));
  EXPECT_FALSE(d.elemento_raiz());
  auto nueva = d.crear_elemento("SERVICIO");
  nueva.poner_atributo("tipo", "I");
  d.anadir_hijo(nueva);
  // The appended root is found by path at once.
  d.seleccionar_uno("/SERVICIO").anadir_hijo(d.crear_elemento("BLOQUE_DATOS"));
  EXPECT_EQ(d.serializar(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
            "<!-- antes -->\n<?proceso uno?>\n<!-- despu\xE9s -->\n"
            "<SERVICIO tipo=\"I\"><BLOQUE_DATOS></BLOQUE_DATOS></SERVICIO>\n");
}

// Each impossible operation throws Error containing the given fragment. None of them may alter d,
// which the final serialization checks; that output has no encoding attribute because the loaded
// source declared none.
TEST(Documento, OperacionesImposiblesSonError) {
  auto d = desde("<SERVICIO><BLOQUE_DATOS/></SERVICIO>");
  auto raiz = d.elemento_raiz();
  auto bloque = d.seleccionar_uno("/SERVICIO/BLOQUE_DATOS");
  // A second Documento supplies a node from another document.
  Documento otro;
  auto ajeno = otro.crear_elemento("ajeno");
  struct Caso {
    const char* nombre;
    std::function<void()> hacer;
    const char* mensaje;
  };
  // "\xE1rbol" starts with a lead byte followed by an ASCII letter, so it is not valid UTF-8.
  // Characters XML forbids are reported by decimal code: U+0001 as 1, U+FFFE as 65534, U+FFFF as
  // 65535.
  const Caso casos[] = {
      {"quitar un nodo vacío", [&] { raiz.quitar_hijo(Nodo()); },
       "No se puede quitar del elemento «SERVICIO» un nodo que no existe"},
      {"quitar del documento un nieto", [&] { d.quitar_hijo(bloque); }, "no es hijo del documento"},
      {"quitar un nodo que no es hijo", [&] { bloque.quitar_hijo(raiz); },
       "No se puede quitar el nodo «SERVICIO»: no es hijo del elemento «BLOQUE_DATOS»"},
      {"segunda raíz", [&] { d.anadir_hijo(d.crear_elemento("OTRA")); }, "ya tiene elemento raíz"},
      {"ciclo", [&] { bloque.anadir_hijo(raiz); }, "dentro de sí mismo"},
      {"nodo de otro documento", [&] { raiz.anadir_hijo(ajeno); }, "de otro documento"},
      {"escribir en un nodo vacío", [&] { Nodo().poner_texto("x"); }, "no es un elemento"},
      {"nombre de elemento inválido", [&] { (void)d.crear_elemento("1 mal"); }, "no es un nombre válido"},
      {"nombre de atributo inválido", [&] { raiz.poner_atributo("a b", "x"); }, "no es un nombre válido"},
      {"texto que no es UTF-8", [&] { raiz.poner_texto("\xE1rbol"); }, "El texto de «SERVICIO» no es texto UTF-8"},
      {"carácter de control", [&] { raiz.poner_texto("a\x01"); }, "lleva un carácter que XML no admite (código 1)"},
      {"U+FFFE en un atributo", [&] { raiz.poner_atributo("a", "x\xEF\xBF\xBE"); }, "(código 65534)"},
      {"U+FFFF en un texto", [&] { raiz.poner_texto("x\xEF\xBF\xBF"); }, "(código 65535)"},
  };
  // All cases share d, raiz and bloque, so a case that wrongly succeeded could also change the
  // outcome of later cases.
  for (const auto& c : casos) {
    try {
      c.hacer();
      ADD_FAILURE() << "sin error: " << c.nombre;
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.mensaje)) << c.nombre;
    }
  }
  // Nada de lo anterior cambió el documento.
  EXPECT_EQ(d.serializar(), "<?xml version=\"1.0\"?>\n<SERVICIO><BLOQUE_DATOS></BLOQUE_DATOS></SERVICIO>\n");
}

// Detached elements, a detached subtree, an element removed from the tree, and one moved from a
// detached parent into the tree all stay owned by d and must be freed. Only the moved one is
// serialized.
TEST(Documento, ElementosSueltosYQuitadosSeLiberan) {
  // Bajo AddressSanitizer una fuga aquí hace fallar la prueba.
  Documento d;
  auto raiz = d.crear_elemento("SERVICIO");
  d.anadir_hijo(raiz);
  auto suelto = d.crear_elemento("suelto");
  suelto.anadir_hijo(d.crear_elemento("hijo_de_suelto"));
  (void)d.crear_elemento("otro_suelto");
  auto quitado = d.crear_elemento("quitado");
  quitado.poner_texto("con texto");
  raiz.anadir_hijo(quitado);
  raiz.quitar_hijo(quitado);
  auto movido = d.crear_elemento("movido");
  suelto.anadir_hijo(movido);
  raiz.anadir_hijo(movido);  // sale de un suelto y entra en el árbol
  EXPECT_EQ(d.serializar(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><movido></movido></SERVICIO>\n");
  // The move takes the tree and the detached elements along with it.
  Documento trasladado = std::move(d);
  trasladado.cargar_memoria("<SERVICIO/>");  // reemplaza el árbol y los sueltos
  EXPECT_EQ(trasladado.elemento_raiz().nombre(), "SERVICIO");
  // El documento trasladado no es un puntero nulo que espera: es un Error, y puede cargarse.
  EXPECT_THROW((void)d.elemento_raiz(), Error);  // NOLINT(bugprone-use-after-move)
  EXPECT_THROW((void)d.serializar(), Error);
  // Loading makes the moved-from document usable again.
  d.cargar_memoria("<OTRO/>");
  EXPECT_EQ(d.elemento_raiz().nombre(), "OTRO");
}

// guardar writes the serialized bytes, keeping the loaded declaration and adding a final newline.
// A missing parent folder throws Error naming the path through texto_ruta and the cause.
TEST(Documento, GuardarEscribeYReemplaza) {
  prueba::CarpetaTemporal carpeta;
  const auto archivo = carpeta / "resultado.xml";
  // The old content is longer than the new one, so the equality check fails if guardar leaves old
  // bytes at the end of the file.
  prueba::escribir_archivo(archivo, "contenido anterior más largo que el nuevo documento de la prueba");
  auto d = desde("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>ñ</SERVICIO>");
  d.guardar(archivo);
  EXPECT_EQ(prueba::leer_archivo(archivo), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>ñ</SERVICIO>\n");
  try {
    d.guardar(carpeta / "no-existe" / "resultado.xml");
    ADD_FAILURE() << "sin error";
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), StartsWith("No se puede escribir el archivo «"));
    EXPECT_THAT(e.what(), HasSubstr(texto_ruta(carpeta / "no-existe" / "resultado.xml") +
                                    "» (la ruta no existe). Compruebe que esa carpeta existe y vuelva a intentarlo."));
  }
}

}  // namespace
}  // namespace tts
