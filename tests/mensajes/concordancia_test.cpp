// SPDX-License-Identifier: EUPL-1.2
// La ayuda dice lo que dice el programa. La orden transtamso pasa por el centro de ejemplo,
// el centro real y un juego de archivos y carpetas hostiles que provocan cada aviso y cada
// error que un usuario puede encontrar (y un fallo de disco en cada operación de una
// exportación, de una importación y de una página de horarios); las quejas que sólo da la
// ventana salen de las funciones que ella usa. Cada línea escrita (el parte en la salida
// estándar, el error en la de errores) tiene que tener su entrada en la página de ayuda, con
// las palabras que ve el usuario; cada entrada tiene que seguir saliendo de algo; y cada
// caso, dar las entradas para las que está.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ejecuciones/interfaz.h"
#include "app/ejecuciones/ver_horarios.h"
#include "app/formulario/ayuda.h"
#include "app/formulario/ciclo.h"
#include "comun/texto.h"
#include "tables/tabla.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/solo_lectura.h"
#include "tests/mensajes/ayuda.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::Clase;
using prueba::comillas;
using prueba::EntradaAyuda;
using prueba::Salida;

// Lo que escribió el programa en un caso, línea a línea.
struct Linea {
  // The case name links each line back to the keys the case expects in the final check.
  std::string caso;
  bool de_errores;  // salida de errores (o un error de la ventana)
  std::string texto;
};

// El escenario de un caso: una carpeta con la carpeta de trabajo QTEMP y el centro pequeño en
// centro.xml; cada orden que se da queda con su salida.
struct Banco {
  // Declared first because trabajo and centro are built from it, and members are built in the
  // order they are declared.
  prueba::CarpetaTemporal tmp;
  fs::path trabajo = tmp / "QTEMP";
  fs::path centro = tmp / "centro.xml";
  // Every order run, in order. barrer removes its crash runs, so only real runs are checked
  // against the help page.
  std::vector<Salida> salidas;

  // Each case starts with an empty QTEMP and its own copy of the small centre, so no case sees
  // files left by another.
  Banco() {
    fs::create_directory(trabajo);
    fs::copy_file(prueba::fixture("mensajes/centro-pequeno.xml"), centro);
  }

  // entorno is put before the command as shell variable assignments, such as TTS_FALLO or
  // WINEPREFIX, that apply to that run only.
  Salida orden(const std::string& argumentos, const std::string& entorno = "") {
    salidas.push_back(prueba::ejecutar(entorno + " " + comillas(TTS_TRANSTAMSO) + " " + argumentos));
    return salidas.back();
  }
  std::string en_trabajo() const { return " --carpeta " + comillas(trabajo.string()); }
  Salida exportar(const fs::path& archivo) { return orden("exportar " + comillas(archivo.string()) + en_trabajo()); }
  Salida importar(const fs::path& archivo) { return orden("importar " + comillas(archivo.string()) + en_trabajo()); }

  // Writes the bytes under tmp and returns the path, so any file a case makes is removed with the
  // bank.
  fs::path archivo(const std::string& nombre, const std::string& bytes) {
    prueba::escribir_archivo(tmp / nombre, bytes);
    return tmp / nombre;
  }

  // La página de horarios de ese resultado con ese origen (y esa página, si se da).
  Salida horarios(const fs::path& resultado, const fs::path& origen, const std::string& pagina = "") {
    return orden("horarios " + comillas(resultado.string()) + " --origen " + comillas(origen.string()) +
                 (pagina.empty() ? "" : " --html " + comillas(pagina)));
  }

  // Un fallo de disco en cada operación de archivo de la orden, una vez cada una y de cada
  // tipo ("lleno", "es", "+lleno": desde esa operación, todas). Cuántas hace se sabe por la
  // primera n a la que la orden ya no llega (TTS_FALLO=n:fin la acaba como si se cayera).
  // Tras cada vez la carpeta del banco vuelve a estar como antes; comprobar recibe la salida
  // de cada vez que la orden no acaba bien, con la carpeta aún como la dejó.
  void barrer(const std::string& argumentos, const std::vector<std::string>& tipos,
              const std::function<void(const Salida&, const prueba::Arbol& antes)>& comprobar) {
    // The snapshot is taken once, and every run is restored to it, so each injected failure starts
    // from the same tree.
    const prueba::Arbol antes = prueba::arbol(tmp.ruta());
    const auto cae_en = [&](std::uint64_t n) {
      // Exit code 86 is what the test reads as the crash that ":fin" causes once failure n is
      // reached. Any other code means the order finished before its n-th operation.
      const bool cae = orden(argumentos, "TTS_FALLO=" + std::to_string(n) + ":fin").codigo == 86;
      salidas.pop_back();  // una caída no escribe nada que mirar
      prueba::restaurar(tmp.ruta(), antes);
      return cae;
    };
    // Doubles alto while the crash is still reached, then bisects to find the first n that is not.
    // With five operations, 1, 2 and 4 crash and 8 does not; 6 does not, so alto becomes 6; 5
    // does, so bajo becomes 5. n then runs from 1 to 5.
    std::uint64_t bajo = 1, alto = 1;
    while (cae_en(alto)) {
      bajo = alto;
      alto *= 2;
      // The bound stops the doubling if every n seems to crash. A failed ASSERT here returns from
      // barrer.
      ASSERT_LT(alto, 100000u);
    }
    while (alto - bajo > 1) {
      const std::uint64_t medio = (bajo + alto) / 2;
      (cae_en(medio) ? bajo : alto) = medio;
    }
    for (const std::string& tipo : tipos)
      for (std::uint64_t n = 1; n < alto; ++n) {
        const bool desde = tipo.starts_with("+");
        // A type starting with "+" becomes "n+:type", so every operation from the n-th on fails;
        // otherwise only the n-th one does.
        const Salida s = orden(argumentos, "TTS_FALLO=" + std::to_string(n) + (desde ? "+:" + tipo.substr(1) : ":" + tipo));
        // Only runs that end with a non-zero code are checked. A failure the order gets past
        // without error is not checked.
        if (s.codigo != 0) comprobar(s, antes);
        prueba::restaurar(tmp.ruta(), antes);
      }
  }

