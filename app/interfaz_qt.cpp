// SPDX-License-Identifier: EUPL-1.2
#include "app/interfaz_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "app/ejecuciones/ejecuciones.h"
#include "app/formulario/mform.h"
#include "comun/informe.h"
#include "comun/rutas.h"

namespace tts {

namespace {

QString qtexto(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Los diálogos se centran sobre la ventana principal, salvo si está metida en la del
// anfitrión: entonces no es una ventana de primer nivel y no puede serles padre.
QWidget* padre_dialogos(QWidget* ventana) {
  if (ventana == nullptr) return nullptr;
  const QWindow* nativa = ventana->windowHandle();
  return nativa != nullptr && nativa->parent() != nullptr ? nullptr : ventana;
}

QMessageBox::Icon qicono(Icono icono) {
  switch (icono) {
    case Icono::aviso:
      return QMessageBox::Warning;
    case Icono::error:
      return QMessageBox::Critical;
    case Icono::informacion:
      break;
  }
  return QMessageBox::Information;
}

// Lo que el borde y el título añaden al área de cliente de la vista: lo que diga ya su
// ventana nativa o, si aún no lo sabe (el gestor de ventanas lo pone al mostrarla), lo de la
// ventana de la que sale, que ya está en pantalla.
QMargins marco_de(QWidget* vista, const QWidget* padre) {
  vista->winId();  // crea la ventana nativa
  QMargins marco = vista->windowHandle() != nullptr ? vista->windowHandle()->frameMargins() : QMargins();
  const QWidget* ventana = padre != nullptr ? padre->window() : nullptr;
  if (marco.isNull() && ventana != nullptr && ventana->windowHandle() != nullptr)
    marco = ventana->windowHandle()->frameMargins();
  return marco;
}

}  // namespace

std::unique_ptr<QDialog> vista_parte(QWidget* padre, const Informe& informe) {
  auto vista = std::make_unique<QDialog>(padre);
  vista->setObjectName(QStringLiteral("VistaParte"));
  vista->setWindowTitle(qtexto(kTituloParte));
  vista->setSizeGripEnabled(true);
  auto* texto = new QPlainTextEdit(vista.get());  // lo libera su padre, la vista
  texto->setObjectName(QStringLiteral("TextoParte"));
  texto->setReadOnly(true);
  texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  texto->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  texto->setPlainText(qtexto(texto_parte(informe)));
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, vista.get());
  botones->button(QDialogButtonBox::Close)->setText(qtexto(kCerrar));
  QObject::connect(botones, &QDialogButtonBox::rejected, vista.get(), &QDialog::reject);
  auto* capas = new QVBoxLayout(vista.get());
  capas->addWidget(texto);
  capas->addWidget(botones);

