// SPDX-License-Identifier: EUPL-1.2
// Lo que comparten los dos objetivos de la importación: una carpeta de trabajo con las
// tablas que la exportación escribe para el centro de ejemplo recortado, hecha una vez por
// proceso, y la importación con sus comprobaciones: acabada, deja el resultado y ningún
// temporal; fallida, deja el resultado anterior byte a byte y ningún temporal.
#pragma once

#include <filesystem>
#include <string_view>

namespace tts::fuzz {

struct BancoImportacion {
  std::filesystem::path trabajo;  // las tablas de intercambio
  std::filesystem::path origen;   // el archivo de la administración
  std::filesystem::path resultado;
};

// Crea la carpeta nombre con las tablas de la exportación del centro de ejemplo recortado
// (y SOLUC, si se da su contenido) y el origen.
BancoImportacion preparar_importacion(std::string_view nombre, std::string_view soluc);

// Importa con un resultado anterior en su sitio y comprueba las reglas de la carpeta.
void importar_y_comprobar(const BancoImportacion& banco);

}  // namespace tts::fuzz