  // SOLUC con esos campos y filas (los valores de los campos enteros, en decimal).
  void soluc(const std::vector<DefinicionCampo>& campos, const std::vector<std::vector<std::string>>& filas) {
    // The old file is removed first because the table is created again with new fields. Each row
    // must have one value per field, in field order, and integer fields take decimal text that
    // stoi can read.
    const fs::path ruta = trabajo / "SOLUC.DBF";
    fs::remove(ruta);
    Tabla::crear(ruta, campos);
    auto t = Tabla::abrir(ruta, Modo::exclusivo);
    for (const auto& fila : filas) {
      t.anadir();
      for (std::size_t i = 0; i < campos.size(); ++i) {
        if (campos[i].tipo == TipoCampo::entero)
          t.poner(campos[i].nombre, static_cast<std::int32_t>(std::stoi(fila[i])));
        else
          t.poner(campos[i].nombre, fila[i]);
      }
      t.grabar();
    }
    t.cerrar();
  }
  // La SOLUC de los seis campos que lee la importación.
  void soluc(const std::vector<std::vector<std::string>>& filas) {
    // This AULA is four characters wide, narrower than the eight of an outside SOLUC, which is
    // enough for the short values these cases use.
    soluc({DefinicionCampo::caracter("PROF", 4), DefinicionCampo::entero("DIA"), DefinicionCampo::entero("HORA"),
           DefinicionCampo::caracter("ASIG", 4), DefinicionCampo::caracter("CODGRUPO", 4),
           DefinicionCampo::caracter("AULA", 4)},
          filas);
  }
  // El centro pequeño exportado y una SOLUC con una clase de su profesora (GLA: Lengua, 1ESO).
  void listo_para_importar() {
    ASSERT_EQ(exportar(centro).codigo, 0);
    soluc({{"GLA", "1", "1", "Leng", "1ESO", "A1"}});
  }
};

// El centro pequeño con otro texto en lugar de uno suyo.
std::string centro_con(const std::string& de, const std::string& a) {
  // Only the first occurrence is replaced, and de must occur in the sample file:
  // std::string::replace throws std::out_of_range when find returns npos.
  std::string bytes = prueba::leer_archivo(prueba::fixture("mensajes/centro-pequeno.xml"));
  bytes.replace(bytes.find(de), de.size(), a);
  return bytes;
}

// El prefijo de Wine del banco, donde la orden busca C:\QTEMP si no se le da --carpeta.
std::string wine(const Banco& b) { return "WINEPREFIX=" + comillas((b.tmp / "wine").string()); }

// A well-formed document with a group, but with no ANNO_ACADEMICO group.
const std::string kSinAnno = "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"MATERIAS\"/></BLOQUE_DATOS></SERVICIO>";

// Un origen con ese año académico y nada más.
std::string origen_con_anno(const std::string& anno) {
  return "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">" + anno +
         "</dato></grupo_datos></BLOQUE_DATOS></SERVICIO>";
}

struct Caso {
  std::string nombre;
  std::function<void(Banco&)> hacer;
  // Every key listed must match at least one line of this case. Other lines of the case are still
  // checked for having an entry.
  std::vector<std::string> claves;  // entradas de la ayuda que el caso tiene que dar
};

