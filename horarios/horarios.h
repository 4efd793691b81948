// SPDX-License-Identifier: EUPL-1.2
// La página de horarios de un resultado: lo que el resultado de una importación dice de la
// semana de cada profesor, cada unidad y cada dependencia, con los nombres del archivo de
// la administración del que salió, y lo que conviene revisar antes de enviarlo. Lee
// cualquier resultado con el sobre de la administración, el de esta utilidad o el de otro
// programa. Es la capa que usan la orden transtamso horarios y el botón «Ver los horarios»
// de las ventanas; no escribe nada en ninguna salida estándar.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tts::horarios {

// Lo que lleva la página escrita, para contarlo a quien la pidió.
struct ResumenPagina {
  std::filesystem::path pagina;  // la página escrita
  std::size_t profesores = 0;    // rejillas de profesor (los del resultado)
  std::size_t unidades = 0;      // rejillas de unidad
  std::size_t dependencias = 0;  // rejillas de dependencia
  std::size_t entradas = 0;
  // Lo que conviene revisar.
  std::size_t choques = 0;        // celdas de un profesor en dos dependencias a la vez
  std::size_t desconocidas = 0;   // claves distintas que el origen no conoce (o que faltan)
  std::size_t fuera = 0;          // entradas fuera de los días o los tramos del origen
  std::size_t sin_entradas = 0;   // profesores del origen sin entradas
  std::size_t compartidas = 0;    // celdas de clases compartidas (no son choques)
};

// Escribe en `pagina` la página de horarios del resultado `resultado` con los nombres y los
// tramos del archivo de la administración `origen`, y nada más: lee los dos archivos sin
// cambiarlos, escribe la página en un temporal de la carpeta de `pagina` y sólo cuando está
// entera y en el disco la pone en su lugar (sustituye una página anterior de ese nombre).
// La carpeta de `pagina` tiene que existir; `pagina` no puede ser ninguno de los dos
// archivos que se leen.
//
// Error (tts::Error, con una frase en castellano que nombra el archivo y dice qué hacer) si
// un archivo falta o no se puede leer, si no es XML bien formado, si el resultado no tiene
// horarios, si el origen no es un archivo de la administración con tramos horarios, o si la
// página no se puede escribir. Tras un Error, `pagina` queda como estaba y no queda ningún
// temporal.
ResumenPagina escribir_pagina_horarios(const std::filesystem::path& resultado, const std::filesystem::path& origen,
                                       const std::filesystem::path& pagina);

// Dónde va la página si no se dice: junto al resultado, con su nombre y la extensión .html
// (ResultadoTamsocentro.xml da ResultadoTamsocentro.html).
std::filesystem::path pagina_junto_al_resultado(const std::filesystem::path& resultado);

}  // namespace tts::horarios
