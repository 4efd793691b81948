// SPDX-License-Identifier: EUPL-1.2
// La exportación entera sobre el archivo real de un centro, comprobada con un lector de
// dBase ajeno (dbfread) que compara las tablas con el propio XML.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "comun/error.h"
#include "tests/export/apoyo_exportacion.h"

namespace tts::prueba {
namespace {

using ::testing::HasSubstr;

// The script reads each DBF with strict CP1252 decoding and rebuilds the expected content from the
// XML on its own, skipping records with fewer than two data and trimming characters 0 to 32. It
// checks field names and widths, ASIGNOMT names as distinct first-40, case-folded names, and
// unique codes ignoring case. It checks one ASIGT row per subject and unit of its course, one row
// per record, and seven DIASHORAST rows per tramo sorted by start. It prints the failures or
// "bien", exiting 1 on any failure.
const char* const kComprobacion = R"PY(
import os, sys
import xml.etree.ElementTree as ET
from dbfread import DBF

carpeta, origen = sys.argv[1], sys.argv[2]
fallos = []
def comprobar(cond, texto):
    if not cond:
        fallos.append(texto)

def ruta(tabla):
    for f in os.listdir(carpeta):
        if f.upper() == tabla + ".DBF":
            return os.path.join(carpeta, f)
    raise SystemExit("falta " + tabla)

def tabla(nombre):
    return DBF(ruta(nombre), encoding="cp1252", char_decode_errors="strict")

def filas(nombre):
    return [dict(r) for r in tabla(nombre)]

BLANCOS = "".join(chr(c) for c in range(33))
def recortar(t):
    return t.strip(BLANCOS)

raiz = ET.parse(origen).getroot()
def registros(seq):
    salida = []
    for g in raiz.iterfind("BLOQUE_DATOS/grupo_datos[@seq='%s']" % seq):
        for r in g.findall("grupo_datos"):
            datos = r.findall("dato")
            if len(datos) < 2:
                continue
            d = {}
            for x in datos:
                d.setdefault(x.get("nombre_dato"), recortar("".join(x.itertext())))
            salida.append(d)
    return salida

# Campos de caracteres de cada tabla: nombre y anchura, en su orden.
disenos = {
    "ASIGNOMT": [("COD", 4), ("CODLARGO", 8), ("NOMBRE", 40), ("MATERIA", 8), ("CODTAREA", 12)],
    "PROFT": [("ABREV", 4), ("NOMBRE", 40), ("DEPART", 40), ("DNI", None), ("X_EMPLEADO", 10), ("F_TOMAPOS", 10)],
    "AULAT": [("ABREV", 4), ("NOMBRE", 40), ("EDIFICIO", 1), ("MAXALUM", None), ("DEPCENTRO", 10)],
    "CURSOST": [("ABREV", 3), ("TURNO", 1), ("NIVEL", 5), ("CURSO", 3), ("CLAVE", 10)],
    "GRUPOST": [("ABREV", 4), ("TURNO", 1), ("NIVEL", 5), ("CURSO", 3), ("GRUPO", 2), ("CLAVE", 10), ("CLAVECURSO", 10)],
    "ASIGT": [("CASIG", 4), ("CPROF", 4), ("CGRUP", 4), ("CAULA", 4), ("TURNO", 1), ("NIVEL", 5), ("CURSO", 3),
              ("GRUPO", 2), ("HORAS", None), ("SESIONES", 20), ("CLAVE", 10), ("CLAVECURSO", 10), ("TAREA", 10)],
}
for nombre, campos in disenos.items():
    reales = [(f.name, f.type, f.length) for f in tabla(nombre).fields]
    comprobar([r[0] for r in reales] == [c[0] for c in campos], "%s: campos %s" % (nombre, reales))
    for (n, t, l), (_, ancho) in zip(reales, campos):
        if ancho is not None:
            comprobar(t == "C" and l == ancho, "%s.%s: %s(%d)" % (nombre, n, t, l))

def clave(t):
    return t[:40].rstrip(" ").lower()

# ASIGNOMT: una fila por nombre guardado distinto de materias y actividades, en orden.
materias = registros("MATERIAS")
actividades = registros("ACTIVIDADES")
esperados, vistos = [], set()
for n in [m["D_MATERIAC"] for m in materias] + [a["D_ACTIVIDAD"] for a in actividades]:
    if clave(n) not in vistos:
        vistos.add(clave(n))
        esperados.append(n[:40].rstrip(" "))
asignomt = filas("ASIGNOMT")
comprobar([r["NOMBRE"] for r in asignomt] == esperados, "ASIGNOMT: los nombres no son los del origen")
comprobar(not any(r["NOMBRE"].isdigit() for r in asignomt), "ASIGNOMT: NOMBRE con claves")
for campo in ("COD", "CODLARGO"):
    valores = [r[campo].lower() for r in asignomt]
    comprobar(len(set(valores)) == len(valores), "ASIGNOMT.%s repetido" % campo)
codigo_de = {}
for r in asignomt:
    codigo_de.setdefault(r["NOMBRE"].lower(), r["COD"])

# ASIGT: una fila por materia ofrecida y unidad de su curso.
grupost = filas("GRUPOST")
esperadas = []
for m in materias:
    for g in grupost:
        if g["CLAVECURSO"] == m["X_OFERTAMATRIG"]:
            esperadas.append((codigo_de[clave(m["D_MATERIAC"])], g["ABREV"], m["X_MATERIAOMG"], m["X_OFERTAMATRIG"]))
asigt = filas("ASIGT")
comprobar([(r["CASIG"], r["CGRUP"], r["CLAVE"], r["CLAVECURSO"]) for r in asigt] == esperadas,
          "ASIGT: %d filas, se esperaban %d" % (len(asigt), len(esperadas)))
comprobar(all(r["CLAVE"].isdigit() for r in asigt), "ASIGT.CLAVE sin claves de materia")
comprobar(all(r["HORAS"] == 4 and r["SESIONES"] == "1111" for r in asigt), "ASIGT: HORAS o SESIONES")

# Unicidad de los códigos y una fila por registro.
for nombre, grupo in (("PROFT", "EMPLEADOS"), ("AULAT", "DEPENDENCIAS"), ("GRUPOST", "UNIDADES")):
    f = filas(nombre)
    comprobar(len(f) == len(registros(grupo)), "%s: %d filas" % (nombre, len(f)))
    abrevs = [r["ABREV"].lower() for r in f]
    comprobar(len(set(abrevs)) == len(abrevs), "%s.ABREV repetido" % nombre)
comprobar(len(filas("CURSOST")) == len(registros("CURSOS_DEL_CENTRO")), "CURSOST")

# Tramos: siete días por tramo; en DIASHORAST las horas crecen con el inicio.
tramos = registros("TRAMOS_HORARIOS")
dh = filas("DIASHORAST")
comprobar(len(dh) == 7 * len(tramos) == len(filas("DIASHORAST2")), "DIASHORAST: %d filas" % len(dh))
for d in range(1, 8):
    dia = [r for r in dh if r["DIA"] == str(d)]
    comprobar([r["HORADESDE"] for r in dia] == sorted(r["HORADESDE"] for r in dia), "día %d sin ordenar" % d)
    comprobar(all(r["DIHO"] == str(d) + r["HORA"] for r in dia), "DIHO del día %d" % d)

print("\n".join(fallos) if fallos else "bien")
sys.exit(1 if fallos else 0)
)PY";

// Runs the full export, then the script with the output folder and the XML path, each passed
// through comillas. Exit code 0 and exactly "bien\n" mean every check passed; stderr is shown
// otherwise.
TEST(ExportacionReal, TablasSegunElOrigen) {
  Exportacion e(fixture("real/exportacion-real.xml"));
  exportar_todo(e.ctx);
  const Salida s = python(kComprobacion, comillas(e.carpeta.ruta().string()) + " " +
                                             comillas(fixture("real/exportacion-real.xml").string()));
  EXPECT_EQ(s.codigo, 0) << s.texto << s.errores;
  EXPECT_EQ(s.texto, "bien\n") << s.errores;

  // El informe es breve y dice las filas de cada tabla.
  const std::string informe = e.informe.texto();
  // Each table must appear in the report followed by ": ". 119 DIASHORAST rows at seven per tramo
  // means this file has 17 tramos.
  for (const char* tabla : {"ASIGNOMT", "PROFT", "AULAT", "CURSOST", "GRUPOST", "ASIGT", "DIASHORAST"})
    EXPECT_THAT(informe, HasSubstr(std::string(tabla) + ": ")) << informe;
  EXPECT_THAT(informe, HasSubstr("PROFT: 99 filas"));
  EXPECT_THAT(informe, HasSubstr("DIASHORAST: 119 filas"));
  // Keeps the report short: fewer than 40 notes for a whole centre.
  EXPECT_LT(e.informe.notas().size(), 40u) << informe;
}

// Los 32 cursos del centro real: sus claves de hoy (y dos del tramo supuesto de ESO, que son
// ciclos superiores) toman el nivel de su nombre; sólo "Capacitación Digital" queda sin él.
// Las unidades y las asignaciones llevan el nivel de su curso.
TEST(ExportacionReal, NivelesDeLosCursos) {
  // These are the expected levels in CURSOST row order for all 32 courses. Keys from 200000 up
  // take the name's level, 108580 and 108713 sit in table rows where the name decides, and only
  // 213341 ends as "NIV".
  Exportacion e(fixture("real/exportacion-real.xml"));
  exportar_todo(e.ctx);
  const std::vector<std::pair<std::string, std::string>> esperados = {
      {"212306", "ESO"},  {"212798", "ESO"},  {"212454", "ESO"},  {"212307", "ESO"},  {"212802", "ESO"},
      {"212799", "ESO"},  {"212281", "BAC"},  {"212302", "BAC"},  {"212805", "BAC"},  {"212813", "BAC"},
      {"213341", "NIV"},  {"213422", "PGS"},  {"202224", "PGS"},  {"202223", "PGS"},  {"202231", "CFGM"},
      {"202228", "CFGM"}, {"202729", "CFGM"}, {"202730", "CFGM"}, {"108713", "CFGS"}, {"202506", "CFGS"},
      {"202504", "CFGS"}, {"202580", "CFGS"}, {"202582", "CFGS"}, {"108580", "CFGS"}, {"202235", "CFGS"},
      {"203011", "CFGS"}, {"202234", "CFGS"}, {"203091", "CFGS"}, {"202738", "CFGS"}, {"202737", "CFGS"},
      {"202741", "CFGS"}, {"202740", "CFGS"},
  };
  std::vector<std::pair<std::string, std::string>> leidos;
  // Maps course key to level for the unit check; emplace keeps the first row if a key repeats.
  std::map<std::string, std::string> nivel_de_curso;
  for (auto& f : filas(e.carpeta.ruta(), "CURSOST", {"CLAVE", "NIVEL"})) {
    leidos.emplace_back(f["CLAVE"], f["NIVEL"]);
    nivel_de_curso.emplace(f["CLAVE"], f["NIVEL"]);
  }
  EXPECT_EQ(leidos, esperados);

  std::map<std::string, std::string> nivel_de_unidad;
  const auto grupost = filas(e.carpeta.ruta(), "GRUPOST", {"ABREV", "NIVEL", "CLAVECURSO"});
  ASSERT_EQ(grupost.size(), 39u);
  for (const auto& g : grupost) {
    // at() throws if a unit's CLAVECURSO is not a CURSOST key. So each of the 39 units must point
    // at an exported course and carry that course's level.
    EXPECT_EQ(g.at("NIVEL"), nivel_de_curso.at(g.at("CLAVECURSO"))) << g.at("ABREV");
    nivel_de_unidad.emplace(g.at("ABREV"), g.at("NIVEL"));
  }
  // Each of the 470 ASIGT rows is matched to its unit through CGRUP, which holds the unit's ABREV,
  // and must carry the unit's level.
  const auto asigt = filas(e.carpeta.ruta(), "ASIGT", {"CGRUP", "NIVEL"});
  ASSERT_EQ(asigt.size(), 470u);
  for (const auto& a : asigt) EXPECT_EQ(a.at("NIVEL"), nivel_de_unidad.at(a.at("CGRUP"))) << a.at("CGRUP");

  const std::string informe = e.informe.texto();
  // Only the start of the CFGS line is checked: 14 courses, listed from 108713, the first
  // CFGS-by-name course in record order.
  EXPECT_THAT(informe, HasSubstr("CURSOST: nivel CFGS por el nombre del curso en 14 cursos: 108713 '2º de C.F.G.S. "
                                 "(Administración y Finanzas) (Pres.)', "));
  EXPECT_THAT(informe, HasSubstr("Aviso: CURSOST: 1 curso con nivel \"NIV\", sin nivel conocido ni por su clave ni "
                                 "por su nombre: 213341 'Capacitación Digital'\n"));
}

TEST(ExportacionReal, ClaveDeCursoQueNoEsUnNumero) {
  // The file is edited as text so that the second course record's key 212798 becomes "2127.8". The
  // search string includes the following D_OFERTAMATRIG dato and its indentation, so it matches
  // only a key followed directly by that dato.
  std::string xml = leer_archivo(fixture("real/exportacion-real.xml"));
  const std::string original = "<dato nombre_dato=\"X_OFERTAMATRIG\">212798</dato>\n        <dato nombre_dato=\"D_OFERTAMATRIG\">";
  const auto pos = xml.find(original);
  // If the text is not found, the test stops here instead of exporting the unedited file.
  ASSERT_NE(pos, std::string::npos);
  xml.replace(pos, original.size(),
              "<dato nombre_dato=\"X_OFERTAMATRIG\">2127.8</dato>\n        <dato nombre_dato=\"D_OFERTAMATRIG\">");
  // The edited XML goes to its own temporary folder, and Exportacion is built from that path.
  CarpetaTemporal origen;
  escribir_archivo(origen / "centro.xml", xml);
  Exportacion e(origen / "centro.xml");
  try {
    exportar_todo(e.ctx);
    FAIL() << "debía fallar";
  } catch (const Error& err) {
    // The error quotes the raw text, and the report adds where it was: record 2 of
    // CURSOS_DEL_CENTRO.
    EXPECT_STREQ(err.what(), "'2127.8' no es un valor entero válido");
    EXPECT_THAT(e.informe.texto(), HasSubstr("Grupo «CURSOS_DEL_CENTRO», registro 2"));
  }
  // Los pasos siguientes no llegaron a ejecutarse.
  EXPECT_FALSE(std::filesystem::exists(archivo_tabla(e.carpeta.ruta(), "ASIGT")));
}

}  // namespace
}  // namespace tts::prueba

