// SPDX-License-Identifier: EUPL-1.2
// Las rutas de Windows bajo Wine, sólo en POSIX: "C:\\QTEMP" es la carpeta que Wine le hace
// corresponder en el prefijo, buscada sin distinguir mayúsculas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "comun/rutas.h"
#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::escribir_archivo;

// Fija una variable de entorno mientras vive y la devuelve como estaba.
class Entorno {
 public:
  Entorno(const char* nombre, const char* valor) : nombre_(nombre) {
    if (const char* v = std::getenv(nombre)) antes_ = v;
    if (valor != nullptr) setenv(nombre, valor, 1);
    else unsetenv(nombre);
  }
  ~Entorno() {
    if (antes_) setenv(nombre_, antes_->c_str(), 1);
    else unsetenv(nombre_);
  }
  Entorno(const Entorno&) = delete;
  Entorno& operator=(const Entorno&) = delete;

 private:
  const char* nombre_;
  std::optional<std::string> antes_;
};

TEST(Carpeta, RutasDeWindowsBajoWine) {
  CarpetaTemporal prefijo;
  fs::create_directories(prefijo / "drive_c/QTemp/Sub");
  escribir_archivo(prefijo / "drive_c/QTemp/asignomt.dbf", "");
  const fs::path c = prefijo / "drive_c";
  struct Caso {
    const char* ruta;
    fs::path esperada;
  };
  const Caso casos[] = {
      {"C:\\QTEMP", c / "QTemp"},
      {"c:\\qtemp\\SUB\\X.DBF", c / "QTemp/Sub/X.DBF"},
      {"C:\\QTEMP\\ASIGNOMT.DBF", c / "QTemp/asignomt.dbf"},
      {"\\QTEMP", c / "QTemp"},                              // desde la raíz de la unidad actual
      {"C:\\NUEVA\\Otra", c / "NUEVA/Otra"},                 // lo que no existe queda como se dio
      {"C:\\QTEMP\\\\sub\\", c / "QTemp/Sub"},               // separadores repetidos y final
      {"C:/QTemp/Sub", c / "QTemp/Sub"},
      {"C:\\", c},
  };
  {
    Entorno wine("WINEPREFIX", prefijo.ruta().c_str());
    for (const auto& k : casos) EXPECT_EQ(resolver_ruta_windows(k.ruta), k.esperada) << k.ruta;
  }
  {
    Entorno wine("WINEPREFIX", nullptr);
    Entorno casa("HOME", "/casa/alguien");
    EXPECT_EQ(resolver_ruta_windows(kCarpetaTrabajo), fs::path("/casa/alguien/.wine/drive_c/QTEMP"));
  }
}

}  // namespace
}  // namespace tts
