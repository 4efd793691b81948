// SPDX-License-Identifier: EUPL-1.2
// Las dos ejecuciones de principio a fin, con una interfaz de prueba: el diálogo, los
// mensajes, el cursor, el modo anfitrión, y que un fallo deje las tablas vivas como estaban.
#include "app/ejecuciones/ejecuciones.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/ejecuciones/proteccion.h"
#include "app/ejecuciones/ver_horarios.h"
#include "comun/fallos.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tables/carpeta.h"
#include "tables/tabla.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/centro_minimo.h"
#include "tests/apoyo/interfaz_falsa.h"
#include "xml/documento.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::escribir_soluc;
using prueba::InterfazFalsa;

const char* const kCentro = prueba::kCentroMinimo;

const std::vector<std::string> kTablas = {"ASIGNOMT", "PROFT", "AULAT", "CURSOST", "GRUPOST", "ASIGT", "DIASHORAST",
                                          "DIASHORAST2"};

// Bytes de cada archivo de una carpeta (menos la de preparación), para ver que nada cambió.
std::map<std::string, std::string> contenido(const fs::path& carpeta) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(carpeta))
    if (e.is_regular_file()) m[e.path().filename().string()] = prueba::leer_archivo(e.path());
  return m;
}

std::size_t filas(const fs::path& carpeta, const std::string& tabla) {
  auto t = Tabla::abrir(archivo_tabla(carpeta, tabla), Modo::compartido);
  return t.cuantos();
}

struct Banco {
  CarpetaTemporal tmp;
  fs::path trabajo = tmp / "QTEMP";
  fs::path origen = tmp / "centro.xml";
  Estado estado;
  InterfazFalsa interfaz;
  Ejecuciones ej{estado, interfaz, trabajo};

  Banco() {
    fs::create_directory(trabajo);
    prueba::escribir_archivo(origen, utf8_a_cp1252(kCentro));
    ej.reloj = [] { return std::chrono::system_clock::time_point{}; };
  }
  void responder(const fs::path& p) { interfaz.respuestas.emplace_back(p); }
  void cancelar() { interfaz.respuestas.emplace_back(std::nullopt); }
};

TEST(Exportacion, SinArchivoNiDialogoNoTocaNada) {
  for (ModoVentana modo : {ModoVentana::corriente, ModoVentana::anfitrion}) {
    const bool anfitrion = modo == ModoVentana::anfitrion;
    Banco b;
    b.estado.ModoAnfitrion = modo;
    b.cancelar();
    EXPECT_EQ(b.ej.BExportarClick(), Final::sin_archivo);
    EXPECT_EQ(b.interfaz.mensajes, std::vector<std::string>{"No existe archivo"});
    EXPECT_TRUE(fs::is_empty(b.trabajo));
    EXPECT_EQ(b.estado.ResultadoTransformacion, anfitrion ? Transformado::sin_archivo : Transformado::nada);
    EXPECT_EQ(b.interfaz.cierres, anfitrion ? 1 : 0);
    EXPECT_EQ(b.interfaz.cursores_espera, 0);
  }
}

TEST(Exportacion, EscribeLasOchoTablasYTerminaConSuMensaje) {
  Banco b;
  b.estado.ModoAnfitrion = ModoVentana::anfitrion;
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado) << (b.interfaz.errores.empty() ? "" : b.interfaz.errores[0]);
  EXPECT_EQ(b.interfaz.mensajes, std::vector<std::string>{"Proceso finalizado"});
  EXPECT_EQ(b.estado.ResultadoTransformacion, Transformado::hecho);
  EXPECT_EQ(b.interfaz.cierres, 1);
  EXPECT_EQ(b.interfaz.cursor, 0);
  for (const auto& t : kTablas) EXPECT_TRUE(fs::exists(archivo_tabla(b.trabajo, t))) << t;
  EXPECT_TRUE(fs::exists(archivo_indice(b.trabajo, "DIASHORAST2")));
  EXPECT_EQ(filas(b.trabajo, "ASIGT"), 1u);
  EXPECT_EQ(filas(b.trabajo, "DIASHORAST"), 7u);
  // Sólo quedan las tablas: la carpeta de preparación se ha ido.
  for (const auto& e : fs::directory_iterator(b.trabajo)) EXPECT_TRUE(e.is_regular_file()) << e.path();
  EXPECT_NE(b.interfaz.ultimo_informe.find("ASIGT"), std::string::npos) << b.interfaz.ultimo_informe;
}

TEST(Exportacion, CancelarTrasUnArchivoElegidoVuelveAUsarlo) {
  Banco b;
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  b.cancelar();
  EXPECT_EQ(b.ej.BExportarClick(), Final::finalizado);
  EXPECT_EQ(filas(b.trabajo, "PROFT"), 1u);  // la segunda no acumula filas
  EXPECT_EQ(b.estado.ArchivoXML, b.origen);
}