std::vector<Caso> casos() {
  std::vector<Caso> c;
  // The source is copied into tmp so that the result, written beside its source, stays inside the
  // bank. Both export and import must succeed, with the SOLUC writer run between them.
  const auto ida_y_vuelta = [](const fs::path& xml, const std::function<void(Banco&, const fs::path&)>& soluc) {
    return [=](Banco& b) {
      const fs::path origen = b.tmp.ruta() / xml.filename();
      fs::copy_file(xml, origen);
      ASSERT_EQ(b.exportar(origen).codigo, 0);
      soluc(b, origen);
      ASSERT_EQ(b.importar(origen).codigo, 0);
    };
  };

  // Los dos centros completos, de ida y vuelta.
  c.push_back({"el centro de ejemplo",
               ida_y_vuelta(prueba::fuente("examples/centro-ejemplo.xml"),
                            [](Banco& b, const fs::path&) {
                              fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), b.trabajo / "SOLUC.DBF");
                            }),
               {"mensaje-proceso-finalizado", "nota-filas", "nota-por-nombre", "nota-nivel-por-nombre",
                "nota-cursos-sin-unidades", "nota-tablas-escritas", "aviso-valor-cortado", "aviso-mas-valores-cortados",
                "aviso-codigos-acortados", "aviso-curso-sin-nivel", "nota-resultado", "nota-sin-codgrupo",
                "aviso-soluc-sin-dia", "aviso-soluc-sin-profesor", "aviso-sin-asignacion", "aviso-sin-fila-asignomt",
                "aviso-sin-tramo", "aviso-sin-unidad"}});
  c.push_back({"el centro real",
               ida_y_vuelta(prueba::fixture("real/exportacion-real.xml"),
                            [](Banco& b, const fs::path&) {
                              // A Python script builds SOLUC in QTEMP from the real result
                              // fixture, so importing produces the real schedule again.
                              const auto r = prueba::python(
                                  prueba::leer_archivo(prueba::fixture("importacion/soluc_desde_real.py")),
                                  "escribir " + comillas(b.trabajo.string()) + " " +
                                      comillas(prueba::fixture("real/resultado-real.xml").string()));
                              ASSERT_EQ(r.codigo, 0) << r.errores;
                            }),
               {"nota-actividad-con-unidad", "nota-resultado", "mensaje-proceso-finalizado"}});
  c.push_back({"una tutoría con su unidad y una guardia sin ella",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 b.soluc({{"GLA", "1", "1", "Tuto", "1ESO", ""}, {"GLA", "2", "1", "Guar", "", ""}});
                 b.importar(b.centro);
               },
               {"nota-actividad-con-unidad", "nota-sin-codgrupo"}});

  // Lo que la exportación avisa sin detenerse.
  c.push_back({"un centro con grupos que faltan y registros incompletos",
               [](Banco& b) { b.exportar(prueba::fixture("mensajes/avisos-exportacion.xml")); },
               {"aviso-falta-grupo", "aviso-grupo-sin-registros", "aviso-registros-cortos", "aviso-dato-que-falta",
                "aviso-datos-que-faltan", "aviso-curso-sin-nivel", "aviso-unidad-sin-curso", "aviso-materia-sin-fila",
                "nota-cursos-sin-unidades"}});
  c.push_back({"un archivo vuelto a guardar en UTF-8 sin cambiar su declaración",
               [](Banco& b) {
                 // Only the bytes are converted to UTF-8, and the declaration still names the old
                 // encoding, which is the mismatch the warning is about.
                 const auto origen = b.archivo("utf8.xml", cp1252_a_utf8(prueba::leer_archivo(b.centro)));
                 b.exportar(origen);
                 b.soluc({{"GLA", "1", "1", "Leng", "1ESO", "A1"}});
                 b.importar(origen);
               },
               {"aviso-reguardado-utf8"}});
  c.push_back({"una clave de curso que no es un número",
               [](Banco& b) { b.exportar(b.archivo("clave.xml", centro_con(">212306<", ">2.5<"))); },
               {"aviso-no-es-numero", "error-no-es-entero"}});

  // El archivo elegido.
  const std::string centro = prueba::leer_archivo(prueba::fixture("mensajes/centro-pequeno.xml"));
  // The name and bytes are captured by value because the returned lambda runs after casos() has
  // returned.
  const auto exportar_archivo = [](std::string nombre, std::string bytes) {
    return [=](Banco& b) { b.exportar(b.archivo(nombre, bytes)); };
  };
  // Half of the bytes cuts the document in the middle of an element.
  c.push_back({"un XML cortado", exportar_archivo("cortado.xml", centro.substr(0, centro.size() / 2)),
               {"error-xml-no-valido"}});
  c.push_back({"un texto que no es XML", exportar_archivo("notas.xml", "Horario del curso 2023\n"),
               {"error-no-es-xml"}});
  c.push_back({"declara UTF-8 y está en ISO-8859-1",
               exportar_archivo("latin1.xml", centro_con("ISO-8859-1", "UTF-8")), {"error-codificacion"}});
  c.push_back({"una codificación que no existe",
               exportar_archivo("cod.xml", centro_con("ISO-8859-1", "X-NINGUNA")), {"error-codificacion-desconocida"}});
  c.push_back({"un DTD con entidades",
               exportar_archivo("dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [<!ENTITY a \"b\">]>\n"
                                           "<SERVICIO><BLOQUE_DATOS>&a;</BLOQUE_DATOS></SERVICIO>\n"),
               {"error-dtd"}});
  c.push_back({"un archivo vacío", exportar_archivo("vacio.xml", ""), {"error-vacio"}});
  // 10000001 characters in one text value is one over ten million.
  c.push_back({"un texto de más de 10 MB",
               exportar_archivo("enorme.xml", centro_con(">Aula 1<", ">" + std::string(10000001, 'A') + "<")),
               {"error-texto-desmedido"}});
  c.push_back({"un archivo de más de 2 GB",
               [](Banco& b) {
                 const auto origen = b.archivo("gigante.xml", "<SERVICIO/>");
                 // 1 << 31 is 2147483648 bytes, exactly 2 GiB.
                 fs::resize_file(origen, std::uintmax_t{1} << 31);  // disperso: no ocupa disco
                 b.exportar(origen);
               },
               {"error-demasiado-grande"}});
  if (prueba::permisos_cuentan())
    c.push_back({"un archivo sin permiso de lectura",
                 [](Banco& b) {
                   fs::copy_file(prueba::fixture("horarios/raros-origen.xml"), b.tmp / "origen.xml");
                   // Removes every permission bit. The owner bits are added back afterwards so
                   // that the temporary folder can be deleted.
                   fs::permissions(b.centro, fs::perms::all, fs::perm_options::remove);
                   b.exportar(b.centro);
                   b.horarios(b.centro, b.tmp / "origen.xml");
                   fs::permissions(b.centro, fs::perms::owner_all, fs::perm_options::add);
                 },
                 {"error-no-se-lee"}});
  c.push_back({"otro XML, en los dos sentidos",
               [](Banco& b) {
                 const auto otro = b.archivo("otro.xml", "<lista><elemento/></lista>");
                 b.exportar(otro);
                 b.listo_para_importar();
                 b.importar(otro);
               },
               {"error-sin-datos", "error-sin-sobre"}});
  c.push_back({"un resultado elegido como origen, en los dos sentidos",
               [](Banco& b) {
                 b.listo_para_importar();
                 ASSERT_EQ(b.importar(b.centro).codigo, 0);
                 // The result name is the source name with "ResultadoTamso" in front, as
                 // resultado_test checks.
                 const fs::path resultado = b.tmp / "ResultadoTamsocentro.xml";
                 b.importar(resultado);
                 b.exportar(resultado);
               },
               {"error-resultado-como-origen", "error-sin-datos"}});
  c.push_back({"un origen sin año académico y otro con letras en el año",
               [](Banco& b) {
                 b.listo_para_importar();
                 b.importar(b.archivo("sin-anno.xml", kSinAnno));
                 b.importar(b.archivo("anno.xml", origen_con_anno("20x3")));
               },
               {"error-sin-anno", "error-anno-no-es-numero"}});
  c.push_back({"un archivo que no existe y una carpeta",
               [](Banco& b) {
                 b.exportar(b.tmp / "no-existe.xml");
                 b.importar(b.tmp.ruta());
               },
               {"mensaje-no-existe-archivo", "orden-se-busco", "orden-archivo-es-carpeta"}});

  // La carpeta de trabajo y sus tablas.
  c.push_back({"sin carpeta de trabajo, la de Wine y la de --carpeta",
               [](Banco& b) {
                 // The Wine prefix has drive_c but no QTEMP, so the default work folder is
                 // missing.
                 fs::create_directories(b.tmp / "wine" / "drive_c");
                 b.orden("exportar " + comillas(b.centro.string()), wine(b));
                 b.orden("importar " + comillas(b.centro.string()) + " --carpeta " + comillas((b.tmp / "no").string()));
               },
               {"error-sin-carpeta-trabajo"}});
  c.push_back({"un archivo en lugar de la carpeta de trabajo",
               [](Banco& b) {
                 fs::create_directories(b.tmp / "wine" / "drive_c");
                 prueba::escribir_archivo(b.tmp / "wine" / "drive_c" / "QTEMP", "x");
                 b.orden("importar " + comillas(b.centro.string()), wine(b));
                 b.orden("exportar " + comillas(b.centro.string()) + " --carpeta " + comillas(b.centro.string()));
               },
               {"error-carpeta-es-archivo", "orden-no-es-carpeta"}});
  c.push_back({"faltan SOLUC y una tabla de la exportación",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 b.importar(b.centro);
                 b.soluc({{"GLA", "1", "1", "Leng", "1ESO", "A1"}});
                 fs::remove(b.trabajo / "AULAT.DBF");
                 b.importar(b.centro);
               },
               {"error-no-existe-tabla"}});
  c.push_back({"tablas en uso por otro programa, en los dos sentidos",
               [](Banco& b) {
                 b.listo_para_importar();
                 {
                   // The inner block ends the lock on SOLUC before GRUPOST is locked for the
                   // export.
                   auto ocupada = Tabla::abrir(b.trabajo / "SOLUC.DBF", Modo::exclusivo, "otro");
                   b.importar(b.centro);
                 }
                 auto ocupada = Tabla::abrir(b.trabajo / "GRUPOST.DBF", Modo::exclusivo, "otro");
                 b.exportar(b.centro);
               },
               {"error-tabla-en-uso"}});
  c.push_back({"una carpeta en lugar de SOLUC",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 fs::create_directory(b.trabajo / "SOLUC.DBF");
                 b.importar(b.centro);
               },
               {"error-tabla-no-es-archivo"}});
  c.push_back({"una SOLUC cortada",
               [](Banco& b) {
                 b.listo_para_importar();
                 const std::string bytes = prueba::leer_archivo(b.trabajo / "SOLUC.DBF");
                 // 100 bytes keeps part of the header and drops the rest of the table.
                 prueba::escribir_archivo(b.trabajo / "SOLUC.DBF", bytes.substr(0, 100));
                 b.importar(b.centro);
               },
               {"error-tabla-danada"}});
  c.push_back({"una SOLUC sin el campo AULA",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 b.soluc({DefinicionCampo::caracter("PROF", 4), DefinicionCampo::entero("DIA"),
                          DefinicionCampo::entero("HORA"), DefinicionCampo::caracter("ASIG", 4),
                          DefinicionCampo::caracter("CODGRUPO", 4)},
                         {{"GLA", "1", "1", "Leng", "1ESO"}});
                 b.importar(b.centro);
               },
               {"error-falta-campo"}});
  c.push_back({"una SOLUC con un día que no es un número",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 b.soluc({DefinicionCampo::caracter("PROF", 4), DefinicionCampo::caracter("DIA", 2),
                          DefinicionCampo::entero("HORA"), DefinicionCampo::caracter("ASIG", 4),
                          DefinicionCampo::caracter("CODGRUPO", 4), DefinicionCampo::caracter("AULA", 4)},
                         {{"GLA", "x", "1", "Leng", "1ESO", "A1"}});
                 b.importar(b.centro);
               },
               {"error-no-es-entero"}});
  c.push_back({"diez mil y un profesores con las mismas iniciales",
               [](Banco& b) {
                 // 10001 copies of the same employee are put right after the EMPLEADOS opening
                 // tag, so all of them share the same initials.
                 const std::string empleado =
                     "<grupo_datos seq=\"EMPLEADO\"><dato nombre_dato=\"X_EMPLEADO\">1</dato>"
                     "<dato nombre_dato=\"F_TOMAPOS\">01/09/1996</dato><dato nombre_dato=\"X_PUESTO\">1</dato>"
                     "<dato nombre_dato=\"APELLIDO1\">Gil</dato><dato nombre_dato=\"APELLIDO2\">Luna</dato>"
                     "<dato nombre_dato=\"NOMBRE\">Ana</dato></grupo_datos>\n";
                 std::string empleados;
                 for (int i = 0; i < 10001; ++i) empleados += empleado;
                 const std::string grupo = "<grupo_datos seq=\"EMPLEADOS\" registros=\"1\">";
                 b.exportar(b.archivo("plantilla.xml", centro_con(grupo, grupo + empleados)));
               },
               {"error-sin-codigos"}});
  // An empty marker leaves only the folder. Otherwise it adds a PROFT copy and a COMPLETA file
  // with the marker text; "../PROFT" names a table outside the folder.
  const auto preparacion = [](std::string marca) {
    return [=](Banco& b) {
      b.listo_para_importar();
      const fs::path carpeta = b.trabajo / ".transtamso-preparacion";
      fs::create_directory(carpeta);
      if (!marca.empty()) {
        fs::copy_file(b.trabajo / "PROFT.DBF", carpeta / "PROFT.DBF");
        prueba::escribir_archivo(carpeta / "COMPLETA", marca);
      }
      b.importar(b.centro);
    };
  };
  c.push_back({"una preparación a medias que dejó una exportación interrumpida", preparacion(""),
               {"aviso-preparacion-borrada"}});
  c.push_back({"una preparación completa que dejó una exportación interrumpida", preparacion("PROFT\n"),
               {"aviso-exportacion-terminada"}});
  c.push_back({"una marca de preparación dañada", preparacion("../PROFT\n"), {"error-marca-preparacion"}});

  // Sin escribir en el disco, donde se puede quitar el permiso de escritura.
  const bool sin_escritura = [] {
    prueba::CarpetaTemporal tmp;
    return prueba::SinEscritura(tmp.ruta()).disponible();
  }();
  if (sin_escritura) {
    c.push_back({"una carpeta de trabajo de sólo lectura",
                 [](Banco& b) {
                   ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                   prueba::SinEscritura cerrojo(b.trabajo);
                   if (cerrojo.disponible()) b.exportar(b.centro);
                 },
                 {"error-carpeta"}});
    c.push_back({"una preparación a medias en una carpeta de trabajo de sólo lectura",
                 [](Banco& b) {
                   b.listo_para_importar();
                   fs::create_directory(b.trabajo / ".transtamso-preparacion");
                   prueba::escribir_archivo(b.trabajo / ".transtamso-preparacion" / "PROFT.DBF", "a medias");
                   prueba::SinEscritura cerrojo(b.trabajo);
                   if (cerrojo.disponible()) b.importar(b.centro);
                 },
                 {"error-borrar-preparacion"}});
    c.push_back({"una carpeta del archivo XML de sólo lectura y una SOLUC de sólo lectura",
                 [](Banco& b) {
                   b.listo_para_importar();
                   fs::create_directory(b.tmp / "origen");
                   fs::copy_file(b.centro, b.tmp / "origen" / "centro.xml");
                   {
                     prueba::SinEscritura cerrojo(b.tmp / "origen");
                     if (cerrojo.disponible()) b.importar(b.tmp / "origen" / "centro.xml");
                   }
                   prueba::SinEscritura cerrojo(b.trabajo / "SOLUC.DBF");
                   if (cerrojo.disponible()) b.importar(b.centro);
                 },
                 {"error-guardar-resultado", "error-tabla-sin-escritura"}});
  }
  c.push_back({"una carpeta con el nombre del resultado",
               [](Banco& b) {
                 b.listo_para_importar();
                 // A folder where the result file would be written makes saving the result fail.
                 fs::create_directory(b.tmp / "ResultadoTamsocentro.xml");
                 b.importar(b.centro);
               },
               {"error-guardar-resultado"}});
  c.push_back({"un fallo de disco en cada operación de una exportación",
               [](Banco& b) {
                 ASSERT_EQ(b.exportar(b.centro).codigo, 0);
                 // "lleno" fails one operation, and "+lleno" fails that one and all after it,
                 // which reaches the retry and failed-replace paths.
                 b.barrer("exportar " + comillas(b.centro.string()) + b.en_trabajo(), {"lleno", "+lleno"},
                          [](const Salida&, const prueba::Arbol&) {});
               },
               {"error-archivo", "error-carpeta", "aviso-sustitucion-repetida", "error-sustitucion-fallida"}});
  c.push_back({"un fallo de disco en cada operación de una importación",
               [](Banco& b) {
                 const fs::path origen = b.tmp / "centro-ejemplo.xml";
                 fs::copy_file(prueba::fuente("examples/centro-ejemplo.xml"), origen);
                 ASSERT_EQ(b.exportar(origen).codigo, 0);
                 fs::copy_file(prueba::fuente("examples/SOLUC.DBF"), b.trabajo / "SOLUC.DBF");
                 // Cada fallo acaba con una sola línea en la salida de errores, la frase de la
                 // utilidad (nada de libxml2), y sin resultado, temporal ni cambio en las tablas.
                 b.barrer("importar " + comillas(origen.string()) + b.en_trabajo(), {"lleno", "es"},
                          [&](const Salida& s, const prueba::Arbol& antes) {
                            // Exit code 1, a single line on the error output, no ".tmp" name in
                            // it, and the tree exactly as before the run.
                            EXPECT_EQ(s.codigo, 1) << s.errores;
                            EXPECT_EQ(std::count(s.errores.begin(), s.errores.end(), '\n'), 1) << s.errores;
                            EXPECT_EQ(s.errores.find(".tmp"), std::string::npos) << s.errores;
                            EXPECT_TRUE(prueba::arbol(b.tmp.ruta()) == antes) << s.errores;
                          });
               },
               {"error-archivo", "error-guardar-resultado"}});

  // La página de horarios de un resultado, con su origen.
  const auto con_raros = [](Banco& b) {
    fs::copy_file(prueba::fixture("horarios/raros-resultado.xml"), b.tmp / "resultado.xml");
    fs::copy_file(prueba::fixture("horarios/raros-origen.xml"), b.tmp / "origen.xml");
  };
  c.push_back({"la página de horarios de un resultado",
               [=](Banco& b) {
                 con_raros(b);
                 ASSERT_EQ(b.horarios(b.tmp / "resultado.xml", b.tmp / "origen.xml").codigo, 0);
               },
               {"nota-pagina-horarios", "nota-para-revisar"}});
  c.push_back({"un resultado que falta, que no vale o que no es un resultado",
               [=](Banco& b) {
                 con_raros(b);
                 const fs::path origen = b.tmp / "origen.xml";
                 // Each path gives a different refusal. /dev/null exists but is not a regular
                 // file, and the origin passed as a result is valid XML that is not a result.
                 for (const fs::path& resultado :
                      {b.tmp / "no.xml", b.tmp.ruta(), fs::path("/dev/null"), b.archivo("vacio.xml", ""),
                       b.archivo("notas.xml", "Horario del curso 2023\n"),
                       b.archivo("cortado.xml", prueba::leer_archivo(b.tmp / "resultado.xml").substr(0, 3000)), origen})
                   b.horarios(resultado, origen);
               },
               {"error-no-existe", "error-es-carpeta", "error-no-es-archivo-normal", "error-vacio", "error-no-es-xml",
                "error-xml-no-valido", "error-no-es-resultado"}});
  c.push_back({"un origen que falta o que no es el de la administración",
               [=](Banco& b) {
                 con_raros(b);
                 const fs::path resultado = b.tmp / "resultado.xml";
                 const std::string tramo_malo =
                     "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"TRAMOS_HORARIOS\"><grupo_datos><dato>T1</dato>"
                     "<dato>Primera</dato><dato>8:00</dato><dato>535</dato></grupo_datos></grupo_datos>"
                     "</BLOQUE_DATOS></SERVICIO>";
                 for (const fs::path& origen : {b.tmp / "no.xml", b.tmp.ruta(), b.archivo("otro.xml", "<otro/>"),
                                                resultado, b.archivo("tramo.xml", tramo_malo)})
                   b.horarios(resultado, origen);
               },
               {"error-no-existe", "error-es-carpeta", "error-origen-sin-sobre", "error-origen-sin-tramos",
                "error-tramo-sin-minutos"}});
  c.push_back({"una página que no se puede escribir",
               [=](Banco& b) {
                 con_raros(b);
                 const fs::path resultado = b.tmp / "resultado.xml", origen = b.tmp / "origen.xml";
                 // In order: a page in a missing folder, the folder itself, and the result and
                 // origin files, which must not be written over.
                 for (const fs::path& pagina : {b.tmp / "no" / "p.html", b.tmp.ruta(), resultado, origen})
                   b.horarios(resultado, origen, pagina.string());
                 // A trailing slash gives a path with no file name.
                 b.horarios(resultado, origen, (b.tmp / "QTEMP").string() + "/");
                 b.barrer("horarios " + comillas(resultado.string()) + " --origen " + comillas(origen.string()),
                          {"lleno"}, [&](const Salida& s, const prueba::Arbol& antes) {
                            EXPECT_EQ(s.codigo, 1) << s.errores;
                            EXPECT_TRUE(prueba::arbol(b.tmp.ruta()) == antes) << s.errores;
                          });
               },
               {"error-pagina", "error-pagina-sobre-leido", "error-pagina-sin-nombre"}});

  // Los argumentos de la orden.
  c.push_back({"argumentos que no valen",
               [](Banco& b) {
                 // Each argument list is run on its own. Together they must give every
                 // command-line error key listed.
                 for (const char* argumentos :
                      {"", "listar a.xml", "-x", "--carpeta x exportar a.xml", "importar a.xml --carpeta", "exportar",
                       "exportar a.xml b.xml", "exportar a.xml --carpeta x --carpeta y", "exportar a.xml --rapido",
                       "exportar a.xml --version", "--origen a.xml horarios r.xml", "horarios", "horarios r.xml",
                       "horarios r.xml s.xml --origen a.xml", "horarios r.xml --origen",
                       "horarios r.xml --origen a.xml --html", "horarios r.xml --origen a.xml --carpeta x",
                       "horarios r.xml --origen a.xml --origen b.xml", "horarios r.xml --origen a.xml --version"})
                   b.orden(argumentos);
               },
               {"orden-falta-orden", "orden-no-es-orden", "orden-no-es-opcion", "orden-carpeta-delante",
                "orden-opcion-sin-valor", "orden-falta-archivo", "orden-sobra", "orden-una-vez", "orden-argumentos",
                "orden-uso", "orden-uso-horarios", "orden-pruebe", "orden-horarios-delante", "orden-falta-resultado",
                "orden-falta-origen", "orden-argumentos-horarios"}});
  return c;
}

