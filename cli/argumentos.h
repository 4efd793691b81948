// SPDX-License-Identifier: EUPL-1.2
// Los errores de los argumentos de transtamso, en castellano. La biblioteca de argumentos
// sólo dice que algo no vale (y en inglés); aquí se mira la lista de argumentos para decir
// qué es y cómo se escribe bien.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tts {

// La frase que explica por qué no valen los argumentos (sin el nombre del programa).
// Nunca vacía: si no se ve qué falla, una frase general.
std::string explicar_argumentos(std::span<const std::string> argumentos);

// Lo que no vale de la carpeta dada con --carpeta (no existe, no es una carpeta), o nada.
std::optional<std::string> problema_carpeta(const std::filesystem::path& carpeta);

}  // namespace tts
