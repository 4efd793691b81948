// SPDX-License-Identifier: EUPL-1.2
// La orden transtamso como la usa una persona: argumentos, códigos de salida, mensajes, y
// las tablas y el resultado que deja, leídos por lectores independientes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <vector>
#include <string>

#include "comun/version.h"
#include "tests/apoyo/apoyo.h"
#include "xml/documento.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::comillas;
using prueba::ejecutar;
using prueba::Salida;

// The environment text goes in front of the quoted program path, so an assignment such as the
// WINEPREFIX one in SinCarpetaUsaCQtempDelPrefijoDeWine applies only to that single run. With the
// default empty entorno, the command simply starts with a space.
Salida transtamso(const std::string& argumentos, const std::string& entorno = "") {
  return ejecutar(entorno + " " + comillas(TTS_TRANSTAMSO) + " " + argumentos);
}

// Returns the last non-empty line without its newline. For "a\nb\n\n", fin is the index of 'b'
// (2), inicio is the '\n' at 1, and the substring starts at 2 with length 2-2+1 = 1, giving "b".
// Without any newline, inicio is npos and the line starts at 0. Empty text or text made only of
// '\n' gives "". Only '\n' is skipped, so a trailing '\r' would stay in the result.
std::string ultima_linea(const std::string& texto) {
  auto fin = texto.find_last_not_of('\n');
  if (fin == std::string::npos) return "";
  auto inicio = texto.rfind('\n', fin);
  return texto.substr(inicio == std::string::npos ? 0 : inicio + 1, fin - (inicio == std::string::npos ? 0 : inicio + 1) + 1);
}

// Each case pairs a command line with its expected exit code. Bad arguments give 2, an origin file
// that is missing or is a folder gives 3, a bad working folder gives 1, and --version and --help
// give 0. The expected texts are fragments searched in stdout and stderr, not whole outputs.
TEST(Orden, ArgumentosYCodigosDeSalida) {
  CarpetaTemporal tmp;
  // This is the only entry the temp folder should hold at the end. It is also the target of the
  // case where --carpeta names a file instead of a folder.
  prueba::escribir_archivo(tmp / "un-archivo", "x");
  struct Caso {
    const char* nombre;
    std::string argumentos;
    int codigo;
    // An empty en_salida is always found, because find("") returns 0. Only the version and help
    // cases really check stdout.
    const char* en_salida;   // texto que debe aparecer en la salida estándar
    std::vector<std::string> en_errores;  // ... y en la de errores
  };
  // no.xml is never created; the cases that name it expect code 3.
  const std::string no = (tmp / "no.xml").string();
  // This points at a folder that exists, so in the file cases only the missing or wrong origin can
  // fail.
  const std::string carpeta = " --carpeta " + comillas(tmp.ruta().string());
  // "orden en mayúsculas" expects the same code 3 and message as the lower-case command, so the
  // command name is matched regardless of case.
  const Caso casos[] = {
      {"sin argumentos", "", 2, "", {"Falta la orden: use exportar o importar", "Uso: transtamso"}},
      {"orden desconocida", "listar x.xml", 2, "", {"«listar» no es una orden: use exportar o importar", "Uso: transtamso"}},
      {"opción antes de la orden", "--carpeta x exportar a.xml", 2, "", {"--carpeta va después de la orden"}},
      {"opción desconocida", "exportar a.xml --rapido", 2, "", {"«--rapido» no es una opción de la orden exportar"}},
      {"opción sin su valor", "importar a.xml --carpeta", 2, "", {"A la opción --carpeta le falta su valor"}},
      {"opción con valor vacío", "importar a.xml --carpeta=", 2, "", {"A la opción --carpeta le falta su valor"}},
      {"falta el archivo", "exportar", 2, "", {"Falta el archivo XML: transtamso exportar ARCHIVO.xml"}},
      {"sobra un argumento", "exportar a.xml b.xml", 2, "", {"Sobra «b.xml»: la orden exportar lleva un solo archivo"}},
      {"versión: la de project()", "--version", 0, "transtamso " TTS_VERSION "\n", {}},
      {"ayuda", "--help", 0, "exportar", {}},
      {"archivo que no existe", "exportar " + comillas(no) + carpeta, 3, "", {"No existe archivo\nSe buscó «" + no + "»."}},
      {"orden en mayúsculas", "EXPORTAR " + comillas(no) + carpeta, 3, "", {"No existe archivo\n"}},
      {"una carpeta no es un archivo", "importar " + comillas(tmp.ruta().string()) + carpeta, 3, "",
       {"No existe archivo\n«" + tmp.ruta().string() + "» es una carpeta, no un archivo"}},
      {"carpeta que no existe", "exportar x.xml --carpeta " + comillas((tmp / "no").string()), 1, "",
       {"No existe la carpeta de trabajo «" + (tmp / "no").string() + "»", "la utilidad no la crea"}},
      {"carpeta que es un archivo", "exportar x.xml --carpeta " + comillas((tmp / "un-archivo").string()), 1, "",
       {"«" + (tmp / "un-archivo").string() + "» no es una carpeta"}},
  };
  // Nada del inglés de la biblioteca de argumentos llega al usuario.
  const char* const kIngles[] = {"required", "missing", "expected", "argument", "Subcommand", "The following"};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Runs with no extra environment, so the cases that omit --carpeta depend on whatever the test
    // process has.
    const auto s = transtamso(c.argumentos);
    EXPECT_EQ(s.codigo, c.codigo) << s.texto << s.errores;
    EXPECT_NE(s.texto.find(c.en_salida), std::string::npos) << s.texto;
    for (const auto& e : c.en_errores) EXPECT_NE(s.errores.find(e), std::string::npos) << e << "\n" << s.errores;
    // Every English word in kIngles is checked against stderr in every case, including the ones
    // that succeed.
    for (const char* ingles : kIngles) EXPECT_EQ(s.errores.find(ingles), std::string::npos) << ingles << "\n" << s.errores;
  }
  // After all cases the file keeps its single byte and the folder still holds exactly one entry.
  // So no case created no.xml, the "no" folder, tables or any temporary.
  EXPECT_EQ(prueba::leer_archivo(tmp / "un-archivo"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.ruta()), fs::directory_iterator()), 1);
}

