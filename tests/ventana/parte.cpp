// SPDX-License-Identifier: EUPL-1.2
// Las cajas de la ventana de Qt y la vista del parte: "Proceso finalizado" con el icono de
// información, cuántos avisos hay y sus botones; "Ver el parte" y las acciones de más no
// cierran la caja; la vista se lee, se desplaza, se puede agrandar y cabe en la pantalla (la
// batería pasa también con QT_SCALE_FACTOR=1.5). Y abrir archivos con la orden del
// escritorio: lo que pasa cuando no arranca, falla o abre.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/formulario/ayuda.h"
#include "app/interfaz_qt.h"
#include "comun/informe.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/partes.h"
#include "tests/ventana/montaje.h"

namespace tts::prueba {
namespace {

TEST(Parte, LaCajaMuestraSuDescripcion) {
  const Informe informe = parte_con_avisos();
  const std::vector<AccionMensaje> acciones{{"Ver los horarios", [] {}}};
  auto caja = caja_mensaje(nullptr, describir_caja(false, "Proceso finalizado", &informe, acciones), &informe, acciones);
  EXPECT_EQ(caja->icon(), QMessageBox::Information);
  EXPECT_EQ(caja->windowTitle(), "TransTamsoBrelova");
  EXPECT_EQ(caja->text(), "Proceso finalizado");
  EXPECT_EQ(caja->informativeText(), "El parte tiene 2 avisos.");
  ASSERT_EQ(caja->buttons().size(), 3);
  for (const char* texto : {"Aceptar", "Ver el parte", "Ver los horarios"})
    EXPECT_NE(boton(*caja, QString::fromUtf8(texto)), nullptr) << texto;
  EXPECT_EQ(caja->defaultButton(), boton(*caja, "Aceptar"));
  EXPECT_EQ(caja->escapeButton(), boton(*caja, "Aceptar")) << "Escape la cierra";

  struct Caso {
    bool es_error;
    const char* texto;
    QMessageBox::Icon icono;
  };
  for (const Caso& c : {Caso{false, "No existe archivo", QMessageBox::Warning},
                        Caso{true, "No se puede leer", QMessageBox::Critical}}) {
    auto otra = caja_mensaje(nullptr, describir_caja(c.es_error, c.texto, nullptr), nullptr, {});
    EXPECT_EQ(otra->icon(), c.icono) << c.texto;
    EXPECT_EQ(otra->informativeText(), "") << c.texto;
    ASSERT_EQ(otra->buttons().size(), 1) << c.texto;
    EXPECT_EQ(otra->buttons().front()->text(), "Aceptar");
  }
}

TEST(Parte, LaVistaSeLeeSeDesplazaYCabeEnLaPantalla) {
  for (const Informe& informe : {parte_con_avisos(), parte_largo()}) {
    auto vista = vista_parte(nullptr, informe);
    vista->show();
    QApplication::processEvents();
    const QRect area = vista->screen()->availableGeometry();
    SCOPED_TRACE(QString("área %1×%2").arg(area.width()).arg(area.height()).toStdString());
    EXPECT_EQ(vista->windowTitle(), "TransTamsoBrelova: parte de la ejecución");
    const QRect marco = vista->frameGeometry();
    EXPECT_TRUE(area.contains(marco)) << marco.x() << "," << marco.y() << " " << marco.width() << "×" << marco.height();
    // El mínimo: 640 × 360 de área de cliente, o lo que deje el área entera si es menor.
    const int ancho_marco = marco.width() - vista->width(), alto_marco = marco.height() - vista->height();
    EXPECT_EQ(vista->minimumSize(),
              QSize(std::min(640, area.width() - ancho_marco), std::min(360, area.height() - alto_marco)));
    EXPECT_GE(vista->width(), vista->minimumWidth());
    EXPECT_GE(vista->height(), vista->minimumHeight());
    EXPECT_GT(vista->maximumWidth(), vista->width());  // se puede agrandar
    EXPECT_TRUE(vista->isSizeGripEnabled());
    auto* texto = vista->findChild<QPlainTextEdit*>("TextoParte");
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->isReadOnly());
    EXPECT_EQ(texto->toPlainText().toStdString(), texto_parte(informe));
    EXPECT_EQ(texto->verticalScrollBar()->isVisible(), informe.notas().size() > 100)
        << "la barra de desplazamiento, sólo cuando el parte no cabe";
  }
}

// Como lo vive el usuario: la ejecución acaba, la caja sale con el icono de información, "Ver
// el parte" abre el parte y "Ver los horarios" hace lo suyo, sin cerrarla, y "Aceptar" la
// cierra.
TEST(Parte, LosBotonesDeMasNoCierranLaCaja) {
  InterfazQt interfaz;
  const Informe informe = parte_con_avisos();
  int horarios = 0;
  const std::vector<AccionMensaje> acciones{{"Ver los horarios", [&] { ++horarios; }}};
  QString visto;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  bool abierta_tras_el_parte = false, abierta_tras_la_accion = false;
  cuando_haya_modal([&](QWidget* modal) {
    auto* caja = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(caja, nullptr);
    icono = caja->icon();
    // El botón abre la vista como diálogo modal encima de la caja.
    cuando_haya_modal(
        [&, caja](QWidget* vista) {
          visto = vista->findChild<QPlainTextEdit*>("TextoParte")->toPlainText();
          static_cast<QDialog*>(vista)->reject();
          QTimer::singleShot(0, [&, caja] {
            abierta_tras_el_parte = caja->isVisible();
            boton(*caja, "Ver los horarios")->click();
            abierta_tras_la_accion = caja->isVisible();
            boton(*caja, "Aceptar")->click();
          });
        },
        caja);
    boton(*caja, "Ver el parte")->click();
  });
  interfaz.mensaje_final("Proceso finalizado", informe, acciones);
  EXPECT_EQ(icono, QMessageBox::Information);
  EXPECT_EQ(visto.toStdString(), texto_parte(informe));
  EXPECT_TRUE(abierta_tras_el_parte);
  EXPECT_TRUE(abierta_tras_la_accion);
  EXPECT_EQ(horarios, 1);
}

// La orden que abre archivos, cambiada por otras: una que no existe, una que falla, una que
// muere por una señal, y una que abre (apunta lo que recibe y acaba bien). Sólo las tres
// primeras avisan, una vez, cuando se sabe.
TEST(Parte, AbrirDiceCuandoLaOrdenNoAbre) {
  CarpetaTemporal carpeta;
  const auto pagina = carpeta / "página de ayuda.html";
  escribir_archivo(pagina, "<html></html>");
  const auto apunte = carpeta / "abierto";
  struct Caso {
    const char* nombre;
    std::vector<std::string> orden;
    bool avisa;
  };
  const Caso casos[] = {
      {"no existe", {(carpeta / "no-existe" / "xdg-open").string()}, true},
      {"acaba con error", {"/bin/sh", "-c", "exit 3", "sh"}, true},
      {"muere", {"/bin/sh", "-c", "kill -9 $$", "sh"}, true},
      {"abre", {"/bin/sh", "-c", "printf %s \"$1\" > \"$0\"", apunte.string()}, false},
      {"ninguna orden", {}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    InterfazQt interfaz(c.orden);
    int avisos = 0;
    bool acabado = false;
    interfaz.abrir(pagina, [&] { ++avisos; });
    // El aviso llega cuando acaba la orden; la que abre deja su apunte.
    if (c.avisa) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return avisos > 0; }, 20000));
    } else {
      acabado = QTest::qWaitFor([&] { return std::filesystem::exists(apunte) && !leer_archivo(apunte).empty(); }, 20000);
      EXPECT_TRUE(acabado);
      EXPECT_EQ(leer_archivo(apunte), pagina.string());
    }
    QTest::qWait(50);  // por si llegara un segundo aviso
    EXPECT_EQ(avisos, c.avisa ? 1 : 0);
  }
}