  // En la pantalla de la caja, en píxeles lógicos (Qt ya escala con la pantalla).
  const QScreen* pantalla = padre != nullptr ? padre->screen() : QGuiApplication::primaryScreen();
  const QRect area = pantalla != nullptr ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins marco = marco_de(vista.get(), padre);
  const int ancho_marco = marco.left() + marco.right(), alto_marco = marco.top() + marco.bottom();
  const SitioParte sitio = sitio_parte({area.x(), area.y(), area.width(), area.height()}, 96, ancho_marco, alto_marco);
  vista->setMinimumSize(sitio.ancho_minimo - ancho_marco, sitio.alto_minimo - alto_marco);
  vista->setGeometry(sitio.ventana.x + marco.left(), sitio.ventana.y + marco.top(), sitio.ventana.ancho - ancho_marco,
                     sitio.ventana.alto - alto_marco);
  return vista;
}

std::unique_ptr<QMessageBox> caja_mensaje(QWidget* padre, const Caja& caja, const Informe* informe,
                                          const std::vector<AccionMensaje>& acciones) {
  auto c = std::make_unique<QMessageBox>(qicono(caja.icono), qtexto(caja.titulo), qtexto(caja.texto),
                                         QMessageBox::NoButton, padre);
  if (!caja.avisos.empty()) c->setInformativeText(qtexto(caja.avisos));
  QMessageBox* cuadro = c.get();
  for (const BotonCaja& b : caja.botones) {
    if (b.hace == BotonCaja::Hace::cerrar) {
      QPushButton* aceptar = c->addButton(qtexto(b.texto), QMessageBox::AcceptRole);
      c->setDefaultButton(aceptar);
      c->setEscapeButton(aceptar);  // Escape también la cierra, aunque haya más botones
      continue;
    }
    // Los demás hacen lo suyo sin cerrar la caja: se desconectan del cierre.
    QPushButton* boton = c->addButton(qtexto(b.texto), QMessageBox::ActionRole);
    QObject::disconnect(boton, &QAbstractButton::clicked, nullptr, nullptr);
    if (b.hace == BotonCaja::Hace::ver_parte && informe != nullptr) {
      QObject::connect(boton, &QPushButton::clicked, cuadro, [cuadro, copia = *informe] {
        auto vista = vista_parte(cuadro, copia);
        vista->exec();
      });
    } else if (b.hace == BotonCaja::Hace::accion && b.accion < acciones.size()) {
      QObject::connect(boton, &QPushButton::clicked, cuadro, [hacer = acciones[b.accion].hacer] {
        if (hacer) hacer();
      });
    }
  }
  return c;
}

InterfazQt::InterfazQt(std::vector<std::string> abridor)
    : abridor_(std::move(abridor)), abriendo_(std::make_unique<QObject>()) {}

InterfazQt::~InterfazQt() {
  cursor_espera(false);
  // Las órdenes de abrir que siguen en marcha (un xdg-open que espera al navegador) se paran
  // sin avisar de nada; el navegador que hayan arrancado sigue abierto.
  for (QProcess* proceso : abriendo_->findChildren<QProcess*>()) {
    proceso->disconnect();
    proceso->kill();
    proceso->waitForFinished();
  }
}

std::optional<std::filesystem::path> InterfazQt::pedir_archivo() {
  QFileDialog dialogo(padre_dialogos(ventana_), qtexto(kDialogoXML.titulo));
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setFileMode(QFileDialog::AnyFile);  // no se comprueba que el archivo exista
  dialogo.setNameFilter(qtexto(kDialogoXML.filtro));
  dialogo.setDefaultSuffix(qtexto(kDialogoXML.extension));
  const auto inicial = resolver_ruta_windows(kDialogoXML.carpeta);
  dialogo.setDirectory(QFile::decodeName(inicial.c_str()));
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList elegidos = dialogo.selectedFiles();
  if (elegidos.isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(elegidos.front()).toStdString());
}

void InterfazQt::mensaje(std::string_view texto, const Informe* informe) {
  caja_mensaje(padre_dialogos(ventana_), describir_caja(false, texto, informe), informe, {})->exec();
}

void InterfazQt::mensaje_final(std::string_view texto, const Informe& informe,
                               const std::vector<AccionMensaje>& acciones) {
  caja_mensaje(padre_dialogos(ventana_), describir_caja(false, texto, &informe, acciones), &informe, acciones)->exec();
}

void InterfazQt::error(std::string_view texto, const Informe* informe) {
  caja_mensaje(padre_dialogos(ventana_), describir_caja(true, texto, informe), informe, {})->exec();
}

void InterfazQt::cursor_espera(bool activo) {
  if (activo == espera_) return;
  espera_ = activo;
  if (activo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void InterfazQt::cerrar_ventana() {
  if (ventana_) ventana_->close();
}

void InterfazQt::abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) {
  // El aviso, una sola vez aunque lleguen el error y el final del mismo proceso.
  auto aviso = std::make_shared<std::function<void()>>(std::move(no_abierto));
  auto fallar = [aviso] {
    if (!*aviso) return;
    auto llamar = std::move(*aviso);
    *aviso = nullptr;
    llamar();
  };
  if (abridor_.empty()) {
    fallar();
    return;
  }
  auto* proceso = new QProcess(abriendo_.get());  // lo posee abriendo_; se borra al acabar
  QStringList argumentos;
  for (std::size_t i = 1; i < abridor_.size(); ++i) argumentos << qtexto(abridor_[i]);
  argumentos << QFile::decodeName(archivo.c_str());
  proceso->setProgram(qtexto(abridor_.front()));
  proceso->setArguments(argumentos);
  // Lo que escriba la orden (o el navegador que arranque) no llega a la salida del programa.
  proceso->setStandardInputFile(QProcess::nullDevice());
  proceso->setStandardOutputFile(QProcess::nullDevice());
  proceso->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(proceso, &QProcess::errorOccurred, abriendo_.get(), [proceso, fallar](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;  // los demás acaban también en finished
    proceso->deleteLater();
    fallar();
  });
  QObject::connect(proceso, &QProcess::finished, abriendo_.get(),
                   [proceso, fallar](int codigo, QProcess::ExitStatus salida) {
                     proceso->deleteLater();
                     if (salida != QProcess::NormalExit || codigo != 0) fallar();
                   });
  proceso->start();
}

}  // namespace tts