// Lee con dbfread todas las tablas de una carpeta y comprueba lo que el guion pida.
Salida dbfread(const fs::path& carpeta, const std::string& comprobaciones) {
  // tabla opens NOMBRE.DBF with cp1252 and strict decoding, so a byte that is not valid cp1252
  // raises and the script exits nonzero. It returns the table, whose fields give the column names,
  // and the list of its records. The caller's asserts are appended, and 'bien' is printed only if
  // all of them passed.
  const std::string programa = R"(
import sys, dbfread
carpeta = sys.argv[1]
def tabla(nombre):
    t = dbfread.DBF(carpeta + '/' + nombre + '.DBF', encoding='cp1252', char_decode_errors='strict')
    return t, list(t)
)" + comprobaciones + "\nprint('bien')\n";
  // The folder reaches the script as sys.argv[1].
  return prueba::python(programa, comillas(carpeta.string()));
}

// The real fixture is copied into the temp folder and exported to tmp/QTEMP. The run must exit 0,
// end with "Proceso finalizado" and write nothing to stderr; then an independent reader checks the
// tables.
TEST(Orden, ExportaElArchivoRealATablasQueLeeOtroLector) {
  CarpetaTemporal tmp;
  const fs::path origen = tmp / "exportacion-real.xml";
  fs::copy_file(prueba::fixture("real/exportacion-real.xml"), origen);
  fs::create_directory(tmp / "QTEMP");
  const auto s = transtamso("exportar " + comillas(origen.string()) + " --carpeta " + comillas((tmp / "QTEMP").string()));
  ASSERT_EQ(s.codigo, 0) << s.texto << s.errores;
  EXPECT_EQ(ultima_linea(s.texto), "Proceso finalizado");
  EXPECT_TRUE(s.errores.empty()) << s.errores;

  // Checks the ASIGNOMT columns in order, and that subject names are not bare numbers and are
  // unique ignoring case, as are COD and CODLARGO. An accented vowel must survive the cp1252
  // encoding. ASIGT keys must be numeric, with HORAS 4 and SESIONES '1111'. Exact counts are 99
  // teachers with unique abbreviations, 60 rooms, 17 × 7 = 119 DIASHORAST rows and 32 courses.
  // DIASHORAST2 must end with ORDEN.
  const auto r = dbfread(tmp / "QTEMP", R"(
import re
t, asig = tabla('ASIGNOMT')
assert [f.name for f in t.fields] == ['COD', 'CODLARGO', 'NOMBRE', 'MATERIA', 'CODTAREA'], t.fields
nombres = [r['NOMBRE'] for r in asig]
# Nombres de asignatura, no claves numéricas; uno por nombre distinto.
assert not any(re.fullmatch(r'\d+', n) for n in nombres), nombres[:5]
assert len(set(n.lower() for n in nombres)) == len(nombres)
assert len(set(r['COD'].lower() for r in asig)) == len(asig)
assert len(set(r['CODLARGO'].lower() for r in asig)) == len(asig)
assert any('á' in n or 'é' in n or 'í' in n or 'ó' in n for n in nombres)
t, asigt = tabla('ASIGT')
assert asigt, 'ASIGT vacía'
assert all(re.fullmatch(r'\d+', r['CLAVE']) for r in asigt), asigt[:3]
assert all(r['HORAS'] == 4 and r['SESIONES'] == '1111' for r in asigt)
t, grupos = tabla('GRUPOST')
porcurso = {}
for g in grupos: porcurso.setdefault(g['CLAVECURSO'], []).append(g['ABREV'])
t, profes = tabla('PROFT')
assert len(profes) == 99, len(profes)
assert len(set(p['ABREV'].lower() for p in profes)) == 99
t, aulas = tabla('AULAT')
assert len(aulas) == 60, len(aulas)
t, tramos = tabla('DIASHORAST')
assert len(tramos) == 17 * 7, len(tramos)
t, tramos2 = tabla('DIASHORAST2')
assert [f.name for f in t.fields][-1] == 'ORDEN'
t, cursos = tabla('CURSOST')
assert len(cursos) == 32, len(cursos)
)");
  // Exit code 0 means no assert in the script raised.
  EXPECT_EQ(r.codigo, 0) << r.texto << r.errores;
}

