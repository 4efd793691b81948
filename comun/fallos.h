// Fallos inyectados: la costura por la que pasan las operaciones de archivo de la capa de
// plataforma (crear, escribir, volcar al disco, cerrar, sustituir, borrar, bloquear). Sólo
// existe en las construcciones de pruebas (opción TTS_FALLOS): allí una prueba puede armarla
// para que la n-ésima operación falle como con el disco lleno o con un error de entrada y
// salida, o para que el proceso acabe en ese punto como si se hubiera caído. En las demás
// construcciones en() es una constante 0 que el compilador quita: no cuesta nada.
//
// El fallo inyectado es uno solo: las limpiezas de un camino de error (borrar un temporal,
// la carpeta de preparación a medias) no pasan por aquí, como tampoco las lecturas.
#pragma once

#include <cstdint>

namespace tts::fallos {

enum class Operacion { crear, escribir, volcar, cerrar, sustituir, borrar, bloquear };

#ifdef TTS_FALLOS

enum class Fallo { disco_lleno, entrada_salida, fin_del_proceso };

// Desde ahora, la operación número n (desde 1) falla así. También se arma al empezar el
// proceso con la variable de entorno TTS_FALLO="n:lleno", "n:es" o "n:fin".
void armar(std::uint64_t n, Fallo fallo);
// Sin fallo, y la cuenta de operaciones a cero.
void desarmar();
// Operaciones hechas desde que se armó o desarmó (o desde que empezó el proceso).
std::uint64_t llamadas();

// Cuenta la operación; 0 si sigue, o el código errno del fallo (ENOSPC, EIO). Con
// fin_del_proceso, el proceso acaba aquí con el código 86, sin limpiar nada.
int en(Operacion operacion);

#else

constexpr int en(Operacion) { return 0; }

#endif

}  // namespace tts::fallos
