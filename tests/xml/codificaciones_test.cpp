// SPDX-License-Identifier: EUPL-1.2
// Las codificaciones que se leen y las que se rechazan, las mismas en las dos construcciones
// (estas pruebas corren también con la de Windows, bajo Wine): cada una con sus nombres, un
// archivo que se lee y, donde la codificación tiene bytes sin carácter, uno que no; todo por
// la carga entera y por la lectura en flujo, con la misma respuesta, y sin que la biblioteca
// escriba nada en la salida estándar ni en la de errores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "comun/error.h"
#include "tests/apoyo/apoyo.h"
#include "xml/documento.h"
#include "xml/sobre.h"

namespace tts {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kPrueba[] = {"PRUEBA"};
constexpr const char* kRuta = "/SERVICIO/BLOQUE_DATOS/grupo_datos[@seq=\"PRUEBA\"]/dato";

// Un sobre con un dato propio del grupo PRUEBA; la declaración, en su primera línea.
std::string sobre(std::string_view codificacion, std::string_view texto) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(codificacion) +
         "\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\"><dato>" + std::string(texto) +
         "</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
}

// UTF-16 de un texto ASCII o de unidades ya dadas (para poner sustitutos sueltos).
std::string utf16(const std::u16string& unidades, bool little_endian, bool marca) {
  std::string bytes;
  const auto poner = [&](char16_t u) {
    const char alto = static_cast<char>(u >> 8), bajo = static_cast<char>(u & 0xFF);
    bytes += little_endian ? bajo : alto;
    bytes += little_endian ? alto : bajo;
  };
  if (marca) poner(0xFEFF);
  for (char16_t u : unidades) poner(u);
  return bytes;
}
std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Lo que dan las dos lecturas de unos bytes: el texto del dato o el mensaje del Error, y lo
// que la biblioteca haya escrito por su cuenta en la salida estándar o en la de errores.
struct Leido {
  std::string documento;  // texto del dato (UTF-8), o el mensaje
  std::string sobre;
  std::string guardado;   // lo que guarda la carga entera, si leyó
  std::string salidas;
};

Leido leer(const std::string& bytes) {
  Leido l;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  try {
    Documento d;
    d.cargar_memoria(bytes, "prueba.xml");
    const auto datos = d.seleccionar(kRuta);
    l.documento = datos.empty() ? "(sin dato)" : datos[0].texto();
    l.guardado = d.serializar();
  } catch (const Error& e) {
    l.documento = e.what();
  }
  try {
    const Sobre s = Sobre::leer_memoria(bytes, kPrueba, "prueba.xml");
    const auto propios = s.datos_propios("PRUEBA");
    l.sobre = propios.empty() ? "(sin dato)" : propios[0].texto;
  } catch (const Error& e) {
    l.sobre = e.what();
  }
  l.salidas = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  return l;
}

std::string mayusculas_alternas(std::string nombre) {
  for (std::size_t i = 0; i < nombre.size(); ++i) {
    const char c = nombre[i];
    if (i % 2 == 0 && c >= 'A' && c <= 'Z') nombre[i] = static_cast<char>(c - 'A' + 'a');
    if (i % 2 == 1 && c >= 'a' && c <= 'z') nombre[i] = static_cast<char>(c - 'a' + 'A');
  }
  return nombre;
}

const std::string kBytesMalos =
    "tiene bytes que no corresponden a la codificación que declara (UTF-8 si no declara ninguna). ¿Se ha guardado "
    "el archivo con otra codificación? Guárdelo en la codificación que dice su primera línea, o vuelva a sacarlo de "
    "la administración.";

