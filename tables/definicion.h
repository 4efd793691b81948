// SPDX-License-Identifier: EUPL-1.2
// La cabecera de una tabla nueva: los campos y los índices que pide quien la crea, comprobados
// y puestos en los bytes que escribe esta utilidad (dBase III+/IV, formato.h), y las
// etiquetas de su índice de producción. Sólo para tables/ (Tabla::crear).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/mdx.h"
#include "tables/tabla.h"

namespace tts {

struct TablaDefinida {
  std::string cabecera;                        // hasta la marca de fin de descriptores, con la fecha de hoy
  std::vector<mdx::EtiquetaEscrita> etiquetas;  // sin entradas: la tabla está vacía
};

// Error "No se puede crear la tabla <tabla>: <motivo>" si un nombre no tiene de 1 a 10
// caracteres, un campo se repite, una anchura no va de 1 a 254, un índice es de un campo que
// la tabla no tiene, no hay campos o los registros pasan de 65535 bytes.
TablaDefinida definir_tabla(std::string_view tabla, std::span<const DefinicionCampo> campos,
                            std::span<const DefinicionIndice> indices);

// Un nombre de campo o de etiqueta como lo guarda dBase: a-z en mayúsculas.
std::string nombre_en_mayusculas(std::string_view nombre);

}  // namespace tts
