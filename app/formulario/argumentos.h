// SPDX-License-Identifier: EUPL-1.2
// Los argumentos con que el programa de horarios arranca la utilidad: el sentido
// ("exportar" o "importar") y el manejador de su ventana en hexadecimal. Las reglas de su
// lectura, sin ventanas, que las dos ventanas (Qt y Win32) comparten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tts {

inline constexpr std::string_view kExportar = "exportar";
inline constexpr std::string_view kImportar = "importar";

// Minúsculas sólo de la A a la Z; cualquier otro byte queda igual.
std::string minusculas_az(std::string_view texto);

// El manejador tal como lo lee la plataforma cuando se le pone "$" delante: al menos una
// cifra hexadecimal (0-9, a-f, A-F), sin prefijo, signo ni blancos, y como mucho FFFFFFFF.
// Error "'$<texto>' no es un valor entero válido" en otro caso.
std::uint32_t convertir_manejador(std::string_view texto);

// Modo anfitrión: exactamente dos argumentos (sin contar el programa).
inline bool hay_anfitrion(const std::vector<std::string>& argumentos) { return argumentos.size() == 2; }

// La ejecución que pide el primer argumento, comparado con las minúsculas de la A a la Z.
inline bool pide(const std::vector<std::string>& argumentos, std::string_view sentido) {
  return hay_anfitrion(argumentos) && minusculas_az(argumentos[0]) == sentido;
}

}  // namespace tts
