// El mensaje del final de una ejecución y la vista del parte: "Proceso finalizado" con el
// icono de información, cuántos avisos hay, y el parte entero, los avisos primero, en una
// ventana que se puede agrandar y que de entrada ya se lee.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/interfaz_qt.h"
#include "comun/informe.h"

namespace tts::prueba {
namespace {

Informe parte_con_avisos() {
  Informe i;
  i.informa("ASIGNOMT: 12 filas");
  i.avisa("El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.");
  i.informa("PROFT: 0 filas");
  i.avisa("Tabla AULAT, campo ABREV: 2 códigos acortados");
  return i;
}

QPushButton* boton(QMessageBox& caja, const QString& texto) {
  for (QAbstractButton* b : caja.buttons())
    if (b->text() == texto) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// Hace `paso` en cuanto haya un diálogo modal abierto (el que exec deja esperando).
void cuando_haya_modal(std::function<void(QWidget*)> paso) {
  QTimer::singleShot(0, [paso] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      cuando_haya_modal(paso);
      return;
    }
    paso(modal);
  });
}

TEST(Parte, LosAvisosVanPrimeroConSuPrefijo) {
  EXPECT_EQ(texto_parte(parte_con_avisos()),
            "Aviso: El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.\n"
            "Aviso: Tabla AULAT, campo ABREV: 2 códigos acortados\n"
            "ASIGNOMT: 12 filas\n"
            "PROFT: 0 filas\n");
}

TEST(Parte, LaCajaDiceCuantosAvisosYOfreceElParte) {
  struct Caso {
    const char* nombre;
    Informe informe;
    bool con_informe;
    QString informativo;
    bool ver_parte;
  };
  Informe sin_avisos;
  sin_avisos.informa("ASIGNOMT: 12 filas");
  Informe un_aviso;
  un_aviso.avisa("El archivo no tiene el grupo EMPLEADOS: la tabla PROFT queda vacía.");
  const Caso casos[] = {
      {"dos avisos", parte_con_avisos(), true, QString::fromUtf8("El parte tiene 2 avisos."), true},
      {"un aviso", un_aviso, true, QString::fromUtf8("El parte tiene 1 aviso."), true},
      {"sin avisos", sin_avisos, true, QString(), true},
      {"parte vacío", Informe{}, true, QString(), false},
      {"sin parte", Informe{}, false, QString(), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto caja = caja_mensaje(nullptr, QMessageBox::Information, "Proceso finalizado", c.con_informe ? &c.informe : nullptr);
    EXPECT_EQ(caja->icon(), QMessageBox::Information);
    EXPECT_EQ(caja->windowTitle(), "TransTamsoBrelova");
    EXPECT_EQ(caja->text(), "Proceso finalizado");
    EXPECT_EQ(caja->informativeText(), c.informativo);
    EXPECT_EQ(boton(*caja, "Ver el parte") != nullptr, c.ver_parte);
    EXPECT_NE(boton(*caja, "Aceptar"), nullptr);
  }
}

TEST(Parte, LaVistaSeLeeYSePuedeAgrandar) {
  auto vista = vista_parte(nullptr, parte_con_avisos());
  vista->show();
  QApplication::processEvents();
  EXPECT_GE(vista->width(), 640);
  EXPECT_GE(vista->height(), 360);
  EXPECT_EQ(vista->minimumSize(), QSize(640, 360));
  EXPECT_GT(vista->maximumWidth(), vista->width());  // se puede agrandar
  EXPECT_TRUE(vista->isSizeGripEnabled());
  auto* texto = vista->findChild<QPlainTextEdit*>("TextoParte");
  ASSERT_NE(texto, nullptr);
  EXPECT_TRUE(texto->isReadOnly());
  EXPECT_EQ(texto->toPlainText().toStdString(), texto_parte(parte_con_avisos()));
}

// Como lo vive el usuario: la ejecución acaba, la caja sale con el icono de información, el
// botón abre el parte sin cerrarla, y "Aceptar" la cierra.
TEST(Parte, ElBotonAbreElParteSinCerrarLaCaja) {
  InterfazQt interfaz;
  const Informe informe = parte_con_avisos();
  QString visto;
  QSize tamano;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  bool caja_abierta_tras_el_parte = false;
  cuando_haya_modal([&](QWidget* modal) {
    auto* caja = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(caja, nullptr);
    icono = caja->icon();
    // El botón abre la vista como diálogo modal encima de la caja.
    cuando_haya_modal([&, caja](QWidget* vista) {
      ASSERT_NE(vista, caja);
      visto = vista->findChild<QPlainTextEdit*>("TextoParte")->toPlainText();
      tamano = vista->size();
      static_cast<QDialog*>(vista)->reject();
      QTimer::singleShot(0, [&, caja] {
        caja_abierta_tras_el_parte = caja->isVisible();
        boton(*caja, "Aceptar")->click();
      });
    });
    boton(*caja, "Ver el parte")->click();
  });
  interfaz.mensaje("Proceso finalizado", &informe);
  EXPECT_EQ(icono, QMessageBox::Information);
  EXPECT_EQ(visto.toStdString(), texto_parte(informe));
  EXPECT_GE(tamano.width(), 640);
  EXPECT_GE(tamano.height(), 360);
  EXPECT_TRUE(caja_abierta_tras_el_parte);
}

}  // namespace
}  // namespace tts::prueba
