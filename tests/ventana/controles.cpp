// SPDX-License-Identifier: EUPL-1.2
// Los controles de la ventana comparados con la ventana esperada (tests/apoyo/
// ventana_esperada.h, con sus números escritos allí): textos, sitios, letras, glifos, colores
// de los degradados, orden de tabulación, el acelerador de "&Salir", a qué acción lleva cada
// botón y la ayuda.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/draw3d.h"
#include "app/formulario/mform.h"
#include "tests/apoyo/ventana_esperada.h"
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

QColor qcolor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

bool cerca(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

const ControlEsperado& esperado(std::string_view nombre) {
  for (const auto& c : kControlesEsperados)
    if (c.nombre == nombre) return c;
  throw std::logic_error("control desconocido");
}

TEST(Controles, LaVentanaTieneSuTituloSuTamanoFijoYSuBorde) {
  Montaje m;
  m.crear({});
  TMForm& v = *m.ventana;
  EXPECT_EQ(v.windowTitle(), qtexto(kTituloEsperado));
  EXPECT_EQ(v.objectName(), "MForm");
  EXPECT_EQ(v.size(), QSize(kAnchoEsperado, kAltoEsperado));
  EXPECT_EQ(v.minimumSize(), v.maximumSize());  // no se puede cambiar de tamaño
  EXPECT_FALSE(v.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(v.font().pixelSize(), kPixelesVentana);
  EXPECT_FALSE(v.font().bold());
  EXPECT_EQ(v.property("contextoAyuda").toInt(), kContextoEsperado);
}

TEST(Controles, TextosSitiosPadresLetrasYGlifos) {
  Montaje m;
  m.crear({});
  for (const ControlEsperado& c : kControlesEsperados) {
    SCOPED_TRACE(std::string(c.nombre));
    QWidget* w = control<QWidget>(*m.ventana, c.nombre);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), qtexto(c.padre));
    if (c.ajusta_tamano) {
      EXPECT_EQ(w->pos(), QPoint(c.x, c.y)) << "se ajusta a su texto desde su esquina";
    } else {
      EXPECT_EQ(w->geometry(), QRect(c.x, c.y, c.ancho, c.alto));
    }
    if (auto* p = qobject_cast<Draw3D*>(w)) {
      EXPECT_TRUE(c.familia.empty()) << "no es un panel";
      EXPECT_EQ(p->property("contextoAyuda").toInt(), kContextoEsperado);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text(), qtexto(c.texto));
      EXPECT_EQ(b->property("contextoAyuda").toInt(), kContextoEsperado);
      const Control& descrito = *control_mform(c.nombre);
      ASSERT_EQ(!b->icon().isNull(), descrito.glifo != nullptr);
      if (descrito.glifo == nullptr) continue;
      // El glifo es el dibujo de la descripción, píxel a píxel.
      const QImage imagen = b->icon().pixmap(Glifo::kLado, Glifo::kLado).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(imagen.size(), QSize(Glifo::kLado, Glifo::kLado));
      int distintos = 0;
      for (int y = 0; y < Glifo::kLado; ++y) {
        for (int x = 0; x < Glifo::kLado; ++x) {
          const auto dibujo = descrito.glifo->pixel(x, y);
          const QColor visto = imagen.pixelColor(x, y);
          if (dibujo ? !(visto.alpha() == 255 && cerca(visto, QColor(dibujo->r, dibujo->g, dibujo->b)))
                     : visto.alpha() != 0) {
            ++distintos;
          }
        }
      }
      EXPECT_EQ(distintos, 0) << "píxeles del glifo distintos del dibujo";
    } else if (auto* e = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(e->text(), qtexto(c.texto));
      EXPECT_EQ(e->wordWrap(), c.ajusta_palabras);
      EXPECT_EQ(e->font().pixelSize(), c.pixeles);
      EXPECT_EQ(e->font().bold(), c.negrita);
      if (c.nombre != "Label1") continue;
      // En rojo tal como se pinta, no sólo en su paleta, y sin nada oscuro.
      QImage pintada(e->size(), QImage::Format_RGB32);
      pintada.fill(Qt::white);
      e->render(&pintada);
      int del_color = 0, oscuros = 0;
      for (int y = 0; y < pintada.height(); ++y) {
        for (int x = 0; x < pintada.width(); ++x) {
          const QColor p = pintada.pixelColor(x, y);
          if (std::abs(p.red() - kRojoVersion.r) < 60 && std::abs(p.green() - kRojoVersion.g) < 60 &&
              std::abs(p.blue() - kRojoVersion.b) < 60) {
            ++del_color;
          }
          if (p.red() < 100 && p.green() < 100 && p.blue() < 100) ++oscuros;
        }
      }
      EXPECT_GT(del_color, 20);
      EXPECT_EQ(oscuros, 0);
    } else {
      ADD_FAILURE() << "clase inesperada";
    }
  }
}