// Archivos equivocados que un usuario elige de verdad: cada uno se rechaza con un mensaje
// que nombra el archivo y dice lo que pasa, y deja las tablas vivas byte a byte y la bandera
// como estaban, también en modo anfitrión (la ventana sigue abierta).
TEST(Exportacion, UnFalloDejaLasTablasVivasComoEstaban) {
  struct Caso {
    const char* nombre;
    const char* archivo;  // nombre del archivo elegido, junto al de la administración
    std::string bytes;
    std::vector<std::string> palabras;  // lo que el mensaje debe decir
  };
  std::string clave_mala = kCentro;
  clave_mala.replace(clave_mala.find(">212306<"), 8, ">2.5<");
  std::string sin_datos = kCentro;  // los grupos están, pero sus registros no tienen dos datos
  for (std::size_t p; (p = sin_datos.find("<dato nombre_dato=\"", sin_datos.find("<grupo_datos seq=\"CURSOS"))) !=
                      std::string::npos;)
    sin_datos.erase(p, sin_datos.find("</dato>", p) + 7 - p);
  const std::string resultado = prueba::leer_archivo(prueba::fixture("real/resultado-real.xml"));
  std::string latin1_declarado_utf8 = utf8_a_cp1252(kCentro);
  latin1_declarado_utf8.replace(latin1_declarado_utf8.find("ISO-8859-1"), 10, "UTF-8");
  const Caso casos[] = {
      {"XML mal formado", "centro.xml", utf8_a_cp1252(std::string(kCentro).substr(0, 400)),
       {"no es un XML válido (línea ", "la etiqueta <dato>", "cortado"}},
      // Tras todos los grupos: el archivo se lee entero antes de tocar ninguna tabla.
      {"XML mal formado al final", "centro.xml",
       utf8_a_cp1252(std::string(kCentro).substr(0, std::string(kCentro).rfind("</SERVICIO>"))),
       {"no es un XML válido (línea "}},
      {"clave de curso no numérica", "centro.xml", utf8_a_cp1252(clave_mala), {"'2.5' no es un valor entero válido"}},
      {"otro XML", "otro.xml", "<foo/>", {"no tiene datos que exportar", "MATERIAS", "TRAMOS_HORARIOS",
                                          "Puede que no sea el archivo que exportó la administración"}},
      {"el resultado de una importación", "ResultadoTamsocentro.xml", resultado,
       {"no tiene datos que exportar", "Parece el resultado de una importación"}},
      {"sobre sin grupos", "vacio.xml", "<?xml version=\"1.0\"?><SERVICIO><BLOQUE_DATOS/></SERVICIO>",
       {"no tiene datos que exportar"}},
      {"grupos sin registros utilizables", "sin-datos.xml", sin_datos, {"no tiene datos que exportar"}},
      {"texto que no es XML", "notas.xml", "Horario del curso 2023\n", {"no es un archivo XML"}},
      {"declara UTF-8 y está en ISO-8859-1", "centro.xml", latin1_declarado_utf8,
       {"¿Se ha guardado el archivo con otra codificación?"}},
  };
  for (const auto& c : casos) {
    for (ModoVentana modo : {ModoVentana::corriente, ModoVentana::anfitrion}) {
      SCOPED_TRACE(std::string(c.nombre) + (modo == ModoVentana::anfitrion ? " (anfitrión)" : ""));
      Banco b;
      b.responder(b.origen);
      ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
      b.estado.ResultadoTransformacion = Transformado::nada;
      b.estado.ModoAnfitrion = modo;
      const auto antes = contenido(b.trabajo);
      const fs::path elegido = b.tmp / c.archivo;
      prueba::escribir_archivo(elegido, c.bytes);
      b.responder(elegido);
      EXPECT_EQ(b.ej.BExportarClick(), Final::error);
      ASSERT_EQ(b.interfaz.errores.size(), 1u);
      for (const auto& p : c.palabras) EXPECT_NE(b.interfaz.errores[0].find(p), std::string::npos) << b.interfaz.errores[0];
      if (std::string(c.nombre) != "clave de curso no numérica") {
        EXPECT_NE(b.interfaz.errores[0].find("«" + elegido.string() + "»"), std::string::npos) << b.interfaz.errores[0];
      }
      EXPECT_EQ(b.interfaz.mensajes, std::vector<std::string>{"Proceso finalizado"});
      EXPECT_EQ(b.estado.ResultadoTransformacion, Transformado::nada);
      EXPECT_EQ(b.interfaz.cierres, 0);
      EXPECT_EQ(b.interfaz.cursor, 0);
      EXPECT_EQ(contenido(b.trabajo), antes);
      for (const auto& e : fs::directory_iterator(b.trabajo)) EXPECT_TRUE(e.is_regular_file()) << e.path();
    }
  }
  Banco b;
  std::string clave = kCentro;
  clave.replace(clave.find(">212306<"), 8, ">2.5<");
  prueba::escribir_archivo(b.origen, utf8_a_cp1252(clave));
  b.responder(b.origen);
  EXPECT_EQ(b.ej.BExportarClick(), Final::error);
  EXPECT_EQ(b.interfaz.errores.at(0), "'2.5' no es un valor entero válido");
}

