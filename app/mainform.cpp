// SPDX-License-Identifier: EUPL-1.2
#include "app/mainform.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "app/anfitrion.h"
#include "app/formulario/argumentos.h"
#include "app/formulario/ciclo.h"
#include "app/formulario/mform.h"
#include "app/draw3d.h"

namespace tts {

namespace {

const char* const kPropiedadContexto = "contextoAyuda";

QString qtexto(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QRect rectangulo(const Rectangulo& r) { return {r.x, r.y, r.ancho, r.alto}; }

QColor qcolor(const Color& color, const QPalette& paleta) {
  switch (color.origen) {
    case Color::Origen::cara_boton:
      return paleta.color(QPalette::Button);
    case Color::Origen::texto_ventana:
      return paleta.color(QPalette::WindowText);
    case Color::Origen::rgb:
      break;
  }
  return QColor(color.r, color.g, color.b);
}

// Las fuentes: Liberation Sans tiene las medidas de Arial, y a 11 píxeles está cerca de la
// letra de sistema de la ventana.
QFont qfuente(const Fuente& f) {
  QFont letra;
  letra.setFamilies({QStringLiteral("Liberation Sans"), qtexto(f.familia), QStringLiteral("Arial"),
                     QStringLiteral("Sans Serif")});
  letra.setPixelSize(f.pixeles);
  letra.setBold(f.negrita);
  return letra;
}

QIcon qglifo(const Glifo& glifo) {
  QImage imagen(Glifo::kLado, Glifo::kLado, QImage::Format_ARGB32);
  for (int y = 0; y < Glifo::kLado; ++y) {
    for (int x = 0; x < Glifo::kLado; ++x) {
      const auto color = glifo.pixel(x, y);
      imagen.setPixelColor(x, y, color ? QColor(color->r, color->g, color->b) : QColor(Qt::transparent));
    }
  }
  return QIcon(QPixmap::fromImage(imagen));
}

QWidget* crear(const Control& c, QWidget* padre) {
  QWidget* w = nullptr;
  switch (c.clase) {
    case Clase::panel: {
      auto* p = new Draw3D(padre);  // lo posee su padre
      p->poner_degradado(qcolor(c.degradado.inicio, padre->palette()), qcolor(c.degradado.medio, padre->palette()),
                         qcolor(c.degradado.fin, padre->palette()));
      p->poner_color(qcolor(c.color, padre->palette()));
      w = p;
      break;
    }
    case Clase::etiqueta: {
      auto* e = new QLabel(qtexto(c.texto), padre);  // la posee su padre
      e->setFont(qfuente(c.fuente));
      e->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      e->setAttribute(Qt::WA_TranslucentBackground);
      e->setAutoFillBackground(false);
      e->setWordWrap(c.ajuste == Ajuste::palabras);
      QPalette colores = e->palette();
      colores.setColor(QPalette::WindowText, qcolor(c.color, colores));
      e->setPalette(colores);
      w = e;
      break;
    }
    case Clase::boton: {
      auto* b = new QPushButton(qtexto(c.texto), padre);  // lo posee su padre
      b->setFocusPolicy(Qt::StrongFocus);
      b->setAutoDefault(false);
      if (c.glifo != nullptr) b->setIcon(qglifo(*c.glifo));
      w = b;
      break;
    }
  }
  w->setObjectName(qtexto(c.nombre));
  w->setGeometry(rectangulo(c.sitio));
  if (c.clase == Clase::etiqueta && c.ajuste == Ajuste::tamano) w->adjustSize();  // desde su esquina
  if (c.contexto != 0) w->setProperty(kPropiedadContexto, c.contexto);
  return w;
}

}  // namespace

TMForm::TMForm(Estado& estado, Interfaz& interfaz, Entorno entorno, QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      estado_(estado),
      interfaz_(interfaz),
      entorno_(std::move(entorno)) {
  setObjectName(QStringLiteral("MForm"));
  crear_controles();
  FormCreate();
}

TMForm::~TMForm() {
  // La ventana ajena no debe llevarse consigo la nuestra: sus hijas son suyas para Qt.
  if (anfitrion_ && windowHandle() != nullptr) windowHandle()->setParent(nullptr);
}

void TMForm::crear_controles() {
  setWindowTitle(qtexto(kVentana.titulo));
  setFixedSize(kVentana.ancho, kVentana.alto);
  setFont(qfuente(kVentana.fuente));
  QPalette colores = palette();
  colores.setColor(QPalette::Window, qcolor(kVentana.fondo, colores));
  colores.setColor(QPalette::WindowText, qcolor(kVentana.texto, colores));
  setPalette(colores);
  setAutoFillBackground(true);
  setProperty(kPropiedadContexto, kVentana.contexto);

  // Se crean en el orden de la descripción, que es el de tabulación; el primero queda
  // encima de los que se crean después.
  std::vector<QWidget*> creados;
  QWidget* anterior = nullptr;
  for (const Control& c : kControles) {
    QWidget* padre = c.padre == kVentana.nombre ? this : findChild<QWidget*>(qtexto(c.padre));
    QWidget* w = crear(c, padre);
    if (c.clase == Clase::panel) creados.push_back(w);
    if (w->focusPolicy() & Qt::TabFocus) {
      if (anterior != nullptr) setTabOrder(anterior, w);
      anterior = w;
    }
    auto* b = qobject_cast<QPushButton*>(w);
    if (b == nullptr) continue;
    switch (c.accion) {
      case Accion::cerrar:
        connect(b, &QPushButton::clicked, this, &QWidget::close);
        break;
      case Accion::ayuda:
        connect(b, &QPushButton::clicked, this, &TMForm::Button1Click);
        break;
      case Accion::exportar:
        connect(b, &QPushButton::clicked, this, [this] { BExportarClick(); });
        break;
      case Accion::importar:
        connect(b, &QPushButton::clicked, this, [this] { BImportarClick(); });
        break;
      case Accion::ninguna:
        break;
    }
  }
  for (auto it = creados.rbegin(); it != creados.rend(); ++it) (*it)->raise();

  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);  // lo posee la ventana
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, &TMForm::ayuda);
}

void TMForm::FormCreate() {
  const auto manejador = al_crear_ventana(estado_, interfaz_, entorno_.argumentos);
  if (!manejador) {
    centrar();
    return;
  }
  incrustar(*manejador);
  estado_.ModoAnfitrion = ModoVentana::anfitrion;
}

void TMForm::centrar() {
  if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
    move(pantalla->availableGeometry().center() - QPoint(kVentana.ancho / 2, kVentana.alto / 2));
  }
}

