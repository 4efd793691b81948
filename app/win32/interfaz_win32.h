// InterfazWin32: el puerto de las ejecuciones sobre la API de Windows. El diálogo común de
// abrir "Archivo XML", los mensajes con el título de la aplicación (el informe de la
// ejecución va en sus detalles), el parte de error y el cursor de espera.
#pragma once

#include <windows.h>

#include "app/ejecuciones/interfaz.h"

namespace tts {

class InterfazWin32 : public Interfaz {
 public:
  ~InterfazWin32() override;

  // La ventana principal: dueña de los diálogos (salvo metida en otra) y la que se cierra.
  void poner_ventana(HWND ventana) { ventana_ = ventana; }
  // Desde que el proceso acaba, ni diálogos ni mensajes: todo se contesta como cancelado.
  void terminar() { terminando_ = true; }

  std::optional<std::filesystem::path> pedir_archivo() override;
  void mensaje(std::string_view texto, const Informe* informe) override;
  void error(std::string_view texto, const Informe* informe) override;
  void cursor_espera(bool activo) override;
  void cerrar_ventana() override;

 private:
  HWND dueno() const;
  void caja(std::string_view texto, const Informe* informe, bool es_error);

  HWND ventana_ = nullptr;
  bool terminando_ = false;
  bool espera_ = false;
};

}  // namespace tts
