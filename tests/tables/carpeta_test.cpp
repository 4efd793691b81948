// SPDX-License-Identifier: EUPL-1.2
// La carpeta de trabajo: la tabla nueva, la preparación de la exportación con su
// confirmación, y los componentes persistentes. Las rutas de Windows bajo Wine, en
// rutas_wine_posix.cpp.
#include "tables/carpeta.h"

#include "comun/rutas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "comun/error.h"
#include "comun/fallos.h"
#include "comun/informe.h"
#include "tables/componentes.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/solo_lectura.h"
#include "tests/tables/bloqueador.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::Bloqueador;
using prueba::CarpetaTemporal;
using prueba::mensaje_de;
using prueba::escribir_archivo;
using prueba::leer_archivo;
using ::testing::StartsWith;
using ::testing::AllOf;
using ::testing::EndsWith;

// El mensaje de una tabla que otro programa tiene abierta: la tabla, su carpeta y qué hacer.
std::string en_uso(const fs::path& carpeta, const std::string& tabla) {
  return "La tabla " + tabla + " de la carpeta «" + texto_ruta(carpeta) +
         "» está en uso por otro programa: cierre el programa que la tiene abierta (el programa de horarios, por "
         "ejemplo) y vuelva a intentarlo.";
}

TEST(Carpeta, ArchivoDeLaTablaSinDistinguirMayusculas) {
  CarpetaTemporal tmp;
  escribir_archivo(tmp / "asignomt.dbf", "");
  escribir_archivo(tmp / "Proft.Mdx", "");
  EXPECT_EQ(archivo_tabla(tmp.ruta(), "ASIGNOMT"), tmp / "asignomt.dbf");
  EXPECT_EQ(archivo_indice(tmp.ruta(), "PROFT"), tmp / "Proft.Mdx");
  EXPECT_EQ(archivo_tabla(tmp.ruta(), "AULAT"), tmp / "AULAT.DBF");
  EXPECT_EQ(archivo_indice(tmp.ruta(), "ASIGNOMT"), tmp / "ASIGNOMT.MDX");
}

const std::vector<DefinicionCampo> kAsignomt = {DefinicionCampo::caracter("CODIGO", 4),
                                                DefinicionCampo::caracter("DESCRIP", 40)};

TEST(Carpeta, TablaNuevaBorraLaViejaYSuIndice) {
  CarpetaTemporal tmp;
  // Una ASIGNOMT anterior con otros campos y un índice, en minúsculas.
  Tabla::crear(tmp / "asignomt.dbf", std::vector<DefinicionCampo>{DefinicionCampo::entero("VIEJO")},
               std::vector<DefinicionIndice>{{"VIEJO", "VIEJO"}});
  ASSERT_TRUE(fs::exists(tmp / "asignomt.mdx"));
  escribir_archivo(tmp / "SOLUC.DBF", "de otro programa");
  tabla_nueva(tmp.ruta(), "ASIGNOMT", kAsignomt);
  // Por los nombres de la carpeta, que en Windows no distingue mayúsculas al buscar.
  std::set<std::string> nombres;
  for (const auto& e : fs::directory_iterator(tmp.ruta())) nombres.insert(e.path().filename().string());
  EXPECT_EQ(nombres, (std::set<std::string>{"ASIGNOMT.DBF", "SOLUC.DBF"}));
  Tabla t = Tabla::abrir(tmp / "ASIGNOMT.DBF", Modo::compartido);
  ASSERT_EQ(t.campos().size(), 2u);
  EXPECT_EQ(t.campos()[1].nombre, "DESCRIP");
  EXPECT_EQ(t.cuantos(), 0u);
  EXPECT_EQ(leer_archivo(tmp / "SOLUC.DBF"), "de otro programa");
  t.cerrar();

  // Con índice: el .MDX se crea con el árbol vacío.
  tabla_nueva(tmp.ruta(), "DIASHORAST2",
              std::vector<DefinicionCampo>{DefinicionCampo::caracter("DIHO", 10), DefinicionCampo::entero("ORDEN")},
              std::vector<DefinicionIndice>{{"ORDEN", "ORDEN"}});
  EXPECT_TRUE(fs::exists(tmp / "DIASHORAST2.MDX"));
  // Un índice viejo sin su tabla también se borra.
  escribir_archivo(tmp / "PROFT.MDX", "viejo");
  tabla_nueva(tmp.ruta(), "PROFT", kAsignomt);
  EXPECT_FALSE(fs::exists(tmp / "PROFT.MDX"));
}

