// SPDX-License-Identifier: EUPL-1.2
// Las dos direcciones como las hace la ejecución, sin interfaz: para los objetivos de la
// exportación y de la importación. Sólo dejan pasar Error; después de cada una se comprueba
// que la carpeta de trabajo tiene el juego entero de tablas o no tiene nada nuevo.
#pragma once

#include <filesystem>
#include <string>

namespace tts::fuzz {

// Exporta el archivo a la carpeta de trabajo (que ya existe). true si acabó bien.
bool exportar(const std::filesystem::path& archivo, const std::filesystem::path& trabajo);

// Importa: abre los ocho componentes en la carpeta, carga el origen e importa. true si acabó
// bien.
bool importar(const std::filesystem::path& origen, const std::filesystem::path& trabajo);

// Los nombres de las entradas de una carpeta, ordenados y separados por espacios.
std::string entradas(const std::filesystem::path& carpeta);

}  // namespace tts::fuzz