// Elegir por error otro XML, o el resultado de una importación (que está junto al archivo de
// la administración y casa con "*.xml"): sale con 1 y las tablas quedan byte a byte.
TEST(Orden, UnArchivoEquivocadoNoTocaLasTablas) {
  CarpetaTemporal tmp;
  const fs::path trabajo = tmp / "QTEMP";
  fs::create_directory(trabajo);
  const std::string carpeta = " --carpeta " + comillas(trabajo.string());
  fs::copy_file(prueba::fixture("real/exportacion-real.xml"), tmp / "centro.xml");
  // A good export first, so the folder holds real tables that a wrong run could damage.
  ASSERT_EQ(transtamso("exportar " + comillas((tmp / "centro.xml").string()) + carpeta).codigo, 0);
  std::map<std::string, std::string> antes;
  // Maps each file name to its bytes. Comparing the maps later catches changed contents as well as
  // files added or removed.
  for (const auto& e : fs::directory_iterator(trabajo)) antes[e.path().filename().string()] = prueba::leer_archivo(e.path());

  // Valid XML with no data groups at all.
  prueba::escribir_archivo(tmp / "otro.xml", "<foo/>");
  // An import result placed next to the origin file, which a person could pick by mistake since it
  // also ends in .xml.
  fs::copy_file(prueba::fixture("real/resultado-real.xml"), tmp / "ResultadoTamsocentro.xml");
  for (const char* nombre : {"otro.xml", "ResultadoTamsocentro.xml"}) {
    SCOPED_TRACE(nombre);
    // Each wrong file must exit 1 with a message that names it, and must not print "Proceso
    // finalizado".
    const auto s = transtamso("exportar " + comillas((tmp / nombre).string()) + carpeta);
    EXPECT_EQ(s.codigo, 1) << s.texto << s.errores;
    EXPECT_NE(s.errores.find("«" + (tmp / nombre).string() + "» no tiene datos que exportar"), std::string::npos)
        << s.errores;
    EXPECT_EQ(s.texto.find("Proceso finalizado"), std::string::npos) << s.texto;
    std::map<std::string, std::string> despues;
    for (const auto& e : fs::directory_iterator(trabajo))
      despues[e.path().filename().string()] = prueba::leer_archivo(e.path());
    // The whole map must match, so a leftover temporary file also fails the test.
    EXPECT_TRUE(despues == antes);
  }
}

