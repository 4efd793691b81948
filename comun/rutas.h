// Rutas como texto: la única conversión entre std::filesystem::path y el texto UTF-8 de los
// mensajes, del informe y de la línea de órdenes. En POSIX una ruta ya son bytes UTF-8; en
// Windows es UTF-16 y path::string() daría la página de códigos ANSI, así que se pasa
// siempre por u8string.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tts {

// El texto UTF-8 de una ruta, tal como se enseña al usuario.
std::string texto_ruta(const std::filesystem::path& ruta);

// La ruta que nombra un texto UTF-8 (lo contrario de texto_ruta).
std::filesystem::path ruta_de_texto(std::string_view utf8);

}  // namespace tts