// Lo que escribe una ejecución, línea a línea. La sangría de una línea (la segunda del uso
// de la orden) no es parte de sus palabras: la ayuda las muestra sin ella.
void anotar(const std::string& caso, const Salida& s, std::vector<Linea>& lineas) {
  // Standard output first, then standard error, each line tagged with the stream it came from.
  for (const auto& [texto, de_errores] : {std::pair{s.texto, false}, std::pair{s.errores, true}}) {
    std::istringstream flujo(texto);
    for (std::string linea; std::getline(flujo, linea);) {
      // For a line of only spaces, find_first_not_of returns npos, erase(0, npos) empties it, and
      // the next line drops it.
      linea.erase(0, linea.find_first_not_of(' '));
      if (!linea.empty()) lineas.push_back({caso, de_errores, linea});
    }
  }
}

// Una Interfaz que sólo apunta lo que se le dice, para las quejas de la ventana.
class Pantalla : public Interfaz {
 public:
  std::vector<std::string> dicho;
  // Always answers that no file was chosen, so no dialog is ever waited on.
  std::optional<fs::path> pedir_archivo() override { return std::nullopt; }
  // Messages and errors both go into dicho. The test marks every line from the window as an error
  // line anyway.
  void mensaje(std::string_view texto, const Informe*) override { dicho.emplace_back(texto); }
  void error(std::string_view texto, const Informe*) override { dicho.emplace_back(texto); }
  void cursor_espera(bool) override {}
  void cerrar_ventana() override {}
};