TEST(Codificaciones, LasAdmitidasSeLeenConTodosSusNombres) {
  struct Caso {
    std::vector<std::string> nombres;  // el principal y los demás con que se declara
    std::string texto;                 // bytes del dato en esa codificación
    std::string utf8;                  // lo que se lee
    std::string malo;                  // un byte que la codificación no tiene ("" si no hay)
  };
  const Caso casos[] = {
      {{"UTF-8", "utf8"}, "Educación €", "Educación €", ""},
      {{"US-ASCII", "ASCII", "us-ascii", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO646-US", "ISO-IR-6", "US", "IBM367",
        "cp367"},
       "Aula &#241; 12", "Aula ñ 12", "\x80"},
      {{"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "latin1", "LATIN-1", "l1", "IBM819", "CP819", "ISO-LATIN-1",
        "iso-ir-100"},
       "Educaci\xF3n F\xEDsica 1\xBA", "Educación Física 1º", ""},
      {{"ISO-8859-2", "ISO_8859-2", "ISO8859-2", "latin2", "L2", "ISO-LATIN-2", "ISO-IR-101"}, "\xA3\xF3" "d\xBC",
       "Łódź", ""},
      {{"ISO-8859-3", "latin3", "L3", "ISO-IR-109"}, "\xA1", "Ħ", "\xA5"},
      {{"ISO-8859-4", "latin4", "L4", "ISO-IR-110"}, "\xA1", "Ą", ""},
      {{"ISO-8859-5", "cyrillic", "ISO-IR-144", "ISO_8859-5"}, "\xBC\xDE\xE1\xDA\xD2\xD0", "Москва", ""},
      {{"ISO-8859-6", "arabic", "ECMA-114", "ASMO-708", "ISO-IR-127"}, "\xC7", "ا", "\xA1"},
      // La tabla de 1987, la de libxml2: sin el € de 2003 en A4.
      {{"ISO-8859-7", "greek", "GREEK8", "ELOT_928", "ECMA-118", "ISO-IR-126"}, "\xC1\xE8\xDE\xED\xE1", "Αθήνα",
       "\xA4"},
      {{"ISO-8859-8", "hebrew", "ISO-IR-138"}, "\xF9\xEC\xE5\xED", "שלום", "\xA1"},
      {{"ISO-8859-9", "latin5", "L5", "ISO-IR-148"}, "\xDD", "İ", ""},
      {{"ISO-8859-10", "latin6", "L6", "ISO-IR-157"}, "\xA1", "Ą", ""},
      {{"ISO-8859-11", "ISO8859-11", "ISO_8859-11"}, "\xA1", "ก", "\xDB"},
      {{"ISO-8859-13", "latin7", "L7"}, "\xA1", "”", ""},
      {{"ISO-8859-14", "latin8", "L8", "ISO-CELTIC", "ISO-IR-199"}, "\xA1", "Ḃ", ""},
      {{"ISO-8859-15", "latin9", "LATIN-9", "ISO8859-15"}, "\xA4", "€", ""},
      {{"ISO-8859-16", "latin10", "L10", "ISO-IR-226"}, "\xA4", "€", ""},
      {{"windows-1252", "cp1252", "X-CP1252"}, "\x80\x8A", "€Š", ""},
  };
  for (const auto& c : casos) {
    for (const std::string& nombre : c.nombres) {
      for (const std::string& escrito : {nombre, mayusculas_alternas(nombre)}) {
        SCOPED_TRACE(escrito);
        const std::string bytes = sobre(escrito, c.texto);
        const Leido l = leer(bytes);
        EXPECT_EQ(l.documento, c.utf8);
        EXPECT_EQ(l.sobre, c.utf8);
        // Se guarda con el mismo nombre y el mismo conversor: los mismos bytes.
        EXPECT_EQ(l.guardado, bytes);
        EXPECT_EQ(l.salidas, "");
      }
    }
    if (c.malo.empty()) continue;
    // El byte sin carácter va tras «<dato>» y lo que se lee del texto: línea 2, y la columna
    // de ese byte.
    SCOPED_TRACE(c.nombres[0] + ", byte que no tiene");
    const std::string bytes = sobre(c.nombres[0], c.texto + c.malo);
    const std::size_t columna =
        std::string("<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"PRUEBA\"><dato>").size() + c.texto.size() + 1;
    const Leido l = leer(bytes);
    EXPECT_EQ(l.documento, "El archivo «prueba.xml» no es un XML válido (línea 2, columna " + std::to_string(columna) +
                               "): " + kBytesMalos);
    EXPECT_EQ(l.sobre, l.documento);
    EXPECT_EQ(l.salidas, "");
  }
}

