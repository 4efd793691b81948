// SPDX-License-Identifier: EUPL-1.2
// InterfazQt: el puerto de las ejecuciones sobre Qt. El diálogo "Archivo XML", las cajas de
// los mensajes y del parte de error con el título de la aplicación (app/formulario/caja.h:
// "Aceptar", "Ver el parte" y las acciones de más), la vista del parte, el cursor de espera
// de toda la aplicación, y abrir archivos con el programa del escritorio.
//
// Abrir: se ejecuta xdg-open con el archivo y se mira cómo acaba. QDesktopServices::openUrl
// no sirve para saberlo: lanza xdg-open sin esperarlo y contesta que sí aunque después no
// haya ningún programa que abra el archivo. xdg-open puede tardar (sin escritorio conocido,
// espera a que se cierre el navegador que arranca), así que no se le espera: si no arranca,
// o acaba con error o por una señal, se dice entonces.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/ejecuciones/interfaz.h"
#include "app/formulario/caja.h"

class QObject;

namespace tts {

// La caja de un mensaje según su descripción; informe y acciones son los que ella nombra
// (la vista del parte y los botones de más). Los botones que no son "Aceptar" no la cierran.
std::unique_ptr<QMessageBox> caja_mensaje(QWidget* padre, const Caja& caja, const Informe* informe,
                                          const std::vector<AccionMensaje>& acciones);
// La vista del parte: todo el parte, los avisos primero, en una ventana que se puede agrandar
// y que cabe en el área de trabajo de la pantalla de su padre (o de la principal).
std::unique_ptr<QDialog> vista_parte(QWidget* padre, const Informe& informe);

class InterfazQt : public Interfaz {
 public:
  // abridor: la orden que abre un archivo, que se ejecuta con él como último argumento.
  explicit InterfazQt(std::vector<std::string> abridor = {"xdg-open"});
  ~InterfazQt() override;
  InterfazQt(const InterfazQt&) = delete;
  InterfazQt& operator=(const InterfazQt&) = delete;

  // La ventana principal: padre de los diálogos y la que cierra cerrar_ventana.
  void poner_ventana(QWidget* ventana) { ventana_ = ventana; }

  std::optional<std::filesystem::path> pedir_archivo() override;
  void mensaje(std::string_view texto, const Informe* informe) override;
  void mensaje_final(std::string_view texto, const Informe& informe,
                     const std::vector<AccionMensaje>& acciones) override;
  void error(std::string_view texto, const Informe* informe) override;
  void cursor_espera(bool activo) override;
  void cerrar_ventana() override;
  void abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) override;

 private:
  QPointer<QWidget> ventana_;
  bool espera_ = false;
  std::vector<std::string> abridor_;
  // Dueño de las órdenes de abrir que siguen en marcha y de sus conexiones: con él se van.
  std::unique_ptr<QObject> abriendo_;
};

}  // namespace tts
