// Los controles de la ventana comparados con su descripción (app/formulario/mform.h): textos,
// sitios, fuentes, glifos, colores de los degradados, orden de tabulación, el acelerador de
// "&Salir" y a qué acción lleva cada botón.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/draw3d.h"
#include "app/formulario/mform.h"
#include "tests/ventana/montaje.h"

namespace tts::prueba {
namespace {

template <typename T>
T* control(QWidget& ventana, std::string_view nombre) {
  auto* c = ventana.findChild<T*>(QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size())));
  if (c == nullptr) ADD_FAILURE() << "falta el control " << nombre;
  return c;
}

QString qtexto(std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); }

QRect qrect(const Rectangulo& r) { return {r.x, r.y, r.ancho, r.alto}; }

QColor qcolor(const Color& c) { return QColor(c.r, c.g, c.b); }

bool cerca(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

TEST(Controles, LaVentanaTieneSuTituloSuTamanoFijoYSuBorde) {
  Montaje m;
  m.crear({}, false);
  TMForm& v = *m.ventana;
  EXPECT_EQ(v.windowTitle(), qtexto(kVentana.titulo));
  EXPECT_EQ(v.objectName(), qtexto(kVentana.nombre));
  EXPECT_EQ(v.size(), QSize(kVentana.ancho, kVentana.alto));
  EXPECT_EQ(v.minimumSize(), v.maximumSize());  // no se puede cambiar de tamaño
  EXPECT_FALSE(v.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(v.font().pixelSize(), kVentana.fuente.pixeles);
  EXPECT_EQ(v.font().bold(), kVentana.fuente.negrita);
  EXPECT_EQ(v.property("contextoAyuda").toInt(), kVentana.contexto);
}

TEST(Controles, TextosSitiosPadresFuentesYGlifos) {
  Montaje m;
  m.crear({}, false);
  for (const Control& c : kControles) {
    SCOPED_TRACE(std::string(c.nombre));
    QWidget* w = control<QWidget>(*m.ventana, c.nombre);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), qtexto(c.padre));
    if (c.ajuste == Ajuste::tamano) {
      EXPECT_EQ(w->pos(), qrect(c.sitio).topLeft()) << "se ajusta a su texto desde su esquina";
    } else {
      EXPECT_EQ(w->geometry(), qrect(c.sitio));
    }
    if (c.contexto != 0) {
      EXPECT_EQ(w->property("contextoAyuda").toInt(), c.contexto);
    }
    switch (c.clase) {
      case Clase::panel:
        EXPECT_NE(qobject_cast<Draw3D*>(w), nullptr);
        break;
      case Clase::boton: {
        auto* b = qobject_cast<QPushButton*>(w);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), qtexto(c.texto));
        ASSERT_EQ(!b->icon().isNull(), c.glifo != nullptr);
        if (c.glifo == nullptr) break;
        // El glifo es el dibujo de la descripción, píxel a píxel.
        const QImage imagen = b->icon().pixmap(Glifo::kLado, Glifo::kLado).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(imagen.size(), QSize(Glifo::kLado, Glifo::kLado));
        int distintos = 0;
        for (int y = 0; y < Glifo::kLado; ++y) {
          for (int x = 0; x < Glifo::kLado; ++x) {
            const auto esperado = c.glifo->pixel(x, y);
            const QColor visto = imagen.pixelColor(x, y);
            if (esperado ? !(visto.alpha() == 255 && cerca(visto, qcolor(*esperado))) : visto.alpha() != 0) ++distintos;
          }
        }
        EXPECT_EQ(distintos, 0) << "píxeles del glifo distintos del dibujo";
        break;
      }
      case Clase::etiqueta: {
        auto* e = qobject_cast<QLabel*>(w);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), qtexto(c.texto));
        EXPECT_EQ(e->wordWrap(), c.ajuste == Ajuste::palabras);
        EXPECT_EQ(e->font().pixelSize(), c.fuente.pixeles);
        EXPECT_EQ(e->font().bold(), c.fuente.negrita);
        if (c.color.origen != Color::Origen::rgb) break;
        // En su color tal como se pinta, no sólo en su paleta, y sin nada oscuro.
        QImage pintada(e->size(), QImage::Format_RGB32);
        pintada.fill(Qt::white);
        e->render(&pintada);
        int del_color = 0, oscuros = 0;
        for (int y = 0; y < pintada.height(); ++y) {
          for (int x = 0; x < pintada.width(); ++x) {
            const QColor p = pintada.pixelColor(x, y);
            if (std::abs(p.red() - c.color.r) < 60 && std::abs(p.green() - c.color.g) < 60 &&
                std::abs(p.blue() - c.color.b) < 60) {
              ++del_color;
            }
            if (p.red() < 100 && p.green() < 100 && p.blue() < 100) ++oscuros;
          }
        }
        EXPECT_GT(del_color, 20);
        EXPECT_EQ(oscuros, 0);
        break;
      }
    }
  }
}