namespace tts::prueba {
namespace {

// A second export with a new context writes into the first export's folder, over its tables.
TEST(ExportacionReal, UnaSegundaExportacionEnLaMismaCarpetaEmpiezaDeCero) {
  Exportacion real(fixture("real/exportacion-real.xml"));
  exportar_todo(real.ctx);

  // Otra exportación, con su propio contexto, sobre las tablas de la primera.
  const Sobre pequeno = Sobre::leer_memoria(xml_de({{"MATERIAS", {{"1", "9", "Lengua castellana"}}}, {"EMPLEADOS", {}}}),
                                            kGruposExportacion, "b.xml");
  Informe informe;
  Componentes componentes;
  // The folder is the first export's own, so each table is rewritten in place.
  ContextoExportacion ctx(pequeno, real.carpeta.ruta(), informe, componentes);
  exportar_todo(ctx);

  // ASIGNOMT holds exactly one row, from the single subject; none of the real centre's subjects
  // remain.
  const auto asignomt = filas(real.carpeta.ruta(), "ASIGNOMT", {"COD", "NOMBRE"});
  ASSERT_EQ(asignomt.size(), 1u);
  EXPECT_EQ(asignomt[0].at("COD"), "Leng");  // las listas de códigos empiezan vacías
  // Tables whose groups are absent or empty in the small XML must read back with no rows, so no
  // row from the first export survives.
  for (const char* tabla : {"PROFT", "AULAT", "CURSOST", "GRUPOST", "ASIGT", "DIASHORAST", "DIASHORAST2"})
    EXPECT_TRUE(filas(real.carpeta.ruta(), tabla, {}).empty()) << tabla;
}

}  // namespace
}  // namespace tts::prueba