// Without --carpeta, the working folder is taken from WINEPREFIX as drive_c/qtemp. The folder
// exists only in lower case, so on a case-sensitive file system the lookup has to find it
// regardless of case and must not create an upper-case QTEMP beside it.
TEST(Orden, SinCarpetaUsaCQtempDelPrefijoDeWine) {
  CarpetaTemporal tmp;
  fs::create_directories(tmp / "wine" / "drive_c" / "qtemp");  // en minúsculas, como puede dejarla Wine
  const fs::path origen = tmp / "centro.xml";
  // A minimal origin with a single DEPENDENCIAS row, enough for the export to finish with code 0.
  prueba::escribir_archivo(origen,
                           "<?xml version=\"1.0\"?><SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"DEPENDENCIAS\">"
                           "<grupo_datos><dato>1</dato><dato>Aula 1</dato></grupo_datos></grupo_datos>"
                           "</BLOQUE_DATOS></SERVICIO>");
  const auto s = transtamso("exportar " + comillas(origen.string()), "WINEPREFIX=" + comillas((tmp / "wine").string()));
  ASSERT_EQ(s.codigo, 0) << s.texto << s.errores;
  // PROFT.DBF is used as a sample table to show that the output went into the lower-case folder.
  EXPECT_TRUE(fs::exists(tmp / "wine" / "drive_c" / "qtemp" / "PROFT.DBF"));
  EXPECT_FALSE(fs::exists(tmp / "wine" / "drive_c" / "QTEMP"));
}

// El centro de ejemplo de ida y vuelta en tmp: exportado a tmp/QTEMP, con la solución de
// ejemplo en SOLUC e importado; lo que dijo cada orden.
struct IdaYVuelta {
  // origen and trabajo are inputs; resultado is the path where the import is expected to write.
  fs::path origen, trabajo, resultado;
  Salida exportacion, importacion;
};

// Exports, then copies the example SOLUC.DBF into the working folder, then imports. The import
// reads SOLUC from that folder and, as the crash tests show, fails without it, so the copy must
// come between the two runs. Exit codes are not checked here; each caller asserts them.
IdaYVuelta ida_y_vuelta(const CarpetaTemporal& tmp) {
  // The result is "ResultadoTamso" plus the origin's stem, next to the origin: centro-ejemplo.xml
  // gives ResultadoTamsocentro-ejemplo.xml.
  IdaYVuelta v{tmp / "centro-ejemplo.xml", tmp / "QTEMP", tmp / "ResultadoTamsocentro-ejemplo.xml", {}, {}};
  fs::copy_file(prueba::fuente("examples/centro-ejemplo.xml"), v.origen);
  fs::create_directory(v.trabajo);
  const std::string carpeta = " --carpeta " + comillas(v.trabajo.string());
  v.exportacion = transtamso("exportar " + comillas(v.origen.string()) + carpeta);
  fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), v.trabajo / "SOLUC.DBF");
  v.importacion = transtamso("importar " + comillas(v.origen.string()) + carpeta);
  return v;
}