// En X11 la ventana pasa a ser hija, sin borde, de la ventana anfitriona. Donde no se puede
// (Wayland, la plataforma fuera de pantalla) o el manejador no nombra ninguna ventana, queda
// como ventana de primer nivel con su borde, y el modo anfitrión sigue valiendo.
void TMForm::incrustar(std::uint32_t manejador) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    centrar();
    return;
  }
  auto x11 = ConexionX11::abrir();
  if (!x11 || !x11->vigilar(manejador)) {
    centrar();
    return;
  }
  std::unique_ptr<QWindow> anfitrion(QWindow::fromWinId(static_cast<WId>(manejador)));
  if (!anfitrion) {
    centrar();
    return;
  }
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  winId();  // crea la ventana nativa
  windowHandle()->setParent(anfitrion.get());
  move(0, 0);
  x11_ = std::move(x11);
  anfitrion_ = std::move(anfitrion);
  vigilar_anfitrion();
}

// Cuando la ventana anfitriona desaparece, la ventana se cierra como si la cerrara el
// usuario: se escribe la bandera y el proceso acaba, en vez de seguir vivo sin verse.
void TMForm::vigilar_anfitrion() {
  auto* avisos = new QSocketNotifier(static_cast<qintptr>(x11_->descriptor()), QSocketNotifier::Read, this);
  avisos_ = avisos;  // lo posee la ventana
  connect(avisos, &QSocketNotifier::activated, this, [this] {
    if (x11_ && x11_->desaparecida()) {
      if (avisos_) avisos_->setEnabled(false);
      close();
    }
  });
  if (x11_->desaparecida()) QTimer::singleShot(0, this, &QWidget::close);
}

void TMForm::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (mostrada_) return;
  mostrada_ = true;
  // La ejecución pedida empieza cuando la ventana ya se ve.
  QTimer::singleShot(0, this, &TMForm::FormShow);
}

void TMForm::FormShow() {
  const auto& argumentos = entorno_.argumentos;
  if (!hay_anfitrion(argumentos)) return;  // se cuenta de nuevo; el modo no se mira
  if (pide(argumentos, kImportar)) BImportarClick();
  if (pide(argumentos, kExportar)) BExportarClick();
}

bool TMForm::FormClose() { return al_cerrar_ventana(estado_, interfaz_, entorno_.bandera); }

void TMForm::closeEvent(QCloseEvent* evento) {
  if (terminada_) {
    evento->accept();
    return;
  }
  if (!FormClose()) {
    evento->ignore();  // la bandera no se pudo escribir: la ventana sigue abierta
    return;
  }
  evento->accept();
  if (estado_.ModoAnfitrion == ModoVentana::anfitrion) {
    terminada_ = true;
    if (entorno_.terminar) entorno_.terminar();
  }
}

Final TMForm::ejecutar(bool exportar) {
  if (terminada_) return Final::sin_archivo;
  return ejecutar_desde_ventana(estado_, interfaz_, entorno_.ejecutar, entorno_.temporal, exportar);
}

Final TMForm::BExportarClick() { return ejecutar(true); }

Final TMForm::BImportarClick() { return ejecutar(false); }

void TMForm::Button1Click() { ayuda(); }

void TMForm::ayuda() { pedir_ayuda(interfaz_, entorno_.paginas_ayuda); }

}  // namespace tts