TEST(Exportacion, UnaTablaVivaEnUsoHaceFallarSinSustituirNada) {
  Banco b;
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  const auto antes = contenido(b.trabajo);
  {
    // Otro programa la tiene abierta en exclusiva (los bloqueos se ven entre aperturas).
    auto ocupada = Tabla::abrir(archivo_tabla(b.trabajo, "GRUPOST"), Modo::exclusivo, "otro");
    b.responder(b.origen);
    EXPECT_EQ(b.ej.BExportarClick(), Final::error);
    ASSERT_EQ(b.interfaz.errores.size(), 1u);
    EXPECT_NE(b.interfaz.errores[0].find("GRUPOST"), std::string::npos) << b.interfaz.errores[0];
  }
  EXPECT_EQ(contenido(b.trabajo), antes);
  // Suelta la tabla, y la siguiente exportación puede con todo.
  b.responder(b.origen);
  EXPECT_EQ(b.ej.BExportarClick(), Final::finalizado);
}

// Una carpeta de trabajo en la que no se puede escribir, o una tabla viva que es una carpeta:
// condiciones que ni root se salta. La exportación falla y nada cambia.
TEST(Exportacion, UnaCarpetaQueNoAdmiteCambiosNoQuedaAMedias) {
  {
    SCOPED_TRACE("carpeta de trabajo inmutable");
    Banco b;
    b.responder(b.origen);
    ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
    const auto antes = contenido(b.trabajo);
    prueba::CarpetaInmutable inmutable(b.trabajo);
    if (inmutable.disponible()) {
      b.responder(b.origen);
      EXPECT_EQ(b.ej.BExportarClick(), Final::error);
      ASSERT_EQ(b.interfaz.errores.size(), 1u);
      EXPECT_NE(b.interfaz.errores[0].find("«" + b.trabajo.string()), std::string::npos) << b.interfaz.errores[0];
      EXPECT_EQ(contenido(b.trabajo), antes);
    }
  }
  {
    SCOPED_TRACE("una tabla viva que es una carpeta");
    Banco b;
    b.responder(b.origen);
    ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
    fs::remove(b.trabajo / "PROFT.DBF");
    fs::create_directory(b.trabajo / "PROFT.DBF");
    const auto antes = contenido(b.trabajo);
    b.responder(b.origen);
    EXPECT_EQ(b.ej.BExportarClick(), Final::error);
    ASSERT_EQ(b.interfaz.errores.size(), 1u);
    EXPECT_NE(b.interfaz.errores[0].find("PROFT.DBF"), std::string::npos) << b.interfaz.errores[0];
    EXPECT_EQ(contenido(b.trabajo), antes);
    EXPECT_TRUE(fs::is_directory(b.trabajo / "PROFT.DBF"));
  }
}

TEST(Exportacion, SinCarpetaDeTrabajoErrorQueLaNombra) {
  Banco b;
  fs::remove(b.trabajo);
  b.responder(b.origen);
  EXPECT_EQ(b.ej.BExportarClick(), Final::error);
  ASSERT_EQ(b.interfaz.errores.size(), 1u);
  EXPECT_NE(b.interfaz.errores[0].find(b.trabajo.string()), std::string::npos) << b.interfaz.errores[0];
  EXPECT_FALSE(fs::exists(b.trabajo));
}