TEST(Controles, LosPanelesPintanSuDegradadoDeArribaAbajo) {
  Montaje m;
  m.crear({});
  for (const ControlEsperado& c : kControlesEsperados) {
    if (!c.familia.empty()) continue;
    SCOPED_TRACE(std::string(c.nombre));
    auto* p = control<Draw3D>(*m.ventana, c.nombre);
    ASSERT_NE(p, nullptr);
    const QImage& imagen = p->imagen();
    ASSERT_EQ(imagen.size(), p->size());
    const int x = 2, h = imagen.height();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, 0), qcolor(c.inicio))) << imagen.pixelColor(x, 0).name().toStdString();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, (h - 1) / 2), qcolor(c.medio)))
        << imagen.pixelColor(x, (h - 1) / 2).name().toStdString();
    EXPECT_TRUE(cerca(imagen.pixelColor(x, h - 1), qcolor(c.fin))) << imagen.pixelColor(x, h - 1).name().toStdString();
  }
  // Lo que se ve en pantalla es esa imagen: el primer punto de la fila de arriba es del panel
  // de exportación; el de la última fila, de la franja de abajo, que tapa a los de arriba.
  const ControlEsperado& exportacion = esperado("Draw3D2");
  const ControlEsperado& franja = esperado("Draw3D1");
  m.mostrar();
  const QImage vista = m.ventana->grab().toImage();
  EXPECT_TRUE(cerca(vista.pixelColor(exportacion.x + 2, 0), qcolor(exportacion.inicio)));
  EXPECT_TRUE(cerca(vista.pixelColor(3, kAltoEsperado - 2), qcolor(franja.fin)));
  EXPECT_TRUE(cerca(vista.pixelColor(3, franja.y), qcolor(franja.inicio)));
}

TEST(Controles, OrdenDeTabulacion) {
  Montaje m;
  m.crear({});
  std::vector<std::string_view> orden;
  QWidget* w = m.ventana.get();
  for (int i = 0; i < 50; ++i) {
    w = w->nextInFocusChain();
    if (w == m.ventana.get()) break;
    if (w->focusPolicy() & Qt::TabFocus) {
      for (const auto& c : kControlesEsperados)
        if (w->objectName() == qtexto(c.nombre)) orden.push_back(c.nombre);
    }
  }
  EXPECT_EQ(orden, std::vector<std::string_view>(kTabulacionEsperada.begin(), kTabulacionEsperada.end()));
}

TEST(Controles, AltSCierraLaVentanaSinEscribirNada) {
  Montaje m;
  m.crear({});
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
  m.crear({});
  m.mostrar();
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BImportar"), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BExportar"), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(*m.ventana, "BExportar"), Qt::LeftButton);
  EXPECT_EQ(m.ejecutadas, (std::vector<std::string>{"importar", "exportar", "exportar"}));
  EXPECT_TRUE(m.ventana->isVisible());
}