// El centro de ejemplo de ida y vuelta: exportación, la solución de ejemplo, importación.
// El resultado tiene la forma del resultado real y todas sus claves salen de la exportación.
TEST(Orden, IdaYVueltaDelCentroDeEjemplo) {
  CarpetaTemporal tmp;
  // s is the import; the export's output is only used for its exit code.
  const auto [origen, trabajo, resultado, exportacion, s] = ida_y_vuelta(tmp);
  ASSERT_EQ(exportacion.codigo, 0) << exportacion.texto << exportacion.errores;
  ASSERT_EQ(s.codigo, 0) << s.texto << s.errores;
  // The import's stdout must name the result file it wrote.
  EXPECT_NE(s.texto.find(resultado.string()), std::string::npos) << s.texto;
  // The import leaves SOLUC.DBF byte for byte as it was copied.
  EXPECT_EQ(prueba::leer_archivo(trabajo / "SOLUC.DBF"), prueba::leer_archivo(prueba::fuente("examples/SOLUC.DBF")));

  // Forma: los mismos nombres de elemento y de atributo, en el mismo orden, que el real.
  const std::string forma = R"(
import sys, xml.dom.minidom as m
def forma(ruta):
    d = m.parse(ruta)
    vistas = []
    def camino(e, nivel):
        firma = (nivel, e.tagName, tuple(e.attributes.keys()) if e.attributes else (),
                 e.getAttribute('nombre_dato') if e.tagName == 'dato' else
                 ''.join(c for c in e.getAttribute('seq') if not c.isdigit()))
        if firma not in vistas: vistas.append(firma)
        for c in e.childNodes:
            if c.nodeType == c.ELEMENT_NODE: camino(c, nivel + 1)
    camino(d.documentElement, 0)
    return vistas
a, b = forma(sys.argv[1]), forma(sys.argv[2])
assert a == b, '\n'.join(map(str, a)) + '\n--\n' + '\n'.join(map(str, b))
print('bien')
)";
  // Each element gets a signature made of its depth, tag, attribute names, and either nombre_dato
  // for a dato or seq with its digits removed. Only the first occurrence of each signature is
  // kept, in order. The two lists must be equal, so the shape matches the real result whatever the
  // values or repeat counts.
  auto r = prueba::python(forma, comillas(resultado.string()) + " " +
                                     comillas(prueba::fixture("real/resultado-real.xml").string()));
  EXPECT_EQ(r.codigo, 0) << r.texto << r.errores;

  // Claves: cada valor no vacío del resultado está en la exportación o en el origen.
  const std::string claves = R"(
import sys, dbfread, xml.dom.minidom as m
carpeta, resultado, origen = sys.argv[1:4]
def col(t, c): return {r[c] for r in dbfread.DBF(carpeta + '/' + t + '.DBF', encoding='cp1252')}
d = m.parse(resultado)
entradas = 0
validos = {'X_TRAMO': col('DIASHORAST', 'CODDIHO'), 'X_UNIDAD': col('GRUPOST', 'CLAVE'),
           'X_OFERTAMATRIG': col('ASIGT', 'CLAVECURSO'), 'X_MATERIAOMG': col('ASIGT', 'CLAVE'),
           'X_DEPENDENCIA': col('AULAT', 'ABREV'), 'X_EMPLEADO': col('PROFT', 'X_EMPLEADO')}
encontrados = {k: 0 for k in validos}
for dato in d.getElementsByTagName('dato'):
    n = dato.getAttribute('nombre_dato')
    v = ''.join(c.data for c in dato.childNodes)
    if n in validos and v:
        assert v in validos[n], (n, v)
        encontrados[n] += 1
    if n == 'N_DIASEMANA': entradas += 1
assert entradas > 1000, entradas
assert all(encontrados.values()), encontrados
c = d.getElementsByTagName('dato')[0]
assert c.getAttribute('nombre_dato') == 'C_ANNO' and c.firstChild.data.isdigit()
print('bien')
)";
  // Every non-empty X_* value in the result must appear in the matching DBF column of the export,
  // and each kind must be found at least once. There must be more than 1000 N_DIASEMANA entries,
  // and the first dato must be C_ANNO with a numeric value.
  r = prueba::python(claves, comillas(trabajo.string()) + " " + comillas(resultado.string()) + " " + comillas(origen.string()));
  EXPECT_EQ(r.codigo, 0) << r.texto << r.errores;
}