// Con algunos grupos y no otros se exporta lo que hay, y el informe avisa de cada grupo que
// falta o viene sin registros, con la tabla que queda vacía.
TEST(Exportacion, GruposQueFaltanSeAvisanConSuTabla) {
  Banco b;
  std::string parcial = kCentro;
  // Sin TRAMOS_HORARIOS y con UNIDADES sin registros utilizables.
  parcial.erase(parcial.find("    <grupo_datos seq=\"TRAMOS_HORARIOS\""),
                parcial.find("  </BLOQUE_DATOS>") - parcial.find("    <grupo_datos seq=\"TRAMOS_HORARIOS\""));
  parcial.erase(parcial.find("        <dato nombre_dato=\"X_UNIDAD\""),
                parcial.find("      </grupo_datos>", parcial.find("X_UNIDAD")) - parcial.find("        <dato nombre_dato=\"X_UNIDAD\""));
  prueba::escribir_archivo(b.origen, utf8_a_cp1252(parcial));
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado) << (b.interfaz.errores.empty() ? "" : b.interfaz.errores[0]);
  const std::string& informe = b.interfaz.ultimo_informe;
  for (const char* aviso :
       {"Aviso: El archivo no tiene el grupo ACTIVIDADES: la tabla ASIGNOMT queda sin actividades.\n",
        "Aviso: El archivo no tiene el grupo DEPENDENCIAS: la tabla AULAT queda vacía.\n",
        "Aviso: El grupo UNIDADES del archivo no tiene ningún registro con datos: las tablas GRUPOST y ASIGT quedan "
        "vacías.\n",
        "Aviso: El archivo no tiene el grupo TRAMOS_HORARIOS: las tablas DIASHORAST y DIASHORAST2 quedan vacías.\n"})
    EXPECT_NE(informe.find(aviso), std::string::npos) << aviso << "\n" << informe;
  for (const char* presente : {"grupo MATERIAS", "grupo EMPLEADOS", "grupo CURSOS_DEL_CENTRO"})
    EXPECT_EQ(informe.find(presente), std::string::npos) << presente << "\n" << informe;
  EXPECT_EQ(filas(b.trabajo, "PROFT"), 1u);
  for (const char* t : {"AULAT", "GRUPOST", "ASIGT", "DIASHORAST", "DIASHORAST2"}) EXPECT_EQ(filas(b.trabajo, t), 0u) << t;
}

// Un editor volvió a guardar el archivo en UTF-8 sin cambiar su declaración ISO-8859-1: las
// tablas salen iguales que con el original, y el informe lo dice.
TEST(Exportacion, ArchivoReguardadoEnUtf8DaLasMismasTablas) {
  Banco original;
  fs::copy_file(prueba::fixture("real/exportacion-real.xml"), original.origen, fs::copy_options::overwrite_existing);
  original.responder(original.origen);
  ASSERT_EQ(original.ej.BExportarClick(), Final::finalizado);
  EXPECT_EQ(original.interfaz.ultimo_informe.find("UTF-8"), std::string::npos);

  Banco reguardado;
  prueba::escribir_archivo(reguardado.origen,
                           cp1252_a_utf8(prueba::leer_archivo(prueba::fixture("real/exportacion-real.xml"))));
  reguardado.responder(reguardado.origen);
  ASSERT_EQ(reguardado.ej.BExportarClick(), Final::finalizado);
  EXPECT_EQ(contenido(reguardado.trabajo), contenido(original.trabajo));
  EXPECT_NE(reguardado.interfaz.ultimo_informe.find("Aviso: El archivo «" + reguardado.origen.string() +
                                                    "» dice estar en ISO-8859-1 pero está guardado en UTF-8"),
            std::string::npos)
      << reguardado.interfaz.ultimo_informe;
}

TEST(Importacion, IdaYVueltaEscribeElResultadoJuntoAlOrigen) {
  Banco b;
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  escribir_soluc(b.trabajo);
  b.estado.ModoAnfitrion = ModoVentana::anfitrion;
  b.cancelar();  // el diálogo cancelado usa el archivo de la exportación
  ASSERT_EQ(b.ej.BImportarClick(), Final::finalizado) << (b.interfaz.errores.empty() ? "" : b.interfaz.errores[0]);
  EXPECT_EQ(b.interfaz.cierres, 1);
  EXPECT_EQ(b.interfaz.cursor, 0);
  const fs::path resultado = b.tmp / "ResultadoTamsocentro.xml";
  EXPECT_EQ(b.ej.ultimo_resultado, resultado);
  Documento d;
  d.cargar(resultado);
  const auto entradas = d.seleccionar(
      "/SERVICIO/BLOQUE_DATOS/grupo_datos/grupo_datos/grupo_datos");  // las entradas de horario
  ASSERT_EQ(entradas.size(), 1u);
  std::vector<std::string> valores;
  for (const auto& dato : entradas[0].hijos_elemento("dato")) valores.push_back(dato.texto());
  const std::vector<std::string> esperados = {"1",         "837716",     "A1",  "27301856", "212306", "3408911",
                                              "01/09/2023", "31/08/2024", "510", "565",      "1"};
  EXPECT_EQ(valores, esperados);
  // Los componentes quedan cerrados: otra exportación puede rehacer todas las tablas.
  b.responder(b.origen);
  EXPECT_EQ(b.ej.BExportarClick(), Final::finalizado);
}

TEST(Importacion, UnFalloNoDejaResultadoYCierraLasTablas) {
  Banco b;
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  // Sin SOLUC: error al abrirla, ninguna tabla queda abierta, no hay resultado.
  b.cancelar();
  EXPECT_EQ(b.ej.BImportarClick(), Final::error);
  ASSERT_EQ(b.interfaz.errores.size(), 1u);
  EXPECT_NE(b.interfaz.errores[0].find("SOLUC"), std::string::npos) << b.interfaz.errores[0];
  EXPECT_FALSE(fs::exists(b.tmp / "ResultadoTamsocentro.xml"));
  EXPECT_EQ(b.interfaz.cursor, 0);
  b.cancelar();
  EXPECT_EQ(b.ej.BExportarClick(), Final::finalizado);
}

