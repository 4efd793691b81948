// SPDX-License-Identifier: EUPL-1.2
// Carga de archivos: codificaciones de la declaración, ida y vuelta por el guardado, y
// archivos que no son un documento aceptable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tests/apoyo/apoyo.h"
#include "xml/documento.h"
#include "xml/cabecera.h"
#include "xml/sobre.h"

namespace tts {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(Carga, CodificacionesSeLeenYSeGuardanIgual) {
  struct Caso {
    const char* nombre;
    std::string bytes;         // el archivo tal como llega
    std::string texto_utf8;    // el texto del dato
    std::string texto_cp1252;  // el mismo, como lo leen los pasos
  };
  const Caso casos[] = {
      {"UTF-8",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><dato>Matemáticas € Š</dato></SERVICIO>\n",
       "Matemáticas € Š", "Matem\xE1ticas \x80 \x8A"},
      {"ISO-8859-1 con standalone",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<SERVICIO><dato>Educaci\xF3n F\xEDsica 1\xBA</dato></SERVICIO>\n",
       "Educación Física 1º", "Educaci\xF3n F\xEDsica 1\xBA"},
      {"windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SERVICIO><dato>\x80 y \x8A\x61nchez \x93\x63itado\x94</dato></SERVICIO>\n",
       "€ y Šanchez “citado”", "\x80 y \x8A\x61nchez \x93\x63itado\x94"},
      {"UTF-16 con marca de orden",
       prueba::utf16le_con_bom("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SERVICIO><dato>Ñandú €</dato></SERVICIO>\n"),
       "Ñandú €", "\xD1\x61nd\xFA \x80"},
  };
  for (const auto& c : casos) {
    Documento d;
    d.cargar_memoria(c.bytes, c.nombre);
    const auto dato = d.elemento_raiz().hijos_elemento("dato");
    ASSERT_EQ(dato.size(), 1u) << c.nombre;
    EXPECT_EQ(dato[0].texto(), c.texto_utf8) << c.nombre;
    EXPECT_EQ(texto_cp1252(dato[0]), c.texto_cp1252) << c.nombre;
    // El guardado conserva la declaración y la codificación: salen los mismos bytes.
    EXPECT_EQ(d.serializar(), c.bytes) << c.nombre;
  }
}

// Un archivo que declara una codificación de un byte pero que un editor volvió a guardar en
// UTF-8: se lee como UTF-8 sólo cuando sus bytes lo son y llevan algún carácter de varios.
TEST(Carga, ReguardadoEnUtf8SeReconoceSobreLosBytes) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::optional<std::string> leido_como_utf8;
  };
  const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  const Caso casos[] = {
      {"ISO-8859-1 con bytes UTF-8", iso + "<S>Educación</S>", "ISO-8859-1"},
      {"windows-1252 en minúsculas y comillas simples",
       "<?xml version='1.0' encoding='windows-1252'?><S>€</S>", "windows-1252"},
      {"latin1 con marca de orden UTF-8", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?><S>ñ</S>", "latin1"},
      {"blancos alrededor del igual", "<?xml version=\"1.0\" encoding = \"cp1252\" ?><S>ñ</S>", "cp1252"},
      {"ISO-8859-1 de verdad", iso + "<S>Educaci\xF3n</S>", std::nullopt},
      {"ISO-8859-1 sólo con ASCII", iso + "<S>Lengua</S>", std::nullopt},
      {"UTF-8 declarado", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S>ñ</S>", std::nullopt},
      {"sin declaración", "<S>ñ</S>", std::nullopt},
      {"declaración sin codificación", "<?xml version=\"1.0\"?><S>ñ</S>", std::nullopt},
      {"otra codificación de un byte", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><S>ñ</S>", std::nullopt},
      {"forma larga, no es UTF-8", iso + "<S>\xC0\xAF</S>", std::nullopt},
      {"sustituto, no es UTF-8", iso + "<S>\xED\xA0\x80</S>", std::nullopt},
      {"secuencia cortada al final", iso + "<S>ñ</S>\xC3", std::nullopt},
      {"codificación fuera de la declaración", "<S encoding=\"ISO-8859-1\">ñ</S>", std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(xml_interno::revisar_cabecera(c.bytes, c.nombre), c.leido_como_utf8) << c.nombre;
    // A trozos, como se lee un archivo: cortado en cualquier punto, también a mitad de la
    // declaración o de un carácter, o byte a byte.
    for (std::size_t corte = 0; corte <= c.bytes.size(); ++corte) {
      xml_interno::RevisionCabecera r(c.nombre);
      r.anadir(std::string_view(c.bytes).substr(0, corte));
      r.anadir(std::string_view(c.bytes).substr(corte));
      EXPECT_EQ(r.acabar(), c.leido_como_utf8) << c.nombre << ", cortado en " << corte;
    }
    xml_interno::RevisionCabecera r(c.nombre);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) r.anadir(std::string_view(c.bytes).substr(i, 1));
    EXPECT_EQ(r.acabar(), c.leido_como_utf8) << c.nombre << ", byte a byte";
  }
}

TEST(Carga, ElArchivoRealReguardadoEnUtf8SeLeeYSeGuardaComoElOriginal) {
  const auto original = prueba::leer_archivo(prueba::fixture("real/exportacion-real.xml"));
  ASSERT_NE(original.find("encoding=\"ISO-8859-1\""), std::string::npos);
  const std::string reguardado = cp1252_a_utf8(original);
  ASSERT_NE(reguardado, original);
  Documento a, b;
  a.cargar_memoria(original, "original.xml");
  b.cargar_memoria(reguardado, "reguardado.xml");
  EXPECT_EQ(a.leido_como_utf8(), std::nullopt);
  EXPECT_EQ(b.leido_como_utf8(), "ISO-8859-1");
  // Los mismos textos y, al guardar, los mismos bytes: la codificación declarada de verdad.
  EXPECT_EQ(b.elemento_raiz().texto(), a.elemento_raiz().texto());
  EXPECT_NE(a.elemento_raiz().texto().find("Educación"), std::string::npos);
  EXPECT_EQ(b.serializar(), a.serializar());
  // Una carga siguiente que se lee como declara olvida la anterior.
  b.cargar_memoria(original, "original.xml");
  EXPECT_EQ(b.leido_como_utf8(), std::nullopt);

  // La lectura en flujo del archivo (más de un trozo de lectura) lo reconoce igual: los
  // mismos textos que el original y su prólogo con la codificación declarada.
  prueba::CarpetaTemporal carpeta;
  prueba::escribir_archivo(carpeta / "original.xml", original);
  prueba::escribir_archivo(carpeta / "reguardado.xml", reguardado);
  constexpr std::string_view kEmpleados[] = {"EMPLEADOS"};
  const DefinicionGrupo& empleados = grupos::EMPLEADOS;
  Sobre sa = Sobre::leer(carpeta / "original.xml", kEmpleados, true);
  Sobre sb = Sobre::leer(carpeta / "reguardado.xml", kEmpleados, true);
  EXPECT_EQ(sa.leido_como_utf8(), std::nullopt);
  EXPECT_EQ(sb.leido_como_utf8(), "ISO-8859-1");
  const Grupo ga(sa, empleados, 1), gb(sb, empleados, 1);
  ASSERT_GT(ga.utilizables().size(), 0u);
  ASSERT_EQ(gb.utilizables().size(), ga.utilizables().size());
  for (std::size_t i = 0; i < ga.utilizables().size(); ++i)
    for (const Campo& campo : empleados.campos)
      ASSERT_EQ(gb.utilizables()[i].texto_sin_recortar(campo.posicion), ga.utilizables()[i].texto_sin_recortar(campo.posicion))
          << i << " " << campo.posicion;
  EXPECT_EQ(sb.prologo().serializar(), sa.prologo().serializar());
}

TEST(Carga, CaracterQueLaCodificacionNoTieneSaleComoReferencia) {
  Documento d;
  d.cargar_memoria("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SERVICIO/>");
  auto dato = d.crear_elemento("dato");
  dato.poner_atributo("nombre_dato", "€");
  dato.poner_texto("α € ñ");
  d.elemento_raiz().anadir_hijo(dato);
  const std::string bytes = d.serializar();
  EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<SERVICIO><dato nombre_dato=\"&#8364;\">&#945; &#8364; \xF1</dato></SERVICIO>\n");
  Documento leido;
  leido.cargar_memoria(bytes);
  EXPECT_EQ(leido.elemento_raiz().hijos_elemento("dato")[0].texto(), "α € ñ");
  EXPECT_EQ(leido.elemento_raiz().hijos_elemento("dato")[0].atributo("nombre_dato"), "€");
}

TEST(Carga, ArchivosRealesSeGuardanSinCambios) {
  // La exportación de la administración y el resultado que escribió un programa de horarios
  // (con sus datos vacíos como <dato ...></dato>): mismo contenido y misma codificación; sólo
  // la separación tras la declaración y el salto de línea final pueden variar.
  for (const char* nombre : {"real/exportacion-real.xml", "real/resultado-real.xml"}) {
    const auto original = prueba::leer_archivo(prueba::fixture(nombre));
    Documento d;
    d.cargar(prueba::fixture(nombre));
    const std::string guardado = d.serializar();
    EXPECT_THAT(guardado, ::testing::StartsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")) << nombre;
    const auto raiz_original = original.substr(original.find("<SERVICIO"));
    const auto raiz_guardada = guardado.substr(guardado.find("<SERVICIO"));
    EXPECT_TRUE(raiz_guardada == (raiz_original.back() == '\n' ? raiz_original : raiz_original + "\n")) << nombre;
  }
}

// Archivos que no son un documento aceptable: cada uno un Error claro que nombra el
// archivo, nunca un documento vacío, un cuelgue o un texto en la salida de errores.
TEST(Carga, ArchivosHostilesSonErrorClaro) {
  prueba::CarpetaTemporal carpeta;
  struct Caso {
    const char* nombre;
    std::function<std::filesystem::path()> preparar;
    std::vector<std::string> mensaje;
  };
  const auto archivo = [&](const char* nombre, std::string contenido) {
    return [&carpeta, nombre, contenido] {
      prueba::escribir_archivo(carpeta / nombre, contenido);
      return carpeta / nombre;
    };
  };
  const std::string bomba =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
      " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
      " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n <!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n"
      "]>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"MATERIAS\"><grupo_datos>"
      "<dato>&i;</dato><dato>&i;</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
  const std::string externa =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [ <!ENTITY secreto SYSTEM \"file:///etc/passwd\"> ]>\n"
      "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"MATERIAS\"><grupo_datos>"
      "<dato>&secreto;</dato><dato>x</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
  const std::string dtd_externo =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO SYSTEM \"/etc/passwd\">\n<SERVICIO/>\n";
  const std::string bueno =
      "<?xml version=\"1.0\"?>\n<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"MATERIAS\">\n"
      "<grupo_datos><dato>1</dato><dato>Matemáticas</dato></grupo_datos>\n</grupo_datos>\n</BLOQUE_DATOS>\n</SERVICIO>\n";
  // Cada caso: las palabras que el mensaje debe llevar (qué está mal y, donde lo hay, qué
  // hacer), además del nombre del archivo.
  std::vector<Caso> casos = {
      {"no existe", [&] { return carpeta / "no-existe.xml"; }, {"no existe", "Elija el archivo XML"}},
      {"carpeta",
       [&] {
         std::filesystem::create_directory(carpeta / "carpeta.xml");
         return carpeta / "carpeta.xml";
       },
       {"es una carpeta, no un archivo"}},
      {"vacío", archivo("vacio.xml", ""), {"» está vacío (0 bytes). Elija el archivo XML"}},
      {"sólo blancos", archivo("blancos.xml", "  \n\n"),
       {"está vacío: no tiene más que espacios y saltos de línea", "Elija el archivo XML"}},
      {"sólo una marca de orden de bytes", archivo("marca.xml", "\xEF\xBB\xBF"), {"está vacío"}},
      {"sólo la declaración y un comentario", archivo("prologo.xml", "<?xml version=\"1.0\"?>\n<!-- nada -->\n"),
       {"(línea 3, columna 1): no tiene ningún elemento", "Elija el archivo XML"}},
      {"declaración sin terminar", archivo("decl.xml", "<?xml version=\"1.0\" ?? ?>\n<SERVICIO/>"),
       {"(línea 1, columna 21): la declaración «<?xml ...?>» de su principio está mal escrita",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"}},
      // Todo ASCII con una codificación de un byte: el analizador lo dice igual en flujo.
      {"declaración de ISO-8859-1 que no acaba en ?>",
       archivo("latin1.xml", "<?xml version=\"1.0\" encoding=\"latin1\">\n<SERVICIO/>\n"),
       {"no es un XML válido (línea 1, columna 38)"}},
      {"declaración sin versión", archivo("version.xml", "<?xml encoding=\"UTF-8\"?>\n<SERVICIO/>"),
       {"la declaración «<?xml ...?>» de su principio está mal escrita"}},
      {"basura binaria", archivo("basura.xml", std::string("\x00\x01\xFF\xFE\x89PNG\r\n\x1A\n\x7F\x80", 14)),
       {"no es un archivo XML: no empieza por una etiqueta («<»)"}},
      {"texto sin etiquetas", archivo("texto.xml", "esto no es XML\n"),
       {"no es un archivo XML: no empieza por una etiqueta («<»). Elija el archivo XML que exportó la administración."}},
      {"cortado en un elemento", archivo("cortado.xml", bueno.substr(0, bueno.find("Matem") + 4)),
       {"acaba antes de cerrar la etiqueta <dato>", "cortado o incompleto", "cópielo de nuevo"}},
      {"etiquetas cruzadas", archivo("cruzado.xml", "<SERVICIO>\n<BLOQUE_DATOS>\n</SERVICIO>\n"),
       {"(línea 3, columna 12)", "la etiqueta de cierre </SERVICIO> no corresponde a la etiqueta abierta <BLOQUE_DATOS> "
        "(abierta en la línea 2)"}},
      {"algo tras el elemento raíz", archivo("tras.xml", "<SERVICIO/>\n<SERVICIO/>\n"),
       {"(línea 2", "contenido después del final del documento"}},
      {"declaración tras una línea en blanco", archivo("linea.xml", "\n<?xml version=\"1.0\"?>\n<SERVICIO/>"),
       {"(línea 2", "no está al principio del archivo", "líneas en blanco"}},
      {"codificación falsa",
       archivo("latin1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>Educaci\xF3n</SERVICIO>"),
       {"(línea 2", "no corresponden a la codificación que declara", "¿Se ha guardado el archivo con otra codificación?"}},
      {"sin declaración y en ISO-8859-1", archivo("sin-declarar-latin1.xml", "<SERVICIO>Educaci\xF3n</SERVICIO>"),
       {"UTF-8 si no declara ninguna", "¿Se ha guardado el archivo con otra codificación?"}},
      {"codificación desconocida", archivo("rara.xml", "<?xml version=\"1.0\" encoding=\"X-NINGUNA\"?>\n<SERVICIO/>"),
       {"declara la codificación «X-NINGUNA», que esta utilidad no sabe leer"}},
      {"atributo sin valor", archivo("sin-valor.xml", "<SERVICIO>\n<dato nombre_dato>1</dato></SERVICIO>"),
       {"(línea 2", "el atributo «nombre_dato» no tiene valor"}},
      {"atributo sin comillas", archivo("comillas.xml", "<SERVICIO><dato nombre_dato=X>1</dato></SERVICIO>"),
       {"no está bien entre comillas"}},
      {"atributo repetido", archivo("repetido.xml", "<SERVICIO a=\"1\" a=\"2\"/>"), {"el atributo «a» está repetido"}},
      {"entidad sin declarar", archivo("sin-declarar.xml", "<SERVICIO>&secreto;</SERVICIO>"),
       {"la entidad «&secreto;», que no está definida", "«&amp;»"}},
      {"ampersand suelto", archivo("ampersand.xml", "<SERVICIO><dato>Lengua & Literatura</dato></SERVICIO>"),
       {"un «&» suelto", "«&amp;»"}},
      {"carácter de control", archivo("control.xml", "<SERVICIO>a\x01</SERVICIO>"),
       {"un carácter que XML no admite (código 1)"}},
      {"bomba de entidades", archivo("bomba.xml", bomba), {"declara un DTD o entidades", "que no se admiten"}},
      {"entidad externa", archivo("externa.xml", externa), {"declara un DTD o entidades", "que no se admiten"}},
      {"DTD externo", archivo("dtd.xml", dtd_externo), {"declara un DTD o entidades", "que no se admiten"}},
      // Un error sin frase propia: frase general con el número del error, sin el texto inglés
      // de la biblioteca.
      {"error sin frase propia", archivo("comentario.xml", "<SERVICIO><!-- a -- b --></SERVICIO>"),
       {"no es un XML válido (línea 1, columna 18): el analizador XML da el error número 80, que esta utilidad no "
        "sabe explicar. Si lo ha cambiado con un editor"}},
      {"un millón de niveles de anidamiento", archivo("hondo.xml", [] {
         std::string t;
         for (int i = 0; i < 1000000; ++i) t += "<grupo_datos>";
         return t;
       }()),
       {"no es un XML válido (línea 1", "más niveles de elementos"}},
      {"un texto de 100 MB",
       archivo("enorme.xml", "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"MATERIAS\"><grupo_datos><dato>1</dato><dato>" +
                                 std::string(100u << 20, 'x') + "</dato></grupo_datos></grupo_datos></BLOQUE_DATOS></SERVICIO>"),
       {"tiene un texto de 104857600 bytes en la línea 1, más de los 10000000 que se admiten"}},
      {"un texto justo por encima del límite",
       archivo("justo.xml", "<SERVICIO>\n<dato>" + std::string(10000001, 'x') + "</dato></SERVICIO>"),
       {"tiene un texto de 10000001 bytes en la línea 2, más de los 10000000 que se admiten"}},
  };
  if (prueba::en_posix()) {
    // En Windows no hay /dev/zero, y una ruta que atraviesa un archivo es una ruta que no existe.
    casos.push_back({"dispositivo", [] { return std::filesystem::path("/dev/zero"); }, {"no es un archivo normal"}});
    // Ni root puede leer un archivo bajo algo que no es una carpeta.
    casos.push_back({"ruta que atraviesa un archivo",
                     [&] {
                       prueba::escribir_archivo(carpeta / "archivo", "x");
                       return carpeta / "archivo" / "dentro.xml";
                     },
                     {"no se puede leer", "una parte de la ruta no es una carpeta"}});
  }
  if (prueba::permisos_cuentan()) {
    // Como root el archivo se lee igual aunque no tenga permisos.
    casos.push_back({"sin permiso de lectura",
                     [&] {
                       prueba::escribir_archivo(carpeta / "cerrado.xml", bueno);
                       std::filesystem::permissions(carpeta / "cerrado.xml", std::filesystem::perms::none);
                       return carpeta / "cerrado.xml";
                     },
                     {"no se puede leer", "sin permiso"}});
  }
  // Lo que la biblioteca dice en inglés no llega al usuario.
  const char* const kIngles[] = {"expected", "mismatch", "Premature", "mandates value", "Input is not", "not found",
                                 "Extra content", "not defined", "Unsupported", "allowed", "Document", "invalid"};
  for (const auto& c : casos) {
    const auto ruta = c.preparar();
    Documento d;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
      d.cargar(ruta);
      ADD_FAILURE() << "sin error: " << c.nombre;
    } catch (const Error& e) {
      for (const auto& palabras : c.mensaje) EXPECT_THAT(e.what(), HasSubstr(palabras)) << c.nombre;
      EXPECT_THAT(e.what(), HasSubstr("«" + texto_ruta(ruta) + "»")) << c.nombre;
      EXPECT_THAT(e.what(), Not(HasSubstr("root:"))) << c.nombre;
      for (const char* ingles : kIngles) EXPECT_THAT(e.what(), Not(HasSubstr(ingles))) << c.nombre;
    }
    // La lectura en flujo rechaza el mismo archivo con el mismo mensaje.
    const std::string en_flujo = prueba::mensaje_de([&] { Sobre::leer(ruta, std::span<const std::string_view>{}); });
    EXPECT_EQ(en_flujo, prueba::mensaje_de([&] { Documento().cargar(ruta); })) << c.nombre;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.nombre;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.nombre;
    // Cada frase una vez: ningún consejo se repite.
    std::vector<std::string> frases;
    for (std::size_t i = 0, fin; i < en_flujo.size(); i = fin + 2) {
      fin = std::min(en_flujo.find(". ", i), en_flujo.size());
      frases.push_back(en_flujo.substr(i, fin - i));
    }
    std::sort(frases.begin(), frases.end());
    EXPECT_EQ(std::adjacent_find(frases.begin(), frases.end()), frases.end()) << c.nombre << ": " << en_flujo;
    for (const char* consejo : {"uelva a sacar", "Elija el archivo"}) {
      const std::size_t primero = en_flujo.find(consejo);
      EXPECT_TRUE(primero == std::string::npos || en_flujo.find(consejo, primero + 1) == std::string::npos)
          << c.nombre << ": " << en_flujo;
    }
    // Tras el fallo el documento sigue siendo el de antes (aquí, el nuevo y vacío).
    EXPECT_FALSE(d.elemento_raiz()) << c.nombre;
  }
}

// El largo admitido es el de cada texto seguido: lo que la carga entera deja en un solo nodo.
// Un CDATA, un comentario o una etiqueta lo cortan; el que llega justo al límite se admite.
TEST(Carga, CadaTextoSeguidoCabeEnElLimite) {
  const std::string seis(6000000, 'x');
  const std::string casos[] = {
      "<SERVICIO><dato>" + std::string(10000000, 'x') + "</dato></SERVICIO>",
      "<SERVICIO><dato>" + seis + "<![CDATA[" + seis + "]]>" + seis + "</dato></SERVICIO>",
      "<SERVICIO><dato>" + seis + "<!-- corte -->" + seis + "<?corte?>" + seis + "</dato></SERVICIO>",
      "<SERVICIO><dato>" + seis + "<b/>" + seis + "</dato><dato>" + seis + "</dato></SERVICIO>",
  };
  constexpr std::string_view kDato[] = {"DATO"};
  for (const auto& xml : casos) {
    Documento d;
    d.cargar_memoria(xml, "justo.xml");
    EXPECT_GE(d.elemento_raiz().texto().size(), 10000000u);
    EXPECT_NO_THROW(Sobre::leer_memoria(xml, kDato, "justo.xml"));
  }
}

TEST(Carga, ErrorDelAnalizadorLlevaLineaYColumna) {
  Documento d;
  try {
    d.cargar_memoria("<?xml version=\"1.0\"?>\n<SERVICIO>\n  <BLOQUE_DATOS>\n    <dato nombre_dato=\"X\">1</datox>\n",
                     "exportacion.xml");
    ADD_FAILURE() << "sin error";
  } catch (const Error& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("El archivo «exportacion.xml» no es un XML válido (línea 4, columna 36): "
                                                "la etiqueta de cierre </datox> no corresponde a la etiqueta abierta "
                                                "<dato> (abierta en la línea 4)."));
  }
  // Un fallo de carga no toca lo que ya estaba cargado.
  d.cargar_memoria("<SERVICIO/>");
  EXPECT_THROW(d.cargar_memoria("<SERVICIO>"), Error);
  EXPECT_EQ(d.elemento_raiz().nombre(), "SERVICIO");
}

TEST(Carga, OtrasCargasSiguenFuncionandoTrasUnRechazo) {
  // El rechazo de un DTD no deja nada instalado que cambie la carga siguiente.
  Documento d;
  EXPECT_THROW(d.cargar_memoria("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"), Error);
  d.cargar_memoria("<SERVICIO>&amp;&#65;</SERVICIO>");
  EXPECT_EQ(d.elemento_raiz().texto(), "&A");
}

}  // namespace
}  // namespace tts

namespace tts {
namespace {

// Un lector de XML ajeno (expat, desde el Python del sistema) lee lo que guardamos en cada
// codificación igual que lo escribimos: lo que libxml2 perdonaría al volver a leerlo,
// otro lector no.
TEST(Carga, OtroLectorLeeLoGuardado) {
  prueba::CarpetaTemporal carpeta;
  const std::string textos[] = {"Matemáticas € Š", "A & B <c> \"d\" 'e'", "α y 中", "", "  con blancos  "};
  std::string esperado;
  for (const auto& t : textos) esperado += "dato " + t + "=" + t + "\n";
  for (const char* codificacion : {"UTF-8", "ISO-8859-1", "windows-1252", "UTF-16"}) {
    const std::string origen =
        std::string("<?xml version=\"1.0\" encoding=\"") + codificacion + "\"?>\n<!-- origen -->\n<SERVICIO/>";
    Documento d;
    d.cargar_memoria(std::string(codificacion) == "UTF-16" ? prueba::utf16le_con_bom(origen) : origen);
    d.quitar_hijo(d.elemento_raiz());
    auto raiz = d.crear_elemento("SERVICIO");
    d.anadir_hijo(raiz);
    for (const auto& t : textos) {
      auto dato = d.crear_elemento("dato");
      dato.poner_atributo("nombre_dato", "dato " + t);
      dato.poner_texto(t);
      raiz.anadir_hijo(dato);
    }
    const auto archivo = carpeta / (std::string(codificacion) + ".xml");
    d.guardar(archivo);
    const auto salida = prueba::python(
        "import sys, xml.etree.ElementTree as ET\n"
        "raiz = ET.parse(sys.argv[1]).getroot()\n"
        "sys.stdout.buffer.write(''.join(d.get('nombre_dato') + '=' + (d.text or '') + '\\n' for d in raiz).encode('utf-8'))\n",
        prueba::comillas(archivo.string()));
    EXPECT_EQ(salida.codigo, 0) << codificacion << ": " << salida.errores;
    EXPECT_EQ(salida.texto, esperado) << codificacion;
  }
}

}  // namespace
}  // namespace tts