// Las quejas que sólo da la ventana: un identificador de ventana que no se entiende,
// Tamsel.ini que no se puede escribir y una ayuda que no está.
std::map<std::string, std::vector<std::string>> quejas_de_la_ventana() {
  std::map<std::string, std::vector<std::string>> quejas;
  prueba::CarpetaTemporal tmp;
  {
    Pantalla p;
    Estado estado;
    (void)al_crear_ventana(estado, p, {"exportar", "0x1A2B"});
    quejas["un identificador de ventana con 0x delante"] = p.dicho;
  }
  {
    Pantalla p;
    Estado estado;
    // In host mode, closing the window writes Tamsel.ini. A folder at that path makes the write
    // fail.
    estado.ModoAnfitrion = ModoVentana::anfitrion;
    fs::create_directory(tmp / "Tamsel.ini");
    (void)al_cerrar_ventana(estado, p, tmp / "Tamsel.ini");
    quejas["una carpeta en lugar de Tamsel.ini"] = p.dicho;
  }
  {
    Pantalla p;
    const char* antes = std::getenv("WINEPREFIX");
    // The value is copied before the next poner_entorno, because the pointer getenv returns may
    // not stay valid after the environment changes.
    const std::string guardado = antes != nullptr ? antes : "";
    prueba::poner_entorno("WINEPREFIX", (tmp / "wine").c_str());
    pedir_ayuda(p, {tmp / "no" / std::string(kPaginaAyuda)});
    quejas["sin la ayuda del programa de horarios ni la propia"] = p.dicho;
    // La página existe, pero nada la abre (esta Interfaz contesta que no se abrió).
    Pantalla q;
    const fs::path pagina = tmp / std::string(kPaginaAyuda);
    prueba::escribir_archivo(pagina, "<html></html>");
    pedir_ayuda(q, {pagina});
    quejas["una ayuda que nada abre"] = q.dicho;
    // nullptr when WINEPREFIX was unset before, so it is not left set to an empty value.
    prueba::poner_entorno("WINEPREFIX", antes != nullptr ? guardado.c_str() : nullptr);
  }
  {
    // «Ver los horarios» con una carpeta temporal que no está, y con la carpeta de las páginas
    // abierta a los demás usuarios.
    Pantalla p;
    ver_horarios(p, tmp / "r.xml", tmp / "o.xml", tmp / "no-existe");
    quejas["una carpeta temporal que no existe"] = p.dicho;
    Pantalla q;
    // Adds group read and execute to the pages folder so that ver_horarios finds it open to other
    // users.
    fs::permissions(carpeta_paginas(tmp.ruta()), fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add);
    ver_horarios(q, tmp / "r.xml", tmp / "o.xml", tmp.ruta());
    quejas["una carpeta de páginas que ven otros usuarios"] = q.dicho;
  }
  return quejas;
}