// «Ver los horarios» en la caja del final: sólo tras una importación correcta. La página del
// resultado se escribe en la carpeta de las páginas, sólo del usuario, nunca junto al
// resultado ni en la carpeta de trabajo, y se abre; otra pulsación la vuelve a escribir con el
// mismo nombre.
TEST(VerLosHorarios, EscribeLaPaginaFueraDeLaCarpetaDelResultadoYLaAbre) {
  Banco b;
  CarpetaTemporal temporal;
  b.ej.temporal = temporal.ruta();
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  EXPECT_TRUE(b.interfaz.ultimas_acciones.empty()) << "la exportación no ofrece nada más";
  escribir_soluc(b.trabajo);
  b.cancelar();
  ASSERT_EQ(b.ej.BImportarClick(), Final::finalizado);
  ASSERT_EQ(b.interfaz.ultimas_acciones.size(), 1u);
  EXPECT_EQ(b.interfaz.ultimas_acciones[0].texto, "Ver los horarios");
  const auto antes = prueba::arbol(b.tmp.ruta());
  const int esperas = b.interfaz.cursores_espera;

  b.interfaz.ultimas_acciones[0].hacer();
  EXPECT_EQ(b.interfaz.errores, std::vector<std::string>{});
  ASSERT_EQ(b.interfaz.abiertos.size(), 1u);
  const fs::path pagina = b.interfaz.abiertos[0];
  const fs::path carpeta = pagina.parent_path();
  EXPECT_EQ(carpeta.parent_path(), temporal.ruta());
  EXPECT_EQ(carpeta.filename().string().rfind("TransTamsoBrelova", 0), 0u) << carpeta;
  const std::string nombre = pagina.filename().string();
  EXPECT_EQ(nombre.rfind("ResultadoTamsocentro-", 0), 0u) << nombre;
  EXPECT_EQ(nombre.size(), std::string("ResultadoTamsocentro-12345678.html").size()) << nombre;
  if (prueba::en_posix()) {
    EXPECT_EQ(fs::status(carpeta).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << "sólo el usuario entra en la carpeta de las páginas";
  }
  const std::string html = prueba::leer_archivo(pagina);
  EXPECT_NE(html.find("Horarios del resultado «ResultadoTamsocentro.xml»"), std::string::npos);
  EXPECT_NE(html.find("García López, Ana"), std::string::npos) << "la rejilla del profesor, con su nombre";
  EXPECT_EQ(prueba::arbol(b.tmp.ruta()), antes) << "nada junto al resultado ni en la carpeta de trabajo";
  EXPECT_EQ(b.interfaz.cursor, 0);
  EXPECT_EQ(b.interfaz.cursores_espera, esperas + 1);

  // Otra vez: la misma página, escrita de nuevo, y nada más en la carpeta.
  prueba::escribir_archivo(pagina, "vieja");
  b.interfaz.ultimas_acciones[0].hacer();
  EXPECT_EQ(b.interfaz.abiertos, (std::vector<fs::path>{pagina, pagina}));
  EXPECT_EQ(prueba::leer_archivo(pagina), html);
  EXPECT_EQ(prueba::arbol(carpeta).size(), 1u);
}

// El nombre de la página: el del resultado y una marca de su ruta completa, siempre la misma;
// otro resultado del mismo nombre en otra carpeta no pisa su página; un nombre largo se corta
// sin partir una letra.
TEST(VerLosHorarios, ElNombreDeLaPaginaSaleDelResultado) {
  const fs::path fija = prueba::en_posix() ? fs::path("/srv/datos/ResultadoTamsocentro.xml")
                                           : fs::path("C:\\datos\\ResultadoTamsocentro.xml");
  EXPECT_EQ(nombre_pagina_horarios(fija).string(), prueba::en_posix() ? "ResultadoTamsocentro-e5fba6a5.html"
                                                                      : "ResultadoTamsocentro-71172104.html");
  const fs::path relativa = fs::path("datos") / "ResultadoTamsocentro.xml";
  EXPECT_EQ(nombre_pagina_horarios(relativa), nombre_pagina_horarios(fs::absolute(relativa)));
  EXPECT_NE(nombre_pagina_horarios(relativa), nombre_pagina_horarios(fs::path("otros") / "ResultadoTamsocentro.xml"));
  std::string largo;
  for (int i = 0; i < 40; ++i) largo += "ñ";  // 80 bytes
  const std::string nombre = texto_ruta(nombre_pagina_horarios(ruta_de_texto(largo + ".xml")));
  EXPECT_EQ(nombre.substr(0, nombre.size() - std::string("-12345678.html").size()), largo.substr(0, 64));
}

// Lo que no deja escribir la página se dice por la caja de error, sin abrir nada ni dejar nada
// junto al resultado; lo que no la abre, como la ayuda: nombrándola, y la página queda para
// abrirla a mano.
TEST(VerLosHorarios, SiNoSePuedeEscribirOAbrirLoDice) {
  struct Caso {
    const char* nombre;
    std::function<void(Banco&, const fs::path& temporal)> preparar;  // tras la importación
    std::vector<std::string> en_mensaje;
    const char* temporal = "";  // la carpeta temporal, dentro de la de la prueba
  };
  std::vector<Caso> casos = {
      {"la carpeta temporal no existe", [](Banco&, const fs::path&) {},
       {"No se puede preparar la carpeta «", "no-existe", "» para la página de los horarios (la ruta no existe)"},
       "no-existe"},
      {"el resultado ya no está",
       [](Banco& b, const fs::path&) { fs::remove(b.tmp / "ResultadoTamsocentro.xml"); },
       {"El archivo de resultado «", "ResultadoTamsocentro.xml» no existe"}},
      {"el origen ya no está", [](Banco& b, const fs::path&) { fs::remove(b.origen); },
       {"centro.xml» no existe"}},
  };
  if (prueba::en_posix()) {
    casos.push_back({"la carpeta de las páginas está abierta a otros",
                     [](Banco&, const fs::path& t) {
                       fs::permissions(carpeta_paginas(t), fs::perms::all);
                     },
                     {"La carpeta «", "» de la página de los horarios no es sólo de este usuario"}});
  }
#ifdef TTS_FALLOS
  casos.push_back({"el disco se llena al escribir la página",
                   [](Banco&, const fs::path&) { fallos::armar(1, fallos::Fallo::disco_lleno); },
                   {"No se puede escribir la página «", "ResultadoTamsocentro-", "(no queda espacio en el disco)"}});
#endif
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Banco b;
    CarpetaTemporal temporal;
    b.ej.temporal = temporal / c.temporal;
    b.responder(b.origen);
    ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
    escribir_soluc(b.trabajo);
    b.cancelar();
    ASSERT_EQ(b.ej.BImportarClick(), Final::finalizado);
    ASSERT_EQ(b.interfaz.ultimas_acciones.size(), 1u);
    c.preparar(b, temporal.ruta());
    const auto antes = prueba::arbol(b.tmp.ruta());
    b.interfaz.ultimas_acciones[0].hacer();
#ifdef TTS_FALLOS
    fallos::desarmar();
#endif
    ASSERT_EQ(b.interfaz.errores.size(), 1u);
    for (const std::string& parte : c.en_mensaje)
      EXPECT_NE(b.interfaz.errores[0].find(parte), std::string::npos) << parte << " en " << b.interfaz.errores[0];
    EXPECT_TRUE(b.interfaz.abiertos.empty());
    EXPECT_EQ(b.interfaz.cursor, 0);
    EXPECT_EQ(prueba::arbol(b.tmp.ruta()), antes);
    for (const auto& e : fs::recursive_directory_iterator(temporal.ruta()))
      EXPECT_FALSE(e.is_regular_file()) << "queda " << e.path();
  }

  // Nada la abre: la queja de siempre, con la página, que queda escrita.
  Banco b;
  CarpetaTemporal temporal;
  b.ej.temporal = temporal.ruta();
  b.responder(b.origen);
  ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
  escribir_soluc(b.trabajo);
  b.cancelar();
  ASSERT_EQ(b.ej.BImportarClick(), Final::finalizado);
  b.interfaz.nada_se_abre = true;
  b.interfaz.ultimas_acciones.at(0).hacer();
  ASSERT_EQ(b.interfaz.abiertos.size(), 1u);
  const fs::path pagina = b.interfaz.abiertos[0];
  EXPECT_EQ(b.interfaz.errores,
            std::vector<std::string>{"No se ha podido abrir la página de los horarios «" + texto_ruta(pagina) +
                                     "»: ningún navegador de este equipo la ha abierto (quizá no hay ninguno "
                                     "instalado). Ábrala con el navegador que tenga, o instale uno."});
  EXPECT_TRUE(fs::is_regular_file(pagina));
}