// UTF-16: por su marca de orden de bytes o, sin ella, por cómo empieza «<?xml».
TEST(Codificaciones, Utf16PorSuMarcaOSusPrimerosBytes) {
  const std::u16string texto = u16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SERVICIO><BLOQUE_DATOS>"
                                   "<grupo_datos seq=\"PRUEBA\"><dato>") +
                               u"Ñandú € 𝄞" + u16("</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>\n");
  struct Caso {
    const char* nombre;
    std::string bytes;
  };
  const auto con_nombre = [&](std::string_view nombre) {
    std::u16string t = texto;
    t.replace(t.find(u"UTF-16"), 6, u16(nombre));
    return t;
  };
  const Caso casos[] = {
      {"UTF-16LE con marca", utf16(texto, true, true)},
      {"UTF-16BE con marca", utf16(texto, false, true)},
      {"UTF-16LE sin marca, declarado UTF-16LE", utf16(con_nombre("UTF-16LE"), true, false)},
      {"UTF-16BE sin marca, declarado utf-16be", utf16(con_nombre("utf-16be"), false, false)},
      {"UTF16 con marca", utf16(con_nombre("UTF16"), true, true)},
      // libxml2 no hace caso de UTF-8 en un archivo UTF-16: se lee como UTF-16.
      {"declarado UTF-8", utf16(con_nombre("UTF-8"), true, true)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Leido l = leer(c.bytes);
    EXPECT_EQ(l.documento, "Ñandú € 𝄞");
    EXPECT_EQ(l.sobre, "Ñandú € 𝄞");
    EXPECT_EQ(l.salidas, "");
  }
  // Un sustituto suelto no es UTF-16: la frase de la codificación, en su sitio.
  std::u16string roto = texto;
  roto.insert(roto.find(u"Ñandú"), 1, char16_t{0xD800});
  const Leido l = leer(utf16(roto, true, true));
  EXPECT_EQ(l.documento, "El archivo «prueba.xml» no es un XML válido (línea 2, columna 57): " + kBytesMalos);
  EXPECT_EQ(l.sobre, l.documento);
  EXPECT_EQ(l.salidas, "");
}

// Un byte que la codificación no tiene, en cualquier sitio del archivo (dentro de una
// etiqueta, de un atributo, de un comentario, de una referencia, tras la raíz...): la frase
// de la codificación con la línea y la columna de ese byte, nunca «cortado» ni otro error
// que cause el texto acabado ahí.
TEST(Codificaciones, UnByteSinCaracterEnCualquierSitioSeDiceAhi) {
  const std::string cuerpo =
      "\n<!-- c --><SERVICIO a=\"v\"><B>texto &amp; &#65;<![CDATA[x]]></B><?pi d?>\n</SERVICIO>\n<!-- fin -->\n";
  for (const char* codificacion : {"US-ASCII", "ISO-8859-7"}) {
    const std::string declaracion = "<?xml version=\"1.0\" encoding=\"" + std::string(codificacion) + "\"?>";
    for (std::size_t p = 0; p <= cuerpo.size(); ++p) {
      const std::string bytes = declaracion + cuerpo.substr(0, p) + "\xAE" + cuerpo.substr(p);
      // Dónde está el byte, contado aquí sobre el texto.
      const std::string antes = declaracion + cuerpo.substr(0, p);
      const std::size_t salto = antes.rfind('\n');
      const long linea = 1 + static_cast<long>(std::count(antes.begin(), antes.end(), '\n'));
      const std::size_t columna = salto == std::string::npos ? antes.size() + 1 : antes.size() - salto;
      SCOPED_TRACE(std::string(codificacion) + ", byte en " + std::to_string(p));
      const Leido l = leer(bytes);
      EXPECT_EQ(l.documento, "El archivo «prueba.xml» no es un XML válido (línea " + std::to_string(linea) +
                                 ", columna " + std::to_string(columna) + "): " + kBytesMalos);
      EXPECT_EQ(l.sobre, l.documento);
      EXPECT_EQ(l.salidas, "");
    }
  }
  // Un error del archivo antes del byte es lo primero que se dice.
  const Leido l = leer(sobre("US-ASCII", "</x>texto largo antes del byte \x80"));
  EXPECT_THAT(l.documento, HasSubstr("(línea 2, columna 61): la etiqueta de cierre </x> no corresponde"));
  EXPECT_EQ(l.sobre, l.documento);
}