TEST(Carpeta, TablaNuevaFallaSinCarpetaOConLaTablaEnUso) {
  CarpetaTemporal tmp;
  const fs::path falta = tmp / "QTEMP";
  const std::string no_existe = "No existe la carpeta de trabajo «" + falta.string() +
                               "»: tiene que existir antes de exportar o importar, porque esta utilidad no la crea.";
  EXPECT_THAT(mensaje_de([&] { tabla_nueva(falta, "ASIGNOMT", kAsignomt); }), StartsWith(no_existe));
  EXPECT_FALSE(fs::exists(falta));  // no se crea
  EXPECT_THAT(mensaje_de([&] { Preparacion p(falta); }), StartsWith(no_existe));
  // Un archivo con el nombre de la carpeta no es la carpeta.
  escribir_archivo(falta, "x");
  EXPECT_THAT(mensaje_de([&] { Preparacion p(falta); }),
              AllOf(StartsWith("La carpeta de trabajo «" + falta.string() + "» no es una carpeta sino un archivo"),
                    EndsWith(". Cambie de nombre ese archivo, cree la carpeta en su lugar y vuelva a intentarlo.")));
  EXPECT_EQ(leer_archivo(falta), "x");
  fs::remove(falta);

  tabla_nueva(tmp.ruta(), "ASIGNOMT", kAsignomt);
  const std::string antes = leer_archivo(tmp / "ASIGNOMT.DBF");
  for (bool exclusivo : {true, false}) {
    {
      Bloqueador otro(tmp / "ASIGNOMT.DBF", exclusivo);
      EXPECT_EQ(mensaje_de([&] { tabla_nueva(tmp.ruta(), "ASIGNOMT", kAsignomt); }),
                en_uso(tmp.ruta(), "ASIGNOMT.DBF"));
    }
    // Se mira al soltarla: en Windows, mientras otro la tiene en exclusiva, nadie la lee.
    EXPECT_EQ(leer_archivo(tmp / "ASIGNOMT.DBF"), antes);
  }
}

// Deja en la carpeta las tablas vivas de una ejecución anterior, cada una con una marca.
void tablas_vivas(const fs::path& trabajo) {
  escribir_archivo(trabajo / "ASIGT.DBF", "viva ASIGT");
  escribir_archivo(trabajo / "PROFT.DBF", "viva PROFT");
  escribir_archivo(trabajo / "PROFT.MDX", "índice viejo de PROFT");
  escribir_archivo(trabajo / "DIASHORAST2.DBF", "viva D2");
  escribir_archivo(trabajo / "DIASHORAST2.MDX", "viva D2 MDX");
  escribir_archivo(trabajo / "SOLUC.DBF", "viva SOLUC");
}

void preparar(const Preparacion& p) {
  tabla_nueva(p.carpeta(), "ASIGT", kAsignomt);
  tabla_nueva(p.carpeta(), "PROFT", kAsignomt);
  tabla_nueva(p.carpeta(), "DIASHORAST2",
              std::vector<DefinicionCampo>{DefinicionCampo::caracter("DIHO", 10), DefinicionCampo::entero("ORDEN")},
              std::vector<DefinicionIndice>{{"ORDEN", "ORDEN"}});
}

const std::vector<std::string> kTablas = {"ASIGT", "PROFT", "DIASHORAST2"};

TEST(Preparacion, ConfirmarSustituyeTodasLasTablas) {
  CarpetaTemporal trabajo;
  tablas_vivas(trabajo.ruta());
  fs::path carpeta;
  {
    Preparacion p(trabajo.ruta());
    carpeta = p.carpeta();
    EXPECT_EQ(carpeta.parent_path(), trabajo.ruta());
    preparar(p);
    const std::string d2 = leer_archivo(p.carpeta() / "DIASHORAST2.DBF");
    const std::string d2_mdx = leer_archivo(p.carpeta() / "DIASHORAST2.MDX");
    p.confirmar(kTablas);
    EXPECT_EQ(leer_archivo(trabajo / "DIASHORAST2.DBF"), d2);
    EXPECT_EQ(leer_archivo(trabajo / "DIASHORAST2.MDX"), d2_mdx);
  }
  EXPECT_FALSE(fs::exists(carpeta));
  EXPECT_FALSE(fs::exists(trabajo / "PROFT.MDX"));  // PROFT ya no tiene índice
  EXPECT_EQ(leer_archivo(trabajo / "SOLUC.DBF"), "viva SOLUC");
  for (const auto& t : kTablas) {
    Tabla tabla = Tabla::abrir(trabajo / (t + ".DBF"), Modo::exclusivo);
    EXPECT_EQ(tabla.cuantos(), 0u) << t;
  }
}