// La orden horarios: sus argumentos y sus errores, con los códigos de salida de siempre (2
// si los argumentos no valen, 1 si la página no se puede escribir), y nada escrito.
TEST(Horarios, ArgumentosYCodigosDeSalida) {
  // Only failing invocations are listed, and for each one neither stdout nor any file in tmp may
  // change.
  CarpetaTemporal tmp;
  const fs::path resultado = tmp / "raros-resultado.xml";
  const fs::path origen = tmp / "raros-origen.xml";
  fs::copy_file(prueba::fixture("horarios/raros-resultado.xml"), resultado);
  fs::copy_file(prueba::fixture("horarios/raros-origen.xml"), origen);
  const std::string r = comillas(resultado.string());
  const std::string o = " --origen " + comillas(origen.string());
  const std::string no = (tmp / "no.xml").string();
  struct Caso {
    const char* nombre;
    std::string argumentos;
    int codigo;
    std::vector<std::string> en_errores;
  };
  // In "origen y resultado cambiados", the message names the file passed to --origen, which here
  // is the result path. "HORARIOS" in capitals gets past argument checking and fails with 1 on the
  // missing result.
  const Caso casos[] = {
      {"sin resultado", "horarios", 2, {"Falta el resultado: transtamso horarios RESULTADO.xml --origen ARCHIVO.xml."}},
      {"sin origen", "horarios " + r, 2,
       {"Falta el archivo de la administración del que salió el resultado: transtamso horarios RESULTADO.xml",
        "Uso: transtamso exportar|importar ARCHIVO.xml [--carpeta DIR]\n"
        "     transtamso horarios RESULTADO.xml --origen ARCHIVO.xml [--html PAGINA.html]"}},
      {"--origen sin valor", "horarios " + r + " --origen", 2,
       {"A la opción --origen le falta su valor, el archivo XML de la administración: --origen ARCHIVO.xml."}},
      {"--html sin valor", "horarios " + r + o + " --html=", 2,
       {"A la opción --html le falta su valor, el archivo de la página: --html PAGINA.html."}},
      {"--carpeta no es suya", "horarios " + r + o + " --carpeta x", 2,
       {"«--carpeta» no es una opción de la orden horarios: las suyas son --origen ARCHIVO.xml y --html PAGINA.html."}},
      {"--origen no es de exportar", "exportar a.xml --origen b.xml", 2,
       {"«--origen» no es una opción de la orden exportar: la única es --carpeta DIR."}},
      {"--origen antes de la orden", "--origen b.xml horarios a.xml", 2,
       {"La opción --origen va después de la orden y del resultado"}},
      {"dos resultados", "horarios " + r + " otro.xml" + o, 2, {"Sobra «otro.xml»: la orden horarios lleva un solo resultado."}},
      {"--origen dos veces", "horarios " + r + o + o, 2, {"La opción --origen va una sola vez."}},
      {"sin orden", "", 2, {"Falta la orden: use exportar o importar, seguida del archivo XML, u horarios, seguida del resultado."}},
      {"el resultado no existe", "HORARIOS " + comillas(no) + o, 1, {"El archivo de resultado «" + no + "» no existe."}},
      {"origen y resultado cambiados", "horarios " + comillas(origen.string()) + " --origen " + r, 1,
       {"El archivo de origen «" + resultado.string() + "» no tiene tramos horarios (grupo TRAMOS_HORARIOS)"}},
      {"la página sobre el origen", "horarios " + r + o + " --html " + comillas(origen.string()), 1,
       {"no puede escribirse sobre el archivo «" + origen.string() + "»"}},
  };
  // The snapshot is taken once, and the tree is compared after every case, so a page that was even
  // partly written would show up.
  const prueba::Arbol antes = prueba::arbol(tmp.ruta());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto s = transtamso(c.argumentos);
    EXPECT_EQ(s.codigo, c.codigo) << s.texto << s.errores;
    // Errors go to stderr only; stdout stays empty for every case.
    EXPECT_EQ(s.texto, "");
    for (const auto& e : c.en_errores) EXPECT_NE(s.errores.find(e), std::string::npos) << e << "\n" << s.errores;
    EXPECT_EQ(s.errores.find("required"), std::string::npos) << s.errores;
    EXPECT_TRUE(prueba::arbol(tmp.ruta()) == antes);
  }
  // The command's own help lists its two options, and the general help mentions the command.
  const auto ayuda = transtamso("horarios --help");
  EXPECT_EQ(ayuda.codigo, 0);
  EXPECT_NE(ayuda.texto.find("--origen ARCHIVO.xml"), std::string::npos) << ayuda.texto;
  EXPECT_NE(ayuda.texto.find("--html PAGINA.html"), std::string::npos) << ayuda.texto;
  EXPECT_NE(transtamso("--help").texto.find("horarios"), std::string::npos);
}

