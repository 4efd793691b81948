// SPDX-License-Identifier: EUPL-1.2
// Rutas: la única conversión entre std::filesystem::path y el texto UTF-8 de los mensajes,
// del informe y de la línea de órdenes, y las rutas de Windows que la utilidad lleva fijas
// ("C:\QTEMP", "\TAMDIR\BRELOVA.HLP"). En POSIX una ruta ya son bytes UTF-8; en Windows es
// UTF-16 y path::string() daría la página de códigos ANSI, así que se pasa siempre por
// u8string. Una ruta de Windows se usa tal cual en Windows; en POSIX se resuelve como la
// resuelve Wine, para que esta utilidad y el programa de horarios vean la misma carpeta.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tts {

// La carpeta que comparten esta utilidad y el programa de horarios.
inline constexpr std::string_view kCarpetaTrabajo = "C:\\QTEMP";

// El texto UTF-8 de una ruta, tal como se enseña al usuario.
std::string texto_ruta(const std::filesystem::path& ruta);

// La ruta que nombra un texto UTF-8 (lo contrario de texto_ruta).
std::filesystem::path ruta_de_texto(std::string_view utf8);

// "C:\X\Y" -> $WINEPREFIX/drive_c/X/Y (WINEPREFIX, por defecto ~/.wine); "\X\Y" (desde la
// raíz de la unidad actual) -> la unidad c:. Cada componente se busca sin distinguir
// mayúsculas entre las entradas que existen; si no existe ninguna, queda como se dio. En
// Windows, la ruta tal cual.
std::filesystem::path resolver_ruta_windows(std::string_view ruta);

// La entrada de la carpeta que se llama como nombre sin distinguir mayúsculas, como en
// Windows (los nombres, UTF-8, se comparan en la página de un byte): la que se escribe igual
// si existe, si no la primera en orden; nada si no hay ninguna.
std::optional<std::filesystem::path> buscar_entrada(const std::filesystem::path& carpeta, std::string_view nombre);

}  // namespace tts
