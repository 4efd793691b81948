// SPDX-License-Identifier: EUPL-1.2
// La página de horarios: una página HTML sola, sin guiones ni nada al lado, con los estilos
// dentro. Arriba, lo que conviene revisar antes de enviar el resultado, cada caso con un
// enlace a su rejilla; después un índice; después una rejilla de la semana por profesor, por
// unidad y por dependencia (los días en columnas, los tramos del origen en filas), cada una
// en una hoja al imprimir. Lo que una entrada hace en una celda sale como un bloque: la
// materia o actividad y, según la rejilla, las unidades, los profesores o la dependencia.
#pragma once

#include <string>

#include "horarios/semana.h"

namespace tts {
class ArchivoEnEscritura;
}

namespace tts::horarios {

struct DatosPagina {
  std::string resultado;  // nombre del archivo de resultado, sin carpeta (UTF-8)
  std::string origen;     // nombre del archivo de origen, sin carpeta (UTF-8)
  std::string fecha;      // la fecha del resultado, o vacío
};

// Escribe la página entera en salida (sin terminar el archivo). La semana ya está revisada
// (Semana::revisar). Error si no se puede escribir.
void escribir_pagina(const Semana& semana, const DatosPagina& datos, ArchivoEnEscritura& salida);

}  // namespace tts::horarios