// Sin --html la página va junto al resultado, con su nombre; con --html, donde se diga (una
// ruta relativa, desde la carpeta de trabajo). La salida dice dónde y qué revisar.
TEST(Horarios, LaPaginaJuntoAlResultadoODondeDigaHtml) {
  // The result's stem, Tamsoraros, differs from the origin's, raros. The page is named after the
  // result: ResultadoTamsoraros.xml gives ResultadoTamsoraros.html.
  CarpetaTemporal tmp;
  fs::copy_file(prueba::fixture("horarios/raros-resultado.xml"), tmp / "ResultadoTamsoraros.xml");
  fs::copy_file(prueba::fixture("horarios/raros-origen.xml"), tmp / "raros.xml");
  const std::string args = comillas((tmp / "ResultadoTamsoraros.xml").string()) + " --origen " +
                           comillas((tmp / "raros.xml").string());
  auto s = transtamso("horarios " + args);
  ASSERT_EQ(s.codigo, 0) << s.errores;
  EXPECT_EQ(s.errores, "");
  // The exact text gives the counts of teachers, units, rooms and entries, followed by the issues
  // to review that the page lists at its top.
  EXPECT_EQ(s.texto, "Página de horarios escrita en «" + (tmp / "ResultadoTamsoraros.html").string() +
                         "»: 4 profesores, 3 unidades y 4 dependencias; 14 entradas.\n"
                         "Para revisar (al principio de la página): 1 choque (un profesor en dos dependencias a la "
                         "vez), 7 claves que el origen no conoce, 3 entradas fuera de los días o los tramos del origen y "
                         "3 profesores del origen sin entradas.\n");
  const std::string junto = prueba::leer_archivo(tmp / "ResultadoTamsoraros.html");
  fs::create_directory(tmp / "otra");
  s = transtamso("horarios " + args + " --html " + comillas((tmp / "otra" / "semana.html").string()));
  ASSERT_EQ(s.codigo, 0) << s.errores;
  // The page written through --html has the same bytes as the one written next to the result, so
  // its location does not change its contents.
  EXPECT_EQ(prueba::leer_archivo(tmp / "otra" / "semana.html"), junto);
  // The target folder holds only the page, with no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "otra"), fs::directory_iterator()), 1);
}

