// SPDX-License-Identifier: EUPL-1.2
// Una tabla de claves de texto a números, para buscar muchas veces unas pocas claves cortas
// (las del resultado: profesores, materias, unidades, dependencias, tramos): las claves van
// seguidas en un solo texto y la tabla es de direccionamiento abierto, así que buscar no copia
// la clave ni pide memoria, y añadir sólo alarga el texto y, de vez en cuando, la tabla.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tts::horarios {

class TablaClaves {
 public:
  // El valor de la clave, o nada si no está.
  std::optional<std::uint32_t> buscar(std::string_view clave) const;
  // Guarda clave -> valor si la clave no está; da el valor que queda guardado (el que ya
  // tenía o éste).
  std::uint32_t anadir(std::string_view clave, std::uint32_t valor);
  std::size_t size() const { return usados_; }

 private:
  struct Hueco {
    std::uint32_t dispersion = 0;
    std::uint32_t desde = 0;  // la clave: claves_[desde, desde + largo)
    std::uint32_t largo = kLibre;
    std::uint32_t valor = 0;
  };
  static constexpr std::uint32_t kLibre = UINT32_MAX;

  static std::uint32_t dispersion(std::string_view clave);
  // El hueco de la clave, o el libre donde iría.
  std::size_t hueco(std::string_view clave, std::uint32_t dispersion) const;
  void crecer();

  std::vector<Hueco> huecos_;  // tantos como una potencia de dos, como mucho medio llenos
  std::string claves_;
  std::size_t usados_ = 0;
};

}  // namespace tts::horarios
