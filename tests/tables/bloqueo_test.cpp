// SPDX-License-Identifier: EUPL-1.2
// Bloqueos entre procesos: otro proceso (Python con fcntl F_OFD_SETLK, como los bloqueos que
// Wine pone por un programa de Windows) frente a nuestras aperturas, en los dos sentidos.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "comun/error.h"
#include "tables/componentes.h"
#include "tables/tabla.h"
#include "tests/apoyo/apoyo.h"
#include "tests/tables/bloqueador.h"

namespace tts {
namespace {

using prueba::Bloqueador;
using prueba::CarpetaTemporal;
using prueba::otro_puede_bloquear;

// Tests how a Tabla's locks interact with locks held by another process or by a second open in the
// same process, checked in both directions for every pair of exclusive and shared modes.
// Bloqueador holds the other side's lock for as long as it lives, and otro_puede_bloquear asks
// whether the other side could take a lock right now. Each case is followed by a check that the
// lock is gone once its holder is destroyed or closed. This helper opens the table and returns the
// Error text, or an empty string if opening succeeds; the table is destroyed straight away, so it
// leaves no lock behind.
std::string error_al_abrir(const std::filesystem::path& ruta, Modo modo) {
  try {
    Tabla t = Tabla::abrir(ruta, modo);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// A single character field is enough for a valid table in the tests that only care about locking.
const std::vector<DefinicionCampo> kCampos = {DefinicionCampo::caracter("PROF", 4)};

TEST(Bloqueo, OtroProcesoFrenteANuestraApertura) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "SOLUC.DBF";
  Tabla::crear(ruta, kCampos);
  // The exact text is built from the temporary folder's path, so it only has to match when our
  // open is refused.
  const std::string en_uso = "La tabla SOLUC.DBF de la carpeta «" + tmp.ruta().string() +
                             "» está en uso por otro programa: cierre el programa que la tiene abierta (el programa "
                             "de horarios, por ejemplo) y vuelva a intentarlo.";
  struct Caso {
    const char* regla;
    bool suyo_exclusivo;
    Modo nuestro;
    bool abre;
  };
  // Only two shared opens can coexist; an exclusive lock on either side refuses the other.
  const Caso casos[] = {
      {"él exclusivo, nosotros exclusivo", true, Modo::exclusivo, false},
      {"él exclusivo, nosotros compartido", true, Modo::compartido, false},
      {"él compartido, nosotros exclusivo", false, Modo::exclusivo, false},
      {"él compartido, nosotros compartido", false, Modo::compartido, true},
  };
  for (const auto& c : casos) {
    {
      // The inner block destroys the Bloqueador before the check below, so that check shows the
      // other lock was released.
      Bloqueador otro(ruta, c.suyo_exclusivo);
      EXPECT_EQ(error_al_abrir(ruta, c.nuestro), c.abre ? "" : en_uso) << c.regla;
    }
    EXPECT_EQ(error_al_abrir(ruta, c.nuestro), "") << c.regla << ": al acabar el otro, se abre";
  }
}

TEST(Bloqueo, NuestraAperturaFrenteAOtroProceso) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "PROFT.DBF";
  Tabla::crear(ruta, kCampos);
  struct Caso {
    const char* regla;
    Modo nuestro;
    bool suyo_exclusivo;
    bool puede;
  };
  const Caso casos[] = {
      {"nosotros exclusivo, él exclusivo", Modo::exclusivo, true, false},
      {"nosotros exclusivo, él compartido", Modo::exclusivo, false, false},
      {"nosotros compartido, él exclusivo", Modo::compartido, true, false},
      {"nosotros compartido, él compartido", Modo::compartido, false, true},
  };
  for (const auto& c : casos) {
    {
      // The block ends the Tabla's lifetime before the exclusive probe below, which fails if any
      // lock of ours remains.
      Tabla t = Tabla::abrir(ruta, c.nuestro);
      EXPECT_EQ(otro_puede_bloquear(ruta, c.suyo_exclusivo), c.puede) << c.regla;
    }
    EXPECT_TRUE(otro_puede_bloquear(ruta, true)) << c.regla << ": el destructor suelta el bloqueo";
  }
}

TEST(Bloqueo, DosAperturasDelMismoProcesoSeExcluyen) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "ASIGT.DBF";
  Tabla::crear(ruta, kCampos);
  Tabla a = Tabla::abrir(ruta, Modo::exclusivo);
  // A second open in the same process is refused too, so the exclusion is not only between
  // processes.
  EXPECT_NE(error_al_abrir(ruta, Modo::compartido), "");
  // Closing explicitly releases the lock while the object still exists.
  a.cerrar();
  EXPECT_TRUE(otro_puede_bloquear(ruta, true));
  EXPECT_EQ(error_al_abrir(ruta, Modo::exclusivo), "");
}

// Tabla::crear da la tabla abierta en exclusiva, con su índice: desde que existen, nadie más
// abre ni el .DBF ni el .MDX, ni para leer, hasta que quien la creó la cierra; y la llena sin
// volver a abrirla.
TEST(Bloqueo, LaTablaCreadaEsDeQuienLaCreaHastaQueLaCierra) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "DIASHORAST2.DBF", indice = tmp / "DIASHORAST2.MDX";
  Tabla t = Tabla::crear(ruta, std::vector<DefinicionCampo>{DefinicionCampo::caracter("DIHO", 4), DefinicionCampo::entero("ORDEN")},
                         std::vector<DefinicionIndice>{{"ORDEN", "ORDEN"}});
  // Both the data file and its index stay locked against any kind of lock from the moment they are
  // created.
  for (const auto& archivo : {ruta, indice}) {
    EXPECT_FALSE(otro_puede_bloquear(archivo, false)) << archivo;
    EXPECT_FALSE(otro_puede_bloquear(archivo, true)) << archivo;
  }
  EXPECT_NE(error_al_abrir(ruta, Modo::compartido), "");
  // Rows are written in the order 30, 10, 20, so reading back 10, 20, 30 in ORDEN order shows the
  // index was kept up while filling.
  for (int orden : {30, 10, 20}) {
    t.anadir();
    t.poner("DIHO", std::to_string(orden));
    t.poner("ORDEN", orden);
    t.grabar();
  }
  t.cerrar();
  for (const auto& archivo : {ruta, indice}) EXPECT_TRUE(otro_puede_bloquear(archivo, true)) << archivo;
  Tabla leida = Tabla::abrir(ruta, Modo::compartido);
  leida.ordenar_por("ORDEN");
  std::vector<std::string> vistas;
  for (; !leida.fin(); leida.siguiente()) vistas.push_back(leida.texto("DIHO"));
  EXPECT_EQ(vistas, (std::vector<std::string>{"10", "20", "30"}));
}

TEST(Bloqueo, UnErrorQueAtraviesaLaTablaSueltaElBloqueo) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "GRUPOST.DBF";
  Tabla::crear(ruta, kCampos);
  try {
    // Reading a missing field throws, and the table's destructor runs during unwinding, which must
    // release the lock.
    Tabla t = Tabla::abrir(ruta, Modo::exclusivo);
    (void)t.texto("NOHAY");
  } catch (const Error&) {
  }
  EXPECT_TRUE(otro_puede_bloquear(ruta, true));
  // Una tabla dañada también suelta el archivo que abrió.
  prueba::escribir_archivo(ruta, "\x03roto");
  // A damaged table is rejected by its error text, and the check after it shows the file it opened
  // was still released.
  EXPECT_NE(error_al_abrir(ruta, Modo::exclusivo).find("dañada"), std::string::npos);
  EXPECT_TRUE(otro_puede_bloquear(ruta, true));
}

}  // namespace
}  // namespace tts
