// SPDX-License-Identifier: EUPL-1.2
// InterfazWin32: el puerto de las ejecuciones sobre la API de Windows. El diálogo común de
// abrir "Archivo XML", las cajas de los mensajes y del parte de error con el título de la
// aplicación (app/formulario/caja.h: "Aceptar", "Ver el parte" y las acciones de más, en un
// cuadro de tarea), la vista del parte (app/win32/vista_parte.h), el cursor de espera, y
// abrir archivos con el programa que Windows tenga para ellos.
#pragma once

#include <windows.h>

#include <functional>

#include "app/ejecuciones/interfaz.h"
#include "app/formulario/caja.h"

namespace tts {

// Los identificadores de los botones de la caja: "Aceptar" es IDOK, "Ver el parte" éste, y
// las acciones de más los siguientes, en su orden.
inline constexpr int kIdVerParte = 100;
inline constexpr int kIdPrimeraAccion = 101;

// Abre un archivo con el programa de Windows; false si no se ha podido.
using Abridor = std::function<bool(const std::filesystem::path&)>;

// El de Windows: ShellExecuteEx con "open", sin las cajas de error del sistema.
bool abrir_con_windows(const std::filesystem::path& archivo);

class InterfazWin32 : public Interfaz {
 public:
  explicit InterfazWin32(Abridor abridor = abrir_con_windows) : abridor_(std::move(abridor)) {}
  ~InterfazWin32() override;
  InterfazWin32(const InterfazWin32&) = delete;
  InterfazWin32& operator=(const InterfazWin32&) = delete;

  // La ventana principal: dueña de los diálogos (salvo metida en otra) y la que se cierra.
  void poner_ventana(HWND ventana) { ventana_ = ventana; }
  // Desde que el proceso acaba, ni diálogos ni mensajes: todo se contesta como cancelado.
  void terminar() { terminando_ = true; }

  std::optional<std::filesystem::path> pedir_archivo() override;
  void mensaje(std::string_view texto, const Informe* informe) override;
  void mensaje_final(std::string_view texto, const Informe& informe,
                     const std::vector<AccionMensaje>& acciones) override;
  void error(std::string_view texto, const Informe* informe) override;
  void cursor_espera(bool activo) override;
  void cerrar_ventana() override;
  void abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) override;

 private:
  HWND dueno() const;
  void mostrar(const Caja& caja, const Informe* informe, const std::vector<AccionMensaje>& acciones);

  Abridor abridor_;
  HWND ventana_ = nullptr;
  bool terminando_ = false;
  bool espera_ = false;
};

}  // namespace tts