// Una cabecera dBase III con n campos de caracteres de la anchura dada, sin registros detrás:
// lo que anuncia (registros, longitud de registro, marca de fin de descriptores) lo da cada
// caso.
std::string cabecera_dbf(int campos, int ancho, std::uint32_t registros, int long_registro, bool con_fin) {
  std::string b(32, '\0');
  b[0] = 0x03;
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>(registros >> (8 * i) & 0xFF);
  const int long_cabecera = 32 + 32 * campos + 1;
  b[8] = static_cast<char>(long_cabecera & 0xFF);
  b[9] = static_cast<char>(long_cabecera >> 8);
  b[10] = static_cast<char>(long_registro & 0xFF);
  b[11] = static_cast<char>(long_registro >> 8);
  for (int i = 0; i < campos; ++i) {
    std::string d(32, '\0');
    const std::string nombre = "C" + std::to_string(i);
    d.replace(0, nombre.size(), nombre);
    d[11] = 'C';
    d[16] = static_cast<char>(ancho);
    b += d;
  }
  b += con_fin ? '\x0D' : 'X';
  return b;
}

// Todo lo que hay bajo una carpeta, con sus bytes (las carpetas, con un contenido vacío).
std::map<std::string, std::string> todo_bajo(const fs::path& carpeta) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::recursive_directory_iterator(carpeta))
    m[fs::relative(e.path(), carpeta).string()] = e.is_regular_file() ? prueba::leer_archivo(e.path()) : "";
  return m;
}