TEST(Preparacion, UnArchivoVivoEnUsoNoDejaTocarNada) {
  for (const char* retenido : {"PROFT.DBF", "PROFT.MDX", "DIASHORAST2.MDX"}) {
    CarpetaTemporal trabajo;
    tablas_vivas(trabajo.ruta());
    std::vector<std::pair<std::string, std::string>> antes;
    for (const auto& e : fs::directory_iterator(trabajo.ruta()))
      antes.emplace_back(e.path().filename().string(), leer_archivo(e.path()));
    {
      Preparacion p(trabajo.ruta());
      preparar(p);
      Bloqueador otro(trabajo / retenido, false);
      EXPECT_EQ(mensaje_de([&] { p.confirmar(kTablas); }),
                en_uso(trabajo.ruta(), retenido))
          << retenido;
    }
    // Todo lo vivo, byte a byte como estaba, y la preparación borrada.
    std::vector<std::pair<std::string, std::string>> despues;
    for (const auto& e : fs::directory_iterator(trabajo.ruta()))
      despues.emplace_back(e.path().filename().string(), leer_archivo(e.path()));
    std::sort(antes.begin(), antes.end());
    std::sort(despues.begin(), despues.end());
    EXPECT_EQ(despues, antes) << retenido;
  }
}

TEST(Preparacion, LaQueDejoUnaEjecucionInterrumpidaSeBorra) {
  CarpetaTemporal trabajo;
  fs::path carpeta;
  {
    Preparacion p(trabajo.ruta());
    carpeta = p.carpeta();
  }
  fs::create_directories(carpeta / "dentro");
  escribir_archivo(carpeta / "ASIGT.DBF", "a medias");
  escribir_archivo(carpeta / "dentro/x", "x");
  Preparacion p(trabajo.ruta());
  EXPECT_TRUE(fs::is_directory(p.carpeta()));
  EXPECT_TRUE(fs::is_empty(p.carpeta()));
}

#ifdef TTS_FALLOS

// Las operaciones de archivo que hace confirmar, con su archivo, en su orden.
std::vector<fallos::Apunte> diario_de_confirmar(Preparacion& p) {
  fallos::desarmar();
  fallos::empezar_diario();
  p.confirmar(kTablas);
  const auto d = fallos::diario();
  fallos::acabar_diario();
  return d;
}

// Dónde está en el diario la primera operación de ese tipo sobre ese archivo (el tamaño del
// diario si no está).
std::size_t primera(const std::vector<fallos::Apunte>& d, fallos::Operacion op, const fs::path& ruta) {
  std::size_t i = 0;
  while (i < d.size() && !(d[i].operacion == op && d[i].ruta == ruta)) ++i;
  return i;
}

