// SPDX-License-Identifier: EUPL-1.2
// Apoyo de los objetivos de fuzzing: una carpeta de trabajo propia de cada proceso, que se
// borra al acabar, la escritura de los bytes de una entrada en un archivo, y la regla de
// todos los objetivos: un Error es la respuesta correcta a una entrada mala; cualquier otra
// excepción sale del objetivo y libFuzzer la cuenta como hallazgo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tts::fuzz {

// La carpeta de este proceso (creada la primera vez, borrada al salir del proceso).
const std::filesystem::path& carpeta_proceso();

// Una carpeta vacía dentro de la del proceso (se vacía si ya existía).
std::filesystem::path carpeta_vacia(std::string_view nombre);

void escribir(const std::filesystem::path& ruta, std::string_view bytes);
std::string leer(const std::filesystem::path& ruta);

inline std::string_view bytes_de(const std::uint8_t* datos, std::size_t tam) {
  return {reinterpret_cast<const char*>(datos), tam};
}

// Un archivo del árbol de fuentes (fuzz/..., examples/...).
std::filesystem::path fuente(std::string_view relativa);

// Detiene el proceso con un hallazgo: una regla que el programa promete se ha roto.
[[noreturn]] void hallazgo(std::string_view que);

}  // namespace tts::fuzz