// Entradas hostiles a las dos ejecuciones: cada una acaba con su mensaje claro, en su
// tiempo y su memoria, y deja la carpeta de trabajo, el origen y un resultado anterior
// como estaban, sin temporales.
TEST(EntradasHostiles, SolucDanadaDaSuMensajeYNoCambiaNada) {
  struct Caso {
    const char* nombre;
    std::function<void(const fs::path&)> preparar;  // recibe la ruta de SOLUC.DBF
    const char* mensaje;
  };
  const auto bytes = [](std::string b) { return [b](const fs::path& p) { prueba::escribir_archivo(p, b); }; };
  const Caso casos[] = {
      {"cabecera que anuncia 2^31 registros", bytes(cabecera_dbf(2, 4, 0x80000000u, 9, true)),
       "La tabla SOLUC.DBF está dañada: los 2147483648 registros que anuncia la cabecera pasan del final del archivo"},
      {"255 campos de anchura 255", bytes(cabecera_dbf(255, 255, 1000, 1 + 255 * 255, true)),
       "La tabla SOLUC.DBF está dañada: los 1000 registros que anuncia la cabecera pasan del final del archivo"},
      {"longitud de registro 0", bytes(cabecera_dbf(2, 4, 0, 0, true)),
       "La tabla SOLUC.DBF está dañada: la longitud de registro (0) no es la de sus campos (9)"},
      {"lista de campos sin marca de fin", bytes(cabecera_dbf(2, 4, 0, 9, false)),
       "La tabla SOLUC.DBF está dañada: la longitud de cabecera (97) es menor que sus descripciones de campo"},
      {"SOLUC de 0 bytes", bytes(""), "La tabla SOLUC.DBF está dañada: la cabecera está incompleta (0 bytes de 32)"},
      {"SOLUC que es una carpeta", [](const fs::path& p) { fs::create_directory(p); },
       "La tabla SOLUC.DBF de la carpeta de trabajo «"},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  // En Windows no hay dispositivos que nombrar así.
  if (prueba::en_posix())
    todos.push_back({"SOLUC que es un dispositivo", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                     "La tabla SOLUC.DBF de la carpeta de trabajo «"});
  for (const auto& c : todos) {
    Banco b;
    b.responder(b.origen);
    ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
    c.preparar(b.trabajo / "SOLUC.DBF");
    prueba::escribir_archivo(b.tmp / "ResultadoTamsocentro.xml", "<SERVICIO>anterior</SERVICIO>");
    const auto antes = todo_bajo(b.tmp.ruta());
    b.cancelar();
    EXPECT_EQ(b.ej.BImportarClick(), Final::error) << c.nombre;
    ASSERT_EQ(b.interfaz.errores.size(), 1u) << c.nombre;
    EXPECT_EQ(b.interfaz.errores[0].rfind(c.mensaje, 0), 0u) << c.nombre << ": " << b.interfaz.errores[0];
    EXPECT_EQ(todo_bajo(b.tmp.ruta()), antes) << c.nombre;
    // Nada quedó abierto: la exportación siguiente puede con todas las tablas.
    b.cancelar();
    EXPECT_EQ(b.ej.BExportarClick(), Final::finalizado) << c.nombre;
  }
}

TEST(EntradasHostiles, OrigenHostilDaSuMensajeYNoCambiaNada) {
  struct Caso {
    const char* nombre;
    std::function<fs::path(const fs::path&)> preparar;  // recibe la carpeta; da el archivo elegido
    const char* mensaje;                                 // el principio del mensaje
  };
  const auto archivo = [](std::string b) {
    return [b](const fs::path& carpeta) {
      prueba::escribir_archivo(carpeta / "hostil.xml", b);
      return carpeta / "hostil.xml";
    };
  };
  std::string hondo;
  for (int i = 0; i < 1000000; ++i) hondo += "<grupo_datos>";
  const std::string bomba =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n<SERVICIO><BLOQUE_DATOS>&d;</BLOQUE_DATOS></SERVICIO>\n";
  const std::string externa =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [ <!ENTITY s SYSTEM \"file:///etc/passwd\"> ]>\n"
      "<SERVICIO><BLOQUE_DATOS>&s;</BLOQUE_DATOS></SERVICIO>\n";
  std::string enorme = kCentro;
  enorme.replace(enorme.find(">Lengua<"), 8, ">" + std::string(10000001, 'L') + "<");
  const Caso casos[] = {
      {"un millón de niveles", archivo(hondo), "El archivo «"},
      {"un texto de más de 10 MB", archivo(enorme), "El archivo «"},
      {"expansión de entidades", archivo(bomba), "El archivo «"},
      {"entidad externa", archivo(externa), "El archivo «"},
      {"una carpeta",
       [](const fs::path& carpeta) {
         fs::create_directory(carpeta / "carpeta.xml");
         return carpeta / "carpeta.xml";
       },
       "No existe archivo"},
      {"un dispositivo", [](const fs::path&) { return fs::path("/dev/zero"); }, "No existe archivo"},
  };
  for (const auto& c : casos) {
    Banco b;
    b.responder(b.origen);
    ASSERT_EQ(b.ej.BExportarClick(), Final::finalizado);
    escribir_soluc(b.trabajo);
    const fs::path elegido = c.preparar(b.tmp.ruta());
    if (elegido.parent_path() == b.tmp.ruta())
      prueba::escribir_archivo(b.tmp / ("ResultadoTamso" + elegido.filename().string()), "<SERVICIO>anterior</SERVICIO>");
    const auto antes = todo_bajo(b.tmp.ruta());
    for (const bool exportar : {true, false}) {
      const std::string que = std::string(c.nombre) + (exportar ? " (exportación)" : " (importación)");
      b.interfaz.errores.clear();
      b.interfaz.mensajes.clear();
      b.responder(elegido);
      const Final f = exportar ? b.ej.BExportarClick() : b.ej.BImportarClick();
      const bool sin_archivo = std::string_view(c.mensaje) == "No existe archivo";
      EXPECT_EQ(f, sin_archivo ? Final::sin_archivo : Final::error) << que;
      const auto& dicho = sin_archivo ? b.interfaz.mensajes : b.interfaz.errores;
      ASSERT_EQ(dicho.size(), 1u) << que;
      EXPECT_EQ(dicho[0].rfind(c.mensaje, 0), 0u) << que << ": " << dicho[0];
      if (!sin_archivo) {
        EXPECT_NE(dicho[0].find(elegido.string()), std::string::npos) << que << ": " << dicho[0];
      }
      EXPECT_EQ(todo_bajo(b.tmp.ruta()), antes) << que;
    }
  }
}

// Lo que no debería pasar, dicho en castellano y con qué hacer, en la ventana y en la orden:
// un Error tal cual; un fallo del sistema de archivos con su ruta y su motivo, no el texto
// del sistema; la memoria que se acaba; cualquier otra excepción.
TEST(Proteccion, CadaFalloConSuFrase) {
  const std::string avise =
      " Repita la ejecución; si el error vuelve a salir, avise al servicio informático con este mensaje.";
  const struct {
    std::exception_ptr fallo;
    std::string frase;
  } casos[] = {
      {std::make_exception_ptr(Error("La tabla PROFT está dañada.")), "La tabla PROFT está dañada."},
      {std::make_exception_ptr(fs::filesystem_error("cannot copy", fs::path("/datos/centro.xml"),
                                                    std::make_error_code(std::errc::no_space_on_device))),
       "Error del sistema de archivos con «/datos/centro.xml»: no queda espacio en el disco." + avise},
      {std::make_exception_ptr(fs::filesystem_error("cannot copy", std::make_error_code(std::errc::no_space_on_device))),
       "Error del sistema de archivos: no queda espacio en el disco." + avise},
      {std::make_exception_ptr(std::bad_alloc()),
       "No hay memoria suficiente para terminar el proceso. Cierre otros programas y repita la ejecución."},
      {std::make_exception_ptr(std::runtime_error("x")), "Error inesperado: x." + avise},
      {std::make_exception_ptr(7), "Error inesperado: no dice de qué." + avise},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(frase_del_fallo(c.fallo), c.frase);
    prueba::InterfazFalsa interfaz;
    EXPECT_FALSE(sin_salirse(interfaz, nullptr, [&] { std::rethrow_exception(c.fallo); }));
    ASSERT_EQ(interfaz.errores.size(), 1u);
    EXPECT_EQ(interfaz.errores.front(), c.frase);
  }
}

}  // namespace
}  // namespace tts