TEST(Codificaciones, LasDemasSeRechazanAntesDeLeer) {
  const std::string kNoSabe =
      "que esta utilidad no sabe leer. Guárdelo en UTF-8 o en ISO-8859-1 y cambie la declaración de su primera línea "
      "a la codificación que tenga.";
  // Declaradas: la frase con la línea y la columna de tras el nombre, lleve el texto bytes de
  // esa codificación o no.
  for (const char* nombre : {"SHIFT_JIS", "Shift_JIS", "EUC-JP", "ISO-2022-JP", "GB2312", "Big5", "KOI8-R",
                             "windows-1251", "windows-1250", "cp850", "IBM037", "EBCDIC-US", "UTF-32", "UCS-4",
                             "UCS-2", "UTF-7", "ISO-8859-12", "ISO-8859-0", "latin", "UTF-16X", "x-mac-roman"}) {
    for (const char* texto : {"Aula 12", "\x81\x40\x82\xA0\xFF"}) {
      SCOPED_TRACE(std::string(nombre) + ", " + texto);
      const Leido l = leer(sobre(nombre, texto));
      EXPECT_EQ(l.documento, "El archivo «prueba.xml» no es un XML válido (línea 1, columna " +
                                 std::to_string(32 + std::string(nombre).size()) + "): declara la codificación «" +
                                 nombre + "», " + kNoSabe);
      EXPECT_EQ(l.sobre, l.documento);
      EXPECT_EQ(l.salidas, "");
    }
  }
  // La declaración puede ocupar varias líneas y usar comillas simples.
  EXPECT_EQ(leer("<?xml version='1.0'\n   encoding = 'KOI8-R' ?><SERVICIO/>").documento,
            "El archivo «prueba.xml» no es un XML válido (línea 2, columna 23): declara la codificación «KOI8-R», " +
                kNoSabe);
  // Las que se reconocen por los primeros bytes, declaren lo que declaren.
  struct Caso {
    const char* nombre;
    std::string bytes;
    const char* codificacion;
  };
  const std::string decl32 = "<?xml version=\"1.0\" encoding=\"UTF-32\"?><SERVICIO/>";
  std::string utf32le, utf32be;
  for (char c : decl32) {
    utf32le += std::string(1, c) + std::string(3, '\0');
    utf32be += std::string(3, '\0') + std::string(1, c);
  }
  const Caso detectadas[] = {
      {"UTF-32LE con marca", std::string("\xFF\xFE\0\0", 4) + utf32le, "UTF-32"},
      {"UTF-32BE con marca", std::string("\0\0\xFE\xFF", 4) + utf32be, "UTF-32"},
      {"UTF-32LE sin marca", utf32le, "UTF-32"},
      {"UTF-32BE sin marca", utf32be, "UTF-32"},
      {"EBCDIC", "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95", "EBCDIC"},
  };
  for (const auto& c : detectadas) {
    SCOPED_TRACE(c.nombre);
    const Leido l = leer(c.bytes);
    EXPECT_EQ(l.documento, std::string("El archivo «prueba.xml» no es un XML válido: está escrito en la codificación «") +
                               c.codificacion + "», " + kNoSabe);
    EXPECT_EQ(l.sobre, l.documento);
    EXPECT_EQ(l.salidas, "");
  }
}

// Una declaración que no casa con los bytes haría leerlos con la codificación equivocada.
TEST(Codificaciones, LaDeclaradaDebeCasarConLosBytes) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    const char* donde;
  };
  const Caso casos[] = {
      {"UTF-16 que declara ISO-8859-1",
       utf16(u16("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SERVICIO/>"), true, true), "(línea 1, columna 42)"},
      {"UTF-16 que declara windows-1252",
       utf16(u16("<?xml version=\"1.0\" encoding=\"windows-1252\"?><SERVICIO/>"), false, true), "(línea 1, columna 44)"},
      {"de un byte que declara UTF-16LE", sobre("UTF-16LE", "x"), "(línea 1, columna 40)"},
      {"de un byte que declara UTF-16", sobre("UTF-16", "x"), "(línea 1, columna 38)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Leido l = leer(c.bytes);
    EXPECT_EQ(l.documento, std::string("El archivo «prueba.xml» no es un XML válido ") + c.donde + ": " + kBytesMalos);
    EXPECT_EQ(l.sobre, l.documento);
    EXPECT_EQ(l.salidas, "");
  }
}

