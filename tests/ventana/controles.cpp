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
  const auto hlp = m.carpeta / "drive_c" / "TamDir" / "Brelova.hlp";  // con otras mayúsculas, como lo deja Windows
  const auto junto = m.programa() / "TransTamsoBrelova-ayuda.html";
  const auto instalada = m.carpeta / "share" / "transtamsobrelova" / "TransTamsoBrelova-ayuda.html";
  // Pide la ayuda con el botón y con F1, y devuelve lo que llegó al escritorio.
  auto pedir = [&] {
    m.ayudas.clear();
    QTest::mouseClick(boton_ayuda, Qt::LeftButton);
    m.ventana->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m.ventana.get()));
    QTest::keyClick(m.ventana.get(), Qt::Key_F1);
    return m.ayudas;
  };

  // Sin archivo de ayuda ni página propia: la queja, que nombra los dos sitios, y nada más.
  EXPECT_TRUE(pedir().empty());
  ASSERT_EQ(m.interfaz.errores.size(), 2u);
  for (const auto& error : m.interfaz.errores) {
    EXPECT_NE(error.find((m.carpeta / "drive_c").string()), std::string::npos) << error;
    EXPECT_NE(error.find("BRELOVA.HLP"), std::string::npos) << error;
    EXPECT_NE(error.find(junto.string()), std::string::npos) << error;
  }
  m.interfaz.errores.clear();

  struct Caso {
    const char* nombre;
    std::vector<std::filesystem::path> crear;
    std::filesystem::path abierto;
    int contexto_f1;  // el del botón es siempre 0, el índice
    bool propia;
  };
  const Caso casos[] = {
      {"la página instalada en share", {instalada}, instalada, 0, true},
      {"la página junto al ejecutable va antes", {junto}, junto, 0, true},
      {"el archivo de ayuda va antes que la página", {hlp}, hlp, 3, false},
  };
  // Cada caso añade sus archivos a los del anterior.
  for (const auto& c : casos) {
    for (const auto& archivo : c.crear) {
      std::filesystem::create_directories(archivo.parent_path());
      escribir_archivo(archivo, "?_");
    }
    const auto ayudas = pedir();
    ASSERT_EQ(ayudas.size(), 2u) << c.nombre;
    for (const auto& a : ayudas) {
      EXPECT_EQ(a.archivo, c.abierto) << c.nombre;
      EXPECT_EQ(a.propia, c.propia) << c.nombre;
    }
    EXPECT_EQ(ayudas[0].contexto, 0) << c.nombre;
    EXPECT_EQ(ayudas[1].contexto, c.contexto_f1) << c.nombre;
  }
  EXPECT_TRUE(m.interfaz.errores.empty());
}

}  // namespace
}  // namespace tts::prueba
