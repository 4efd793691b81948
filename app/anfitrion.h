// SPDX-License-Identifier: EUPL-1.2
// La entrega con el programa anfitrión en X11: la comprobación de que el manejador nombra
// una ventana y la vigilancia de que siga existiendo. La lectura de los argumentos, sin
// ventanas, está en app/formulario/argumentos.h.
#pragma once

#include <cstdint>
#include <memory>

namespace tts {

// Una conexión propia con el servidor X11 (la de $DISPLAY), para preguntar por ventanas
// ajenas: Qt acepta sin quejarse un identificador que no nombra ninguna.
class ConexionX11 {
 public:
  // Nada si no hay servidor al que conectarse.
  static std::unique_ptr<ConexionX11> abrir();
  ~ConexionX11();
  ConexionX11(const ConexionX11&) = delete;
  ConexionX11& operator=(const ConexionX11&) = delete;

  // Si el identificador nombra una ventana que existe ahora.
  bool existe_ventana(std::uint32_t id);

  // Pide al servidor los avisos de estructura de la ventana, para saber cuándo desaparece.
  // Devuelve si la ventana existía al pedirlo.
  bool vigilar(std::uint32_t id);
  // El descriptor por el que llegan los avisos.
  int descriptor() const;
  // Consume los avisos pendientes; verdadero si alguno dice que la ventana vigilada ya no
  // existe.
  bool desaparecida();

 private:
  struct Datos;
  struct Llave {
    explicit Llave() = default;
  };
  std::unique_ptr<Datos> datos_;

 public:
  ConexionX11(Llave, std::unique_ptr<Datos> datos);
};

}  // namespace tts
