#include "app/interfaz_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "app/ejecuciones/ejecuciones.h"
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

void caja(QWidget* padre, QMessageBox::Icon icono, std::string_view texto, const Informe* informe) {
  auto c = caja_mensaje(padre, icono, texto, informe);
  c->exec();
}

}  // namespace

std::string texto_parte(const Informe& informe) {
  std::string avisos, resto;
  for (const auto& nota : informe.notas()) {
    if (nota.tipo == Informe::Tipo::aviso) avisos += "Aviso: " + nota.texto + "\n";
    else resto += nota.texto + "\n";
  }
  return avisos + resto;
}

std::unique_ptr<QDialog> vista_parte(QWidget* padre, const Informe& informe) {
  auto vista = std::make_unique<QDialog>(padre);
  vista->setObjectName(QStringLiteral("VistaParte"));
  vista->setWindowTitle(qtexto(std::string(kTituloAplicacion) + ": parte de la ejecución"));
  vista->setSizeGripEnabled(true);
  auto* texto = new QPlainTextEdit(vista.get());  // lo libera su padre, la vista
  texto->setObjectName(QStringLiteral("TextoParte"));
  texto->setReadOnly(true);
  texto->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  texto->setPlainText(qtexto(texto_parte(informe)));
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, vista.get());
  botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("Cerrar"));
  QObject::connect(botones, &QDialogButtonBox::rejected, vista.get(), &QDialog::reject);
  auto* capas = new QVBoxLayout(vista.get());
  capas->addWidget(texto);
  capas->addWidget(botones);
  vista->setMinimumSize(kAnchoParte, kAltoParte);
  vista->resize(kAnchoParte + 160, kAltoParte + 120);
  return vista;
}

std::unique_ptr<QMessageBox> caja_mensaje(QWidget* padre, QMessageBox::Icon icono, std::string_view texto,
                                          const Informe* informe) {
  auto c = std::make_unique<QMessageBox>(icono, qtexto(kTituloAplicacion), qtexto(texto), QMessageBox::Ok, padre);
  c->button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
  if (informe == nullptr || informe->vacio()) return c;
  const std::size_t avisos = informe->avisos();
  if (avisos > 0)
    c->setInformativeText(qtexto(avisos == 1 ? std::string("El parte tiene 1 aviso.")
                                             : "El parte tiene " + std::to_string(avisos) + " avisos."));
  // El botón abre la vista sin cerrar la caja: se desconecta del cierre y se conecta a la vista.
  QPushButton* ver = c->addButton(qtexto(kVerParte), QMessageBox::ActionRole);
  QObject::disconnect(ver, &QAbstractButton::clicked, nullptr, nullptr);
  QMessageBox* caja = c.get();
  const Informe copia = *informe;
  QObject::connect(ver, &QPushButton::clicked, caja, [caja, copia] {
    auto vista = vista_parte(caja, copia);
    vista->exec();
  });
  c->setDefaultButton(QMessageBox::Ok);
  return c;
}

InterfazQt::~InterfazQt() { cursor_espera(false); }

std::optional<std::filesystem::path> InterfazQt::pedir_archivo() {
  QFileDialog dialogo(padre_dialogos(ventana_), qtexto(kTituloDialogo));
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.setFileMode(QFileDialog::AnyFile);  // no se comprueba que el archivo exista
  dialogo.setNameFilter(qtexto(kDialogoXML.filtro));
  dialogo.setDefaultSuffix(qtexto(kDialogoXML.extension));
  const auto inicial = resolver_ruta_windows(kCarpetaDialogo);
  dialogo.setDirectory(QFile::decodeName(inicial.c_str()));
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList elegidos = dialogo.selectedFiles();
  if (elegidos.isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(elegidos.front()).toStdString());
}

void InterfazQt::mensaje(std::string_view texto, const Informe* informe) {
  // "No existe archivo" avisa de que no se hizo nada; "Proceso finalizado" informa.
  caja(padre_dialogos(ventana_), texto == kNoExisteArchivo ? QMessageBox::Warning : QMessageBox::Information, texto,
       informe);
}

void InterfazQt::error(std::string_view texto, const Informe* informe) {
  caja(padre_dialogos(ventana_), QMessageBox::Critical, texto, informe);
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

}  // namespace tts