// Antes de que exista la marca de completa, cada tabla preparada y la carpeta de preparación
// están en el disco; la marca se escribe entera con otro nombre y se renombra; y ninguna
// tabla viva se toca hasta que la marca está en su sitio.
TEST(Preparacion, TodoEnElDiscoAntesDeLaMarcaYLaMarcaRenombrada) {
  CarpetaTemporal trabajo;
  tablas_vivas(trabajo.ruta());
  Preparacion p(trabajo.ruta());
  preparar(p);
  const fs::path prep = p.carpeta(), temporal = prep / "COMPLETA.tmp", marca = prep / "COMPLETA";
  const auto d = diario_de_confirmar(p);
  using fallos::Operacion;

  const std::size_t crear_marca = primera(d, Operacion::crear, temporal);
  ASSERT_LT(crear_marca, d.size()) << "la marca no se escribe con otro nombre";
  std::size_t ultima_volcada = 0;
  for (const char* preparado : {"ASIGT.DBF", "PROFT.DBF", "DIASHORAST2.DBF", "DIASHORAST2.MDX"}) {
    const std::size_t volcado = primera(d, Operacion::volcar, prep / preparado);
    EXPECT_LT(volcado, crear_marca) << preparado;
    ultima_volcada = std::max(ultima_volcada, volcado);
  }
  if (prueba::en_posix()) {  // en Windows, cada sustitución ya lleva al disco la carpeta
    const std::size_t carpeta = primera(d, Operacion::volcar, prep);
    EXPECT_GT(carpeta, ultima_volcada);
    EXPECT_LT(carpeta, crear_marca);
  }
  const std::size_t escrita = primera(d, Operacion::escribir, temporal);
  const std::size_t volcada = primera(d, Operacion::volcar, temporal);
  const std::size_t cerrada = primera(d, Operacion::cerrar, temporal);
  const std::size_t renombrada = primera(d, Operacion::sustituir, marca);
  EXPECT_TRUE(crear_marca < escrita && escrita < volcada && volcada < cerrada && cerrada < renombrada)
      << crear_marca << " " << escrita << " " << volcada << " " << cerrada << " " << renombrada;
  // Las tablas vivas, ya sustituidas, en el disco antes de borrar la marca: hasta entonces la
  // próxima ejecución puede terminar la sustitución.
  std::size_t ultima_viva = 0;
  for (std::size_t i = 0; i < d.size(); ++i)
    if (d[i].operacion == Operacion::sustituir && d[i].ruta.parent_path() == trabajo.ruta()) ultima_viva = i;
  const std::size_t marca_borrada = primera(d, Operacion::borrar, marca);
  ASSERT_LT(marca_borrada, d.size());
  if (prueba::en_posix()) {
    std::size_t trabajo_volcado = ultima_viva;
    while (trabajo_volcado < d.size() && !(d[trabajo_volcado].operacion == Operacion::volcar && d[trabajo_volcado].ruta == trabajo.ruta()))
      ++trabajo_volcado;
    EXPECT_LT(trabajo_volcado, marca_borrada);
  }
  EXPECT_LT(ultima_viva, marca_borrada);
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i].ruta == marca) {
      EXPECT_TRUE(d[i].operacion == Operacion::sustituir || (d[i].operacion == Operacion::borrar && i > renombrada))
          << "la marca se toca en la operación " << i << " sin renombrarla";
    }
    const bool cambia = d[i].operacion != Operacion::bloquear && d[i].operacion != Operacion::volcar;
    if (d[i].ruta.parent_path() == trabajo.ruta() && cambia) {
      EXPECT_GT(i, renombrada) << "la tabla viva " << d[i].ruta << " cambia antes de la marca";
    }
  }
}

// Una preparación marcada completa no se borra nunca: si sustituir las tablas vivas falla
// también al reintentarlo, queda entera con su marca, y la ejecución siguiente la termina.
TEST(Preparacion, LaMarcadaQueNoSePudoSustituirLaTerminaLaSiguiente) {
  // El número de la primera operación que cambia una tabla viva, en un ensayo igual.
  std::size_t primera_viva = 0;
  {
    CarpetaTemporal ensayo;
    tablas_vivas(ensayo.ruta());
    Preparacion p(ensayo.ruta());
    preparar(p);
    const auto d = diario_de_confirmar(p);
    while (primera_viva < d.size() &&
           !(d[primera_viva].operacion == fallos::Operacion::sustituir && d[primera_viva].ruta.parent_path() == ensayo.ruta()))
      ++primera_viva;
    ASSERT_LT(primera_viva, d.size());
  }
  CarpetaTemporal trabajo;
  tablas_vivas(trabajo.ruta());
  const prueba::Arbol vivas = prueba::arbol(trabajo.ruta());
  fs::path prep;
  prueba::Arbol preparadas;
  {
    Preparacion p(trabajo.ruta());
    prep = p.carpeta();
    preparar(p);
    preparadas = prueba::arbol(prep);
    fallos::armar_desde(primera_viva + 1, fallos::Fallo::disco_lleno);  // desde ella, todas fallan
    const std::string m = mensaje_de([&] { p.confirmar(kTablas); });
    fallos::desarmar();
    // Lo que pasó y qué hacer, una vez: las tablas están a salvo, el archivo y el motivo del
    // último fallo, y el remedio de ese motivo antes de repetir la ejecución.
    EXPECT_EQ(m, "Las tablas nuevas de esta exportación están completas y a salvo en la carpeta de trabajo «" +
                     trabajo.ruta().string() + "», pero no se pudieron poner en lugar de las anteriores: falló dos "
                     "veces, la última con «" + (trabajo / "ASIGT.DBF").string() +
                     "» (no queda espacio en el disco). Libere espacio en ese disco y vuelva a exportar o a importar: "
                     "la ejecución terminará de sustituirlas.");
  }
  EXPECT_EQ(prueba::arbol(trabajo.ruta()).count(".transtamso-preparacion/COMPLETA"), 1u);
  for (const auto& [nombre, bytes] : preparadas)
    EXPECT_EQ(prueba::leer_archivo(prep / nombre), bytes) << nombre;
  EXPECT_EQ(leer_archivo(trabajo / "ASIGT.DBF"), vivas.at("ASIGT.DBF"));

  const auto nota = Preparacion::recuperar(trabajo.ruta());
  ASSERT_TRUE(nota.has_value());
  EXPECT_NE(nota->find("se ha terminado de sustituirlas"), std::string::npos) << *nota;
  EXPECT_FALSE(fs::exists(prep));
  for (const char* tabla : {"ASIGT.DBF", "PROFT.DBF", "DIASHORAST2.DBF", "DIASHORAST2.MDX"})
    EXPECT_EQ(leer_archivo(trabajo / tabla), preparadas.at(tabla)) << tabla;
  EXPECT_FALSE(fs::exists(trabajo / "PROFT.MDX"));
  EXPECT_EQ(leer_archivo(trabajo / "SOLUC.DBF"), "viva SOLUC");
}

