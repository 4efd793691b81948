// SPDX-License-Identifier: EUPL-1.2
// Manejador: lo que la plataforma da al abrir un archivo (un descriptor en POSIX, un HANDLE
// en Windows) con un solo dueño, que lo cierra por cualquier camino, y lo que la utilidad hace
// con él: leerlo entero, escribir unos bytes enteros en una posición, acortarlo, llevarlo al
// disco y cerrarlo comprobando. Es el único sitio donde se leen y se escriben bytes de un
// archivo: las dos formas, POSIX y Windows, están una junto a la otra en manejador.cpp.
//
// Cada operación devuelve el código del fallo del sistema (vacío si fue bien); quien la pide
// forma la frase para el usuario con la ruta y motivo_sistema (comun/archivos.h). Abrir un
// archivo no está aquí: cada llamador lo abre con lo que necesita (modos de compartición,
// creación exclusiva, sólo lectura) y entrega lo abierto al Manejador.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tts {

class Manejador {
 public:
#ifdef _WIN32
  using Nativo = void*;  // HANDLE
#else
  using Nativo = int;  // descriptor
#endif
  // El valor que no es ningún archivo (INVALID_HANDLE_VALUE, -1): lo que da abrir cuando falla.
  static Nativo invalido();

  Manejador() = default;
  explicit Manejador(Nativo nativo) : nativo_(nativo) {}
  Manejador(Manejador&& otro) noexcept;
  Manejador& operator=(Manejador&& otro) noexcept;
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  ~Manejador();  // cierra sin comprobar

  bool abierto() const { return nativo_ != invalido(); }
  Nativo nativo() const { return nativo_; }

  // El archivo entero, desde el principio (lo que haya si se acorta mientras se lee).
  std::error_code leer_todo(std::string& datos) const;
  // Todos los bytes, a partir de esa posición del archivo.
  std::error_code escribir(std::uint64_t posicion, std::string_view datos);
  std::error_code truncar(std::uint64_t tamano);
  std::error_code volcar();  // fsync; FlushFileBuffers
  // Cierra ya y dice si se pudo (un archivo escrito puede fallar al cerrarse). Cerrado
  // queda de todos modos; sin archivo, no hace nada.
  std::error_code cerrar();

 private:
  Nativo nativo_ = invalido();
};

}  // namespace tts
