// SPDX-License-Identifier: EUPL-1.2
// TMForm en Win32: la ventana principal MForm de Windows. Como la de Qt, sólo construye sus
// controles a partir de la descripción común (app/formulario/mform.h) y los une a sus
// acciones: las dos ejecuciones, la ayuda, la entrega con el anfitrión por su manejador de
// ventana (SetParent) y la bandera del resultado. Habla con el usuario por la Interfaz que
// recibe, que las pruebas sustituyen.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/formulario/ayuda.h"
#include "app/formulario/mform.h"
#include "app/win32/gdi.h"

namespace tts {

// Lo que la ventana toma de fuera; el arranque lo llena y las pruebas lo cambian.
struct Entorno {
  std::vector<std::string> argumentos;  // UTF-8, sin el nombre del programa
  std::filesystem::path bandera;        // el Tamsel.ini que se escribe en modo anfitrión
  // Acaba el proceso cuando la ventana se ha cerrado.
  std::function<void()> terminar;
  // Dónde buscar la página de ayuda propia cuando falta el archivo de ayuda (paginas_ayuda).
  std::vector<std::filesystem::path> paginas_ayuda;
  // Sustituye a las ejecuciones de verdad (true: exportación); vacío en el programa.
  std::function<Final(bool exportar)> ejecutar;
  // Dónde van las páginas de «Ver los horarios» (Ejecuciones::temporal); vacío en el programa:
  // en la carpeta temporal del usuario.
  std::filesystem::path temporal;
  // Se llama cuando la ventana anfitriona ha desaparecido, antes de cerrar (el programa
  // deja de mostrar diálogos).
  std::function<void()> anfitrion_perdido;
};

// El identificador de ventana de cada control: su puesto en la descripción más éste.
inline constexpr int kPrimerId = 100;

class TMForm {
 public:
  TMForm(Estado& estado, Interfaz& interfaz, Entorno entorno, HINSTANCE instancia);
  ~TMForm();
  TMForm(const TMForm&) = delete;
  TMForm& operator=(const TMForm&) = delete;

  HWND ventana() const { return ventana_; }
  // El control de la descripción con ese nombre.
  HWND control(std::string_view nombre) const;

  // Muestra la ventana; la ejecución pedida empieza al atender los mensajes.
  void mostrar(int modo = SW_SHOW);
  // Lo que hace el bucle de mensajes con cada uno: la navegación con el teclado (tabulador,
  // Alt+S) y F1. Devuelve si ya lo ha atendido.
  bool atender(MSG& mensaje);

  Final BExportarClick();
  Final BImportarClick();
  void Button1Click();
  // La ayuda (el botón y F1): Interfaz::abrir la abre, o la interfaz dice por qué no.
  void ayuda();

  // Si la ventana quedó dentro de la ventana anfitriona.
  bool incrustada() const { return anfitrion_ != nullptr; }
  // Los puntos por pulgada con que se ha colocado.
  UINT ppp() const { return ppp_; }

 private:
  static LRESULT CALLBACK procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l);
  LRESULT recibir(UINT mensaje, WPARAM w, LPARAM l);

  void crear_controles();
  void colocar(UINT ppp);
  void centrar();
  void FormCreate();
  void FormShow();
  bool FormClose();
  void incrustar(std::uint32_t manejador);
  void cerrar();
  Final ejecutar(bool exportar);
  void accion(Accion accion);

  Estado& estado_;
  Interfaz& interfaz_;
  Entorno entorno_;
  HINSTANCE instancia_;
  HWND ventana_ = nullptr;
  HWND anfitrion_ = nullptr;
  std::array<HWND, kControles.size()> controles_{};
  UINT ppp_ = 96;
  std::vector<Gdi<HFONT>> fuentes_;
  std::vector<ListaImagenes> glifos_;
  bool mostrada_ = false;
  bool bandera_escrita_ = false;
  bool terminada_ = false;
};

}  // namespace tts