// Un solo fallo al sustituir las tablas vivas, tras la marca: se vuelve a intentar, las
// tablas quedan enteras y el informe lo cuenta.
TEST(Preparacion, UnFalloTrasLaMarcaSeReintenta) {
  CarpetaTemporal trabajo;
  tablas_vivas(trabajo.ruta());
  Preparacion p(trabajo.ruta());
  preparar(p);
  const prueba::Arbol preparadas = prueba::arbol(p.carpeta());
  fallos::desarmar();
  fallos::empezar_diario();
  std::size_t n = 0;
  {
    // El número de la primera sustitución de una tabla viva, en este mismo orden.
    CarpetaTemporal ensayo;
    tablas_vivas(ensayo.ruta());
    Preparacion q(ensayo.ruta());
    preparar(q);
    const auto d = diario_de_confirmar(q);
    while (n < d.size() && !(d[n].operacion == fallos::Operacion::sustituir && d[n].ruta.parent_path() == ensayo.ruta()))
      ++n;
  }
  Informe informe;
  fallos::armar(n + 1, fallos::Fallo::entrada_salida);
  EXPECT_EQ(mensaje_de([&] { p.confirmar(kTablas, &informe); }), "");
  fallos::desarmar();
  // El aviso dice el archivo y el motivo, sin el consejo de la frase del fallo: ya no hay
  // nada que hacer.
  EXPECT_NE(informe.texto().find("Aviso: Al sustituir las tablas hubo un fallo con «" + (trabajo / "ASIGT.DBF").string() +
                                 "» (error de entrada y salida); se volvió a intentar y las tablas están completas.\n"),
            std::string::npos)
      << informe.texto();
  for (const char* tabla : {"ASIGT.DBF", "PROFT.DBF", "DIASHORAST2.DBF", "DIASHORAST2.MDX"})
    EXPECT_EQ(leer_archivo(trabajo / tabla), preparadas.at(tabla)) << tabla;
  EXPECT_FALSE(fs::exists(p.carpeta()));
}

#endif

// SOLUC la escribe el programa de horarios: aunque se nombre al confirmar, nunca se sustituye.
TEST(Preparacion, SolucNuncaSeSustituye) {
  CarpetaTemporal trabajo;
  tablas_vivas(trabajo.ruta());
  Preparacion p(trabajo.ruta());
  preparar(p);
  p.confirmar(std::vector<std::string>{"ASIGT", "SOLUC", "PROFT", "soluc", "DIASHORAST2"});
  EXPECT_EQ(leer_archivo(trabajo / "SOLUC.DBF"), "viva SOLUC");
  EXPECT_NE(leer_archivo(trabajo / "ASIGT.DBF"), "viva ASIGT");
}