// El centro de ejemplo de ida y vuelta y su página: cada entrada en su celda de las tres
// vistas, y una unidad y una dependencia celda a celda.
TEST(Horarios, LaPaginaDelCentroDeEjemplo) {
  // pagina_leida needs html5lib, so the test is skipped where it is not available.
  if (!prueba::en_posix()) GTEST_SKIP() << "html5lib sólo está en Linux";
  CarpetaTemporal tmp;
  const IdaYVuelta v = ida_y_vuelta(tmp);
  ASSERT_EQ(v.exportacion.codigo, 0) << v.exportacion.errores;
  ASSERT_EQ(v.importacion.codigo, 0) << v.importacion.errores;
  const fs::path& origen = v.origen;
  const fs::path& resultado = v.resultado;
  const auto s = transtamso("horarios " + comillas(resultado.string()) + " --origen " + comillas(origen.string()));
  ASSERT_EQ(s.codigo, 0) << s.errores;
  // The summary counts for the example centre; the Python checks below rely on the 2119 entries.
  EXPECT_NE(s.texto.find("100 profesores, 39 unidades y 50 dependencias; 2119 entradas."), std::string::npos) << s.texto;

  const std::string programa = R"(
import sys
sys.path.insert(0, sys.argv[4])
import pagina_leida
p = pagina_leida.Pagina(sys.argv[1])
# La entrada del periodo 19 no tiene tramo: las otras 2118, cada una en su celda.
assert pagina_leida.comparar(p, sys.argv[2], sys.argv[3]) == 2118
assert p.revisar['fuera'] == ['Moya Ruiz, Ana: sin día, sin tramo (horas 00:00–00:00): Educación Física, E1A'], p.revisar
# La dependencia sin clave del origen: la importación escribe el código que le dio la exportación.
assert p.revisar['desconocidas'][1].startswith('Dependencia «Aula»: 25 entradas, en los horarios de '), p.revisar
def llenas(rejilla):
    return {(t[0], d): [(b.que, b.lista, b.fijo) for b in bs] for (t, d), bs in rejilla.celdas.items() if bs}
espa = [r for r in p.rejillas.values() if r.tipo == 'Unidad' and r.nombre == 'ESPA I'][0]
CT, S, C, T = 'Ámbito Científico-Tecnológico', 'Ámbito Social', 'Ámbito de Comunicación', 'Tutoría'
mv, rr, ma, ag = ['Cabrera Vázquez, Montserrat'], ['Ramos Velasco, Rubén'], ['Moya Ruiz, Ana'], ['Cabrera Santos, Agustín']
assert llenas(espa) == {
    ('Tramo 1 Tarde', 'Lunes'): [(CT, mv, 'A201')], ('Tramo 1 Tarde', 'Martes'): [(CT, mv, 'A201')],
    ('Tramo 1 Tarde', 'Miércoles'): [(S, rr, 'A201')], ('Tramo 1 Tarde', 'Jueves'): [(C, ma, 'A201')],
    ('Tramo 1 Tarde', 'Viernes'): [(CT, mv, 'A201')], ('Tramo 2 Tarde', 'Lunes'): [(C, ma, 'A201')],
    ('Tramo 3 Tarde', 'Martes'): [(S, rr, 'A201')], ('Tramo 4 Tarde', 'Martes'): [(T, ag, 'A201')],
    ('Tramo 4 Tarde', 'Miércoles'): [(C, ma, 'A201')], ('Tramo 4 Tarde', 'Jueves'): [(T, ag, 'A201')],
    ('Tramo 4 Tarde', 'Viernes'): [(C, ma, 'A201')], ('Tramo 5 Tarde', 'Lunes'): [(T, ag, 'A201')],
    ('Tramo 5 Tarde', 'Jueves'): [(S, rr, 'A201')], ('Tramo 7 Tarde', 'Lunes'): [(S, rr, 'A201')],
    ('Tramo 7 Tarde', 'Miércoles'): [(CT, mv, 'A201')], ('Tramo 7 Tarde', 'Viernes'): [(T, ag, 'A201')],
}, llenas(espa)
lab = [r for r in p.rejillas.values() if r.tipo == 'Dependencia' and r.nombre == 'Laboratorio de Química'][0]
FQ, Q, rs, iv, jv = 'Física y Química', 'Química', 'Soler Gómez, Ramón', 'Ferrer Villaseñor, Ignacio', 'Vidal Rojas, Javier'
assert llenas(lab) == {
    ('Tramo 1', 'Lunes'): [(FQ, ['E3A'], rs)], ('Tramo 1', 'Jueves'): [(Q, ['B2A'], jv)],
    ('Tramo 2', 'Lunes'): [(FQ, ['E4B'], iv)], ('Tramo 2', 'Miércoles'): [(FQ, ['E3C'], rs)],
    ('Tramo 2', 'Viernes'): [(FQ, ['E3A'], rs)], ('Tramo 3', 'Martes'): [(FQ, ['B1A'], iv)],
    ('Tramo 3', 'Jueves'): [(FQ, ['E3B'], rs)], ('Tramo 4', 'Lunes'): [(FQ, ['E3B'], rs)],
    ('Tramo 4', 'Martes'): [(FQ, ['E4C'], iv)], ('Tramo 4', 'Viernes'): [(FQ, ['B1B'], iv)],
    ('Tramo 5', 'Martes'): [(FQ, ['B1B'], iv)], ('Tramo 5', 'Miércoles'): [(FQ, ['E4C'], iv)],
    ('Tramo 5', 'Jueves'): [(FQ, ['E4A'], rs)], ('Tramo 5', 'Viernes'): [(Q, ['B2A'], jv)],
    ('Tramo 6', 'Lunes'): [(FQ, ['E4A'], rs)], ('Tramo 6', 'Jueves'): [(FQ, ['E3C'], rs)],
    ('Tramo 6', 'Viernes'): [(FQ, ['E3B'], rs)], ('Tramo 7', 'Martes'): [(Q, ['B2A'], jv)],
    ('Tramo 7', 'Jueves'): [(FQ, ['B1B'], iv)], ('Tramo 7', 'Viernes'): [(FQ, ['E3C'], rs)],
}, llenas(lab)
# Las horas de las filas, del origen.
assert [t for (t, d) in lab.celdas if d == 'Lunes'][:2] == [('Tramo 1', '08:15–09:10'), ('Tramo 2', '09:10–10:05')]
print('bien')
)";
  // The arguments are, in order, the page (named after the result), the result, the origin and the
  // helper folder.
  const auto r = prueba::python(programa, comillas((tmp / "ResultadoTamsocentro-ejemplo.html").string()) + " " +
                                              comillas(resultado.string()) + " " + comillas(origen.string()) + " " +
                                              comillas(prueba::fuente("tests/horarios").string()));
  EXPECT_EQ(r.codigo, 0) << r.texto << r.errores;
}

}  // namespace
}  // namespace tts