// Cada byte alto de cada codificación de un byte, contra lo que dicen unas tablas ajenas
// (tests/fixtures/xml/bytes-altos.txt): lo mismo en las dos construcciones, aunque una lo
// lea con iconv y otra con las tablas de libxml2.
TEST(Codificaciones, CadaByteAltoSeLeeComoDicenLasTablas) {
  std::istringstream tablas(prueba::leer_archivo(prueba::fixture("xml/bytes-altos.txt")));
  std::size_t leidas = 0;
  for (std::string linea; std::getline(tablas, linea);) {
    if (linea.empty() || linea[0] == '#') continue;
    const std::string codificacion = linea.substr(0, linea.find(':'));
    std::istringstream valores(linea.substr(linea.find(':') + 1));
    std::string con_caracter, esperado;
    std::vector<int> sin_caracter;
    std::string valor;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      ASSERT_TRUE(valores >> valor) << codificacion;
      if (valor == "-") {
        sin_caracter.push_back(byte);
        continue;
      }
      con_caracter += static_cast<char>(byte);
      const auto u = static_cast<char32_t>(std::stoul(valor, nullptr, 16));
      if (u < 0x800) {
        esperado += static_cast<char>(0xC0 | (u >> 6));
        esperado += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        esperado += static_cast<char>(0xE0 | (u >> 12));
        esperado += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        esperado += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    SCOPED_TRACE(codificacion);
    ++leidas;
    const Leido l = leer(sobre(codificacion, con_caracter));
    EXPECT_EQ(l.documento, esperado);
    EXPECT_EQ(l.sobre, esperado);
    EXPECT_EQ(l.salidas, "");
    for (int byte : sin_caracter) {
      const Leido malo = leer(sobre(codificacion, std::string(1, static_cast<char>(byte))));
      EXPECT_THAT(malo.documento, HasSubstr(kBytesMalos)) << "byte " << byte;
      EXPECT_EQ(malo.salidas, "");
    }
  }
  EXPECT_EQ(leidas, 16u);
}

// Quien haya puesto sus manejadores de error en libxml2 los encuentra igual tras una lectura
// o una escritura, y no recibe nada de ellas: los errores de la biblioteca se quedan en la
// utilidad.
struct Recogido {
  int genericos = 0;
  int estructurados = 0;
};
void generico(void* contexto, const char*, ...) { ++static_cast<Recogido*>(contexto)->genericos; }
void estructurado(void* contexto, xmlError*) { ++static_cast<Recogido*>(contexto)->estructurados; }

TEST(Codificaciones, LosManejadoresDeErrorDeLaBibliotecaQuedanComoEstaban) {
  (void)leer(sobre("UTF-8", "x"));  // la biblioteca ya preparada
  Recogido recogido;
  xmlSetGenericErrorFunc(&recogido, generico);
  xmlSetStructuredErrorFunc(&recogido, estructurado);
  const Leido malo = leer(sobre("ISO-8859-7", "\xAE"));
  const Leido bueno = leer(sobre("ISO-8859-7", "\xC1"));
  const bool genericos_intactos = xmlGenericError == generico && xmlGenericErrorContext == &recogido;
  const bool estructurados_intactos = xmlStructuredError == estructurado && xmlStructuredErrorContext == &recogido;
  xmlSetGenericErrorFunc(nullptr, nullptr);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  EXPECT_THAT(malo.documento, HasSubstr(kBytesMalos));
  EXPECT_EQ(bueno.guardado, sobre("ISO-8859-7", "\xC1"));
  EXPECT_TRUE(genericos_intactos);
  EXPECT_TRUE(estructurados_intactos);
  EXPECT_EQ(recogido.genericos, 0);
  EXPECT_EQ(recogido.estructurados, 0);
}

}  // namespace
}  // namespace tts
