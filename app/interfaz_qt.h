// InterfazQt: el puerto de las ejecuciones sobre Qt. El diálogo "Archivo XML", los mensajes
// con el título de la aplicación (el informe de la ejecución va en sus detalles), el parte
// de error y el cursor de espera de toda la aplicación.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "app/ejecuciones/interfaz.h"
#include "app/formulario/mform.h"

namespace tts {


inline constexpr std::string_view kTituloDialogo = kDialogoXML.titulo;
inline constexpr std::string_view kVerParte = "Ver el parte";
// Tamaño mínimo de la vista del parte: se lee sin cambiarla de tamaño.
inline constexpr int kAnchoParte = 640;
inline constexpr int kAltoParte = 360;

// La caja de un mensaje con el título de la aplicación y ese icono: si el parte tiene avisos, dice cuántos; si el parte tiene algo, lleva el botón
// "Ver el parte", que abre la vista del parte sin cerrar la caja.
std::unique_ptr<QMessageBox> caja_mensaje(QWidget* padre, QMessageBox::Icon icono, std::string_view texto,
                                          const Informe* informe);
// La vista del parte: todo el parte, los avisos primero, en una ventana que se puede agrandar.
std::unique_ptr<QDialog> vista_parte(QWidget* padre, const Informe& informe);
// El texto de la vista: los avisos (con "Aviso: ") y luego las demás notas, cada grupo en su orden.
std::string texto_parte(const Informe& informe);

inline constexpr std::string_view kCarpetaDialogo = kDialogoXML.carpeta;

class InterfazQt : public Interfaz {
 public:
  ~InterfazQt() override;

  // La ventana principal: padre de los diálogos y la que cierra cerrar_ventana.
  void poner_ventana(QWidget* ventana) { ventana_ = ventana; }

  std::optional<std::filesystem::path> pedir_archivo() override;
  void mensaje(std::string_view texto, const Informe* informe) override;
  void error(std::string_view texto, const Informe* informe) override;
  void cursor_espera(bool activo) override;
  void cerrar_ventana() override;

 private:
  QPointer<QWidget> ventana_;
  bool espera_ = false;
};

}  // namespace tts