TEST(Componentes, SeAbrenEnExclusivaConSuNombreYSeCierranSiempre) {
  CarpetaTemporal trabajo;
  Componentes c;
  const std::vector<Componente*> todos = {&c.wwTableNomAsg, &c.wwTableProfesor, &c.wwTableTramos, &c.wwTableAulas,
                                          &c.wwTableGrupos, &c.wwTableAsig,     &c.wwTableSoluc,  &c.wwTableCursos};
  for (Componente* k : todos) tabla_nueva(trabajo.ruta(), k->nombre_tabla(), kAsignomt);

  EXPECT_EQ(mensaje_de([&] { (void)c.wwTableSoluc.tabla(); }), "La tabla SOLUC.DBF no está abierta.");
  try {
    CierreComponentes cierre(c);
    for (Componente* k : todos) k->abrir(trabajo.ruta());
    for (Componente* k : todos) {
      EXPECT_TRUE(k->abierto());
      EXPECT_EQ(k->tabla().nombre(), k->nombre());
      // Abierto en exclusiva: nadie más lo abre.
      EXPECT_NE(mensaje_de([&] { Tabla t = Tabla::abrir(k->tabla().ruta(), Modo::compartido); }), "");
    }
    (void)c.wwTableSoluc.tabla().texto("DIA");
    ADD_FAILURE() << "DIA no está en la tabla";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "wwTableSoluc: No se encuentra el campo 'DIA'");
  }
  for (Componente* k : todos) {
    EXPECT_FALSE(k->abierto());
    EXPECT_EQ(mensaje_de([&] { Tabla t = Tabla::abrir(archivo_tabla(trabajo.ruta(), k->nombre_tabla()), Modo::exclusivo); }),
              "")
        << k->nombre();
  }
  c.cerrar_todos();  // cerrar lo cerrado no hace nada

  // Una tabla que falta se nombra por su archivo y su carpeta, con lo que hay que hacer: SOLUC
  // la escribe el programa de horarios, las demás la exportación.
  fs::remove(trabajo / "CURSOST.DBF");
  fs::remove(trabajo / "SOLUC.DBF");
  const std::string carpeta = " en la carpeta de trabajo «" + trabajo.ruta().string() + "». ";
  EXPECT_EQ(mensaje_de([&] { c.wwTableCursos.abrir(trabajo.ruta()); }),
            "No existe la tabla CURSOST.DBF" + carpeta +
                "Sale de la exportación: exporte primero el archivo de la administración y vuelva a importar.");
  EXPECT_EQ(mensaje_de([&] { c.wwTableSoluc.abrir(trabajo.ruta()); }),
            "No existe la tabla SOLUC.DBF" + carpeta +
                "El programa de horarios la escribe cuando termina el horario: termínelo allí y vuelva a importar.");
  EXPECT_THAT(mensaje_de([&] { c.abrir_todos(trabajo / "QTEMP"); }), StartsWith("No existe la carpeta de trabajo «"));
  {
    Bloqueador otro(trabajo / "AULAT.DBF", false);
    EXPECT_EQ(mensaje_de([&] { c.wwTableAulas.abrir(trabajo.ruta()); }),
              en_uso(trabajo.ruta(), "AULAT.DBF"));
    EXPECT_FALSE(c.wwTableAulas.abierto());
  }
}

// Una tabla en la que no se puede escribir no se puede abrir en exclusiva: el mensaje nombra
// la tabla y la carpeta de trabajo, y dice qué hacer.
TEST(Componentes, UnaTablaDeSoloLecturaDiceQueHacer) {
  CarpetaTemporal trabajo;
  tabla_nueva(trabajo.ruta(), "SOLUC", kAsignomt);
  prueba::SinEscritura solo_lectura(trabajo / "SOLUC.DBF");
  if (!solo_lectura.disponible()) GTEST_SKIP() << "no se puede quitar la escritura de un archivo aquí";
  Componente soluc("wwTableSoluc", "SOLUC");
  const std::string m = mensaje_de([&] { soluc.abrir(trabajo.ruta()); });
  EXPECT_THAT(m, StartsWith("La tabla SOLUC.DBF de la carpeta de trabajo «" + texto_ruta(trabajo.ruta()) +
                            "» no se puede abrir en exclusiva porque no se puede escribir en ella (sin permiso"));
  EXPECT_THAT(m, ::testing::HasSubstr("Dé permiso de escritura en esa carpeta y en sus tablas"));
  EXPECT_FALSE(soluc.abierto());
  // En compartido basta con leerla.
  EXPECT_EQ(mensaje_de([&] { Tabla t = Tabla::abrir(trabajo / "SOLUC.DBF", Modo::compartido); }), "");
}

}  // namespace
}  // namespace tts