// F1 sin nada que abra la ayuda: la caja de error de la ventana lo dice y nombra la página.
TEST(Parte, LaAyudaSinNavegadorLoDiceEnSuCaja) {
  CarpetaTemporal carpeta;
  poner_entorno("WINEPREFIX", carpeta.ruta().c_str());  // sin \TAMDIR\BRELOVA.HLP
  const auto pagina = carpeta / "TransTamsoBrelova-ayuda.html";
  escribir_archivo(pagina, "<html></html>");
  InterfazQt interfaz({"/bin/sh", "-c", "exit 3", "sh"});
  QString texto;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  bool vista = false;
  cuando_haya_modal([&](QWidget* modal) {
    auto* caja = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(caja, nullptr);
    texto = caja->text();
    icono = caja->icon();
    boton(*caja, "Aceptar")->click();
    vista = true;
  });
  pedir_ayuda(interfaz, {pagina});
  EXPECT_TRUE(QTest::qWaitFor([&] { return vista; }, 20000));
  EXPECT_EQ(icono, QMessageBox::Critical);
  EXPECT_EQ(texto.toStdString(), "No se ha podido abrir la página de ayuda «" + pagina.string() +
                                     "»: ningún navegador de este equipo la ha abierto (quizá no hay ninguno "
                                     "instalado). Ábrala con el navegador que tenga, o instale uno.");
  poner_entorno("WINEPREFIX", nullptr);
}

}  // namespace
}  // namespace tts::prueba