TEST(Controles, LosPanelesPintanSuDegradadoDeArribaAbajo) {
  Montaje m;
  m.crear({}, false);
  for (const Control& c : kControles) {
    if (c.clase != Clase::panel) continue;
    SCOPED_TRACE(std::string(c.nombre));
    auto* p = control<Draw3D>(*m.ventana, c.nombre);
    ASSERT_NE(p, nullptr);
    const QImage& imagen = p->imagen();
    ASSERT_EQ(imagen.size(), p->size());
    const int x = 2, h = imagen.height();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, 0), qcolor(c.degradado.inicio))) << imagen.pixelColor(x, 0).name().toStdString();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, (h - 1) / 2), qcolor(c.degradado.medio)))
        << imagen.pixelColor(x, (h - 1) / 2).name().toStdString();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, h - 1), qcolor(c.degradado.fin))) << imagen.pixelColor(x, h - 1).name().toStdString();
  }
  // Lo que se ve en pantalla es esa imagen: el primer punto de la fila de arriba es del panel
  // de exportación; el de la última fila, de la franja de abajo, que tapa a los de arriba.
  const Control& exportacion = *control_mform("Draw3D2");
  const Control& franja = *control_mform("Draw3D1");
  m.mostrar();
  const QImage vista = m.ventana->grab().toImage();
  EXPECT_TRUE(cerca(vista.pixelColor(exportacion.sitio.x + 2, 0), qcolor(exportacion.degradado.inicio)));
  EXPECT_TRUE(cerca(vista.pixelColor(3, kVentana.alto - 2), qcolor(franja.degradado.fin)));
  EXPECT_TRUE(cerca(vista.pixelColor(3, franja.sitio.y), qcolor(franja.degradado.inicio)));
}

TEST(Controles, OrdenDeTabulacion) {
  Montaje m;
  m.crear({}, false);
  std::vector<std::string> orden, esperado;
  for (const Control& c : kControles) {
    if (c.clase == Clase::boton) esperado.emplace_back(c.nombre);
  }
  QWidget* w = m.ventana.get();
  for (int i = 0; i < 50; ++i) {
    w = w->nextInFocusChain();
    if (w == m.ventana.get()) break;
    if (w->focusPolicy() & Qt::TabFocus) orden.push_back(w->objectName().toStdString());
  }
  EXPECT_EQ(orden, esperado);
}

TEST(Controles, AltSCierraLaVentanaSinEscribirNada) {
  Montaje m;
  m.crear({}, false);
  m.mostrar();
  m.ventana->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m.ventana.get()));
  QTest::keyClick(m.ventana.get(), Qt::Key_S, Qt::AltModifier);
  // El acelerador pulsa el botón con su animación, que acaba un momento después.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m.ventana->isVisible(); }, 10000));
  EXPECT_FALSE(std::filesystem::exists(m.bandera()));
  EXPECT_EQ(m.terminaciones, 0);  // el proceso lo acaba Qt al cerrarse la última ventana
}

TEST(Controles, LosBotonesLlevanASusEjecuciones) {
  Montaje m;
  m.crear({}, false);
  m.mostrar();
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BImportar"), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BExportar"), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BExportar"), Qt::LeftButton);
  EXPECT_EQ(m.ejecutadas, (std::vector<std::string>{"importar", "exportar", "exportar"}));
  EXPECT_TRUE(m.ventana->isVisible());
}

TEST(Controles, LaAyuda) {
  Montaje m;
  m.crear({}, false);
  m.mostrar();
  auto* boton_ayuda = control<QPushButton>(*m.ventana, "Button1");

  // Sin archivo: sólo la queja, que nombra dónde se buscó.
  QTest::mouseClick(boton_ayuda, Qt::LeftButton);
  ASSERT_EQ(m.interfaz.errores.size(), 1u);
  EXPECT_NE(m.interfaz.errores[0].find((m.carpeta / "drive_c").string()), std::string::npos) << m.interfaz.errores[0];
  EXPECT_NE(m.interfaz.errores[0].find("BRELOVA.HLP"), std::string::npos) << m.interfaz.errores[0];
  EXPECT_TRUE(m.ayudas.empty());

  // Con el archivo (con otras mayúsculas, como lo deja Windows): el índice con el botón, el
  // contexto 3 con F1.
  std::filesystem::create_directories(m.carpeta / "drive_c" / "TamDir");
  escribir_archivo(m.carpeta / "drive_c" / "TamDir" / "Brelova.hlp", "?_");
  QTest::mouseClick(boton_ayuda, Qt::LeftButton);
  m.ventana->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m.ventana.get()));
  QTest::keyClick(m.ventana.get(), Qt::Key_F1);
  ASSERT_EQ(m.ayudas.size(), 2u);
  EXPECT_EQ(m.ayudas[0].archivo, m.carpeta / "drive_c" / "TamDir" / "Brelova.hlp");
  EXPECT_EQ(m.ayudas[0].contexto, 0);
  EXPECT_EQ(m.ayudas[1].contexto, 3);
  EXPECT_EQ(m.interfaz.errores.size(), 1u);
}

}  // namespace
}  // namespace tts::prueba
