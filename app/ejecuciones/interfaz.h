// SPDX-License-Identifier: EUPL-1.2
// Interfaz: el puerto por el que las dos ejecuciones hablan con el usuario. Cada frontal
// (la ventana, la línea de órdenes, las pruebas) da el suyo.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tts {

class Informe;

// Un botón de más en la caja del final de una ejecución, tras "Aceptar" y "Ver el parte": su
// texto y lo que hace al pulsarlo. La caja sigue abierta después.
struct AccionMensaje {
  std::string texto;
  std::function<void()> hacer;
};

class Interfaz {
 public:
  virtual ~Interfaz() = default;

  // El diálogo "Archivo XML": la ruta completa elegida, o nada si se cancela.
  virtual std::optional<std::filesystem::path> pedir_archivo() = 0;
  // Un mensaje modal con el título de la aplicación ("No existe archivo", "Proceso
  // finalizado"); informe, si lo hay, es su parte.
  virtual void mensaje(std::string_view texto, const Informe* informe) = 0;
  // El mensaje del final de una ejecución con su parte y, si las hay, acciones de más, cada
  // una con su botón. Quien no tiene botones (la línea de órdenes) da el mensaje sin ellas.
  virtual void mensaje_final(std::string_view texto, const Informe& informe,
                             const std::vector<AccionMensaje>& acciones) {
    static_cast<void>(acciones);
    mensaje(texto, &informe);
  }
  // El parte de error de la plataforma: el texto del error con el título como encabezado.
  virtual void error(std::string_view texto, const Informe* informe) = 0;
  // Cursor de espera de toda la aplicación.
  virtual void cursor_espera(bool activo) = 0;
  // Cierra la ventana principal (en modo anfitrión, al acabar una ejecución).
  virtual void cerrar_ventana() = 0;
  // Abre un archivo que existe con el programa que el escritorio tenga para él (una página,
  // con el navegador). Si no se abre, llama a no_abierto una vez: enseguida, o cuando se
  // sabe (el programa que abre puede fallar después de arrancar), y nunca después de
  // destruirse la Interfaz. Quien no puede abrir nada (la línea de órdenes) contesta que no.
  virtual void abrir(const std::filesystem::path& archivo, std::function<void()> no_abierto) {
    static_cast<void>(archivo);
    if (no_abierto) no_abierto();
  }
};

// Abre los archivos en ese orden hasta que uno se abra; si no se abre ninguno (o la lista está
// vacía), llama a ninguno. Es el único camino por el que la utilidad abre algo para el
// usuario: la ayuda y cualquier página que escriba.
void abrir_el_primero(Interfaz& interfaz, std::vector<std::filesystem::path> archivos, std::function<void()> ninguno);

// Abre una página para el usuario; si no hay con qué, se lo dice por Interfaz::error con
// queja_abrir. que dice qué es ("la página de los horarios").
void abrir_pagina(Interfaz& interfaz, const std::filesystem::path& pagina, std::string_view que);

// La queja cuando nada abre un archivo: qué es, dónde está y qué hacer.
std::string queja_abrir(std::string_view que, const std::filesystem::path& archivo);

}  // namespace tts
