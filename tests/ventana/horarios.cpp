// SPDX-License-Identifier: EUPL-1.2
// «Ver los horarios» en la ventana de Qt, como lo vive el usuario: importa con su botón, la caja
// del final lleva «Ver los horarios», que escribe la página del resultado en la carpeta de las
// páginas y la abre con la orden del escritorio sin cerrar la caja; junto al resultado no queda
// nada.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <optional>

#include "app/interfaz_qt.h"
#include "comun/texto.h"
#include "tests/apoyo/centro_minimo.h"
#include "tests/ventana/montaje.h"

namespace tts::prueba {
namespace {

namespace fs = std::filesystem;

// La interfaz de Qt con el diálogo del archivo ya contestado.
class InterfazQtConArchivo : public InterfazQt {
 public:
  InterfazQtConArchivo(std::vector<std::string> abridor, fs::path archivo)
      : InterfazQt(std::move(abridor)), archivo_(std::move(archivo)) {}
  std::optional<fs::path> pedir_archivo() override { return archivo_; }

 private:
  fs::path archivo_;
};

TEST(VerLosHorarios, ElBotonDeLaCajaEscribeLaPaginaYLaAbreSinCerrarla) {
  Montaje m;
  poner_entorno("WINEPREFIX", m.carpeta.ruta().c_str());
  fs::create_directories(m.trabajo());
  const fs::path datos = m.carpeta / "datos";
  fs::create_directories(datos);
  const fs::path origen = datos / "centro.xml";
  escribir_archivo(origen, utf8_a_cp1252(kCentroMinimo));
  {
    Ejecuciones exportacion(m.estado, m.interfaz, m.trabajo());
    m.interfaz.respuestas.push_back(origen);
    ASSERT_EQ(exportacion.BExportarClick(), Final::finalizado);
  }
  escribir_soluc(m.trabajo());

  // La orden del escritorio deja apuntado lo que abre.
  const fs::path apunte = m.carpeta / "abierto";
  InterfazQtConArchivo interfaz({"/bin/sh", "-c", "printf %s \"$1\" > \"$0\"", apunte.string()}, origen);
  TMForm ventana(m.estado, interfaz, m.entorno<Entorno>({}, true));
  interfaz.poner_ventana(&ventana);
  ventana.show();
  atender();

  QStringList botones;
  bool abierta_tras_ver = false, abierta = false;
  QString otra_caja;
  cuando_haya_modal([&](QWidget* modal) {
    auto* caja = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(caja, nullptr);
    for (QAbstractButton* b : caja->buttons()) botones << b->text();
    QPushButton* ver = boton(*caja, "Ver los horarios");
    ASSERT_NE(ver, nullptr);
    ver->click();
    abierta = QTest::qWaitFor([&] { return fs::exists(apunte) && !leer_archivo(apunte).empty(); }, 20000);
    abierta_tras_ver = caja->isVisible();
    if (QWidget* encima = QApplication::activeModalWidget(); encima != caja) {  // una caja de error
      if (auto* error = qobject_cast<QMessageBox*>(encima)) otra_caja = error->text();
      encima->close();
    }
    boton(*caja, "Aceptar")->click();
  });
  ventana.findChild<QPushButton*>("BImportar")->click();

  EXPECT_EQ(otra_caja, "");
  EXPECT_EQ(botones, (QStringList{"Aceptar", "Ver el parte", "Ver los horarios"}));
  EXPECT_TRUE(abierta_tras_ver) << "«Ver los horarios» no cierra la caja";
  ASSERT_TRUE(abierta) << "no se abrió nada";
  const fs::path pagina = leer_archivo(apunte);
  EXPECT_EQ(pagina.parent_path().parent_path(), m.temporal());
  EXPECT_EQ(pagina.filename().string().rfind("ResultadoTamsocentro-", 0), 0u) << pagina;
  EXPECT_NE(leer_archivo(pagina).find("García López, Ana"), std::string::npos);
  std::vector<std::string> junto;
  for (const auto& e : fs::directory_iterator(datos)) junto.push_back(e.path().filename().string());
  std::sort(junto.begin(), junto.end());
  EXPECT_EQ(junto, (std::vector<std::string>{"ResultadoTamsocentro.xml", "centro.xml"}));
  poner_entorno("WINEPREFIX", nullptr);
}

}  // namespace
}  // namespace tts::prueba