// La ayuda, con el botón y con F1: qué se abre según lo que exista y lo que el escritorio
// sepa abrir, y la queja, que nombra los archivos, cuando no hay nada o nada se abre.
TEST(Controles, LaAyuda) {
  Montaje m;
  m.crear({});
  m.mostrar();
  auto* boton_ayuda = control<QPushButton>(*m.ventana, "Button1");
  const auto hlp = m.carpeta / "drive_c" / "TamDir" / "Brelova.hlp";  // con otras mayúsculas, como lo deja Windows
  const auto junto = m.programa() / "TransTamsoBrelova-ayuda.html";
  const auto instalada = m.carpeta / "share" / "transtamsobrelova" / "TransTamsoBrelova-ayuda.html";
  // Pide la ayuda con el botón y con F1; devuelve lo que se intentó abrir cada vez.
  auto pedir = [&] {
    std::vector<std::vector<std::filesystem::path>> intentos;
    m.interfaz.abiertos.clear();
    QTest::mouseClick(boton_ayuda, Qt::LeftButton);
    intentos.push_back(m.interfaz.abiertos);
    m.interfaz.abiertos.clear();
    m.ventana->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m.ventana.get()));
    QTest::keyClick(m.ventana.get(), Qt::Key_F1);
    intentos.push_back(m.interfaz.abiertos);
    return intentos;
  };
  auto crear = [](const std::filesystem::path& archivo) {
    std::filesystem::create_directories(archivo.parent_path());
    escribir_archivo(archivo, "?_");
  };

  // Sin archivo de ayuda ni página propia: la queja, que nombra los dos sitios, y nada más.
  for (const auto& intento : pedir()) EXPECT_TRUE(intento.empty());
  ASSERT_EQ(m.interfaz.errores.size(), 2u);
  for (const auto& error : m.interfaz.errores) {
    EXPECT_NE(error.find((m.carpeta / "drive_c").string()), std::string::npos) << error;
    EXPECT_NE(error.find("BRELOVA.HLP"), std::string::npos) << error;
    EXPECT_NE(error.find(junto.string()), std::string::npos) << error;
  }
  m.interfaz.errores.clear();

  using Rutas = std::vector<std::filesystem::path>;
  struct Caso {
    const char* nombre;
    Rutas crear;      // se añaden a los archivos del caso anterior
    Rutas no_se_abren;
    Rutas intentados;
    std::string queja;  // el principio de la queja, o nada
  };
  const Caso casos[] = {
      {"la página instalada en share", {instalada}, {}, {instalada}, ""},
      {"la página junto al ejecutable va antes", {junto}, {}, {junto}, ""},
      {"sin navegador, la página", {}, {junto}, {junto},
       "No se ha podido abrir la página de ayuda «" + junto.string() +
           "»: ningún navegador de este equipo la ha abierto (quizá no hay ninguno instalado). Ábrala con el "
           "navegador que tenga, o instale uno."},
      {"el archivo de ayuda va antes que la página", {hlp}, {}, {hlp}, ""},
      {"si nada abre el archivo de ayuda, la página", {}, {hlp}, {hlp, junto}, ""},
      {"si nada abre ninguno de los dos, los nombra", {}, {hlp, junto}, {hlp, junto},
       "No se ha podido abrir la ayuda: ningún programa de este equipo ha abierto el archivo de ayuda «" +
           hlp.string() + "» ni la página de ayuda «" + junto.string() +
           "» (quizá no hay ningún navegador instalado). Abra la página con el navegador que tenga, o instale uno."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const auto& archivo : c.crear) crear(archivo);
    m.interfaz.no_se_abren = {c.no_se_abren.begin(), c.no_se_abren.end()};
    for (const auto& intento : pedir()) EXPECT_EQ(intento, c.intentados);
    if (c.queja.empty()) {
      EXPECT_TRUE(m.interfaz.errores.empty()) << m.interfaz.errores.front();
    } else {
      ASSERT_EQ(m.interfaz.errores.size(), 2u);
      for (const auto& error : m.interfaz.errores) EXPECT_EQ(error.substr(0, c.queja.size()), c.queja);
    }
    m.interfaz.errores.clear();
  }
}

}  // namespace
}  // namespace tts::prueba