// Entradas que ninguna prueba puede hacer salir: la memoria que se acaba y los errores que sólo
// daría un fallo del propio programa; y el archivo que no se deja leer, cuando las pruebas
// corren como root.
std::set<std::string> disculpadas() {
  // Keys kept out of the check that every entry is produced, because no case here can cause them.
  std::set<std::string> d = {"error-sin-memoria", "error-sistema-archivos", "error-inesperado"};
  if (!prueba::permisos_cuentan()) d.insert("error-no-se-lee");
  return d;
}

std::string texto_de(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& s : v) t += "\n  " + s;
  return t;
}

TEST(Ayuda, CadaLineaTieneSuEntradaYCadaEntradaSale) {
  const std::vector<EntradaAyuda> entradas = prueba::leer_ayuda(TTS_PAGINA_AYUDA);
  // A minimum count, so a page that parses to almost nothing cannot pass with every check empty.
  ASSERT_GT(entradas.size(), 40u);

  std::vector<Linea> lineas;
  std::map<std::string, std::vector<std::string>> claves_de_caso;  // lo que pide cada caso
  for (const Caso& caso : casos()) {
    SCOPED_TRACE(caso.nombre);
    // A new bank for each case. If the case throws, that is recorded, and the lines it had written
    // are still collected below.
    Banco b;
    try {
      caso.hacer(b);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "[" << caso.nombre << "] " << e.what();
    }
    for (const Salida& s : b.salidas) anotar(caso.nombre, s, lineas);
    claves_de_caso[caso.nombre] = caso.claves;
  }
  for (const auto& [caso, dicho] : quejas_de_la_ventana()) {
    EXPECT_FALSE(dicho.empty()) << caso;
    for (const auto& texto : dicho) lineas.push_back({caso, true, texto});
  }
  // The window cases get their expected keys here. Each name must be spelled exactly as the key it
  // was filed under in quejas_de_la_ventana.
  claves_de_caso["un identificador de ventana con 0x delante"] = {"error-identificador-ventana"};
  claves_de_caso["una carpeta en lugar de Tamsel.ini"] = {"error-tamsel-ini"};
  claves_de_caso["sin la ayuda del programa de horarios ni la propia"] = {"error-ayuda"};
  claves_de_caso["una ayuda que nada abre"] = {"error-no-se-abre"};
  claves_de_caso["una carpeta temporal que no existe"] = {"error-carpeta-paginas"};
  claves_de_caso["una carpeta de páginas que ven otros usuarios"] = {"error-carpeta-paginas-ajena"};

  std::vector<std::string> sin_entrada, dudosas;
  std::map<std::string, std::set<std::string>> dadas;  // caso -> claves que dio
  std::set<std::string> salidas;
  for (const Linea& l : lineas) {
    std::string texto = l.texto;
    std::vector<const EntradaAyuda*> casan;
    // Errors are matched against error and message entries. A line starting with "Aviso: " loses
    // those 7 characters and is matched against warnings. Any other output is matched against
    // notes and messages.
    if (l.de_errores) {
      casan = prueba::entradas_de(entradas, {Clase::error, Clase::mensaje}, texto);
    } else if (texto.starts_with("Aviso: ")) {
      texto.erase(0, 7);
      casan = prueba::entradas_de(entradas, {Clase::aviso}, texto);
    } else {
      casan = prueba::entradas_de(entradas, {Clase::nota, Clase::mensaje}, texto);
    }
    if (casan.empty()) {
      sin_entrada.push_back("[" + l.caso + "] " + l.texto);
      continue;
    }
    // The list is sorted by fijas, so equal counts in the first two places mean no entry is more
    // precise than the other.
    if (casan.size() > 1 && casan[0]->fijas == casan[1]->fijas)
      dudosas.push_back("[" + l.caso + "] " + l.texto + " (" + casan[0]->clave + " o " + casan[1]->clave + ")");
    // Only the best match counts as given, both for the case and for the check that every entry is
    // produced.
    dadas[l.caso].insert(casan[0]->clave);
    salidas.insert(casan[0]->clave);
  }
  EXPECT_TRUE(sin_entrada.empty()) << "Líneas escritas sin entrada en la ayuda:" << texto_de(sin_entrada);
  EXPECT_TRUE(dudosas.empty()) << "Líneas que casan igual de bien con dos entradas:" << texto_de(dudosas);

  const auto disculpa = disculpadas();
  std::vector<std::string> mudas;
  for (const EntradaAyuda& e : entradas)
    if (!salidas.count(e.clave) && !disculpa.count(e.clave)) mudas.push_back(e.clave + ": " + e.palabras);
  EXPECT_TRUE(mudas.empty()) << "Entradas de la ayuda que no escribe nada:" << texto_de(mudas);

  for (const auto& [caso, claves] : claves_de_caso)
    for (const auto& clave : claves)
      EXPECT_TRUE(dadas[caso].count(clave)) << "[" << caso << "] no dio «" << clave << "»";
}

}  // namespace
}  // namespace tts
