// SPDX-License-Identifier: EUPL-1.2
// Fallos inyectados: la costura por la que pasan las operaciones de archivo de la capa de
// plataforma (crear, escribir, volcar al disco, cerrar, sustituir, borrar, bloquear). Sólo
// existe en las construcciones de pruebas (opción TTS_FALLOS): allí una prueba puede armarla
// para que la n-ésima operación falle como con el disco lleno o con un error de entrada y
// salida, o para que el proceso acabe en ese punto como si se hubiera caído; y puede llevar
// un diario de las operaciones, con el archivo de cada una, para ver en qué orden se hacen.
// En las demás construcciones en() es una constante 0 que el compilador quita: no cuesta nada.
//
// El fallo inyectado es uno solo, salvo que se arme para todas las operaciones desde una: las
// limpiezas de un camino de error (borrar un temporal, la carpeta de preparación a medias) no
// pasan por aquí, como tampoco las lecturas.
#pragma once

#include <cstdint>
#include <filesystem>

#ifdef TTS_FALLOS
#include <string>
#include <vector>
#endif

namespace tts::fallos {

enum class Operacion { crear, escribir, volcar, cerrar, sustituir, borrar, bloquear };

#ifdef TTS_FALLOS

enum class Fallo { disco_lleno, entrada_salida, fin_del_proceso };

// Desde ahora, la operación número n (desde 1) falla así. También se arma al empezar el
// proceso con la variable de entorno TTS_FALLO="n:lleno", "n:es" o "n:fin"; con "n+:lleno"
// o "n+:es", como con armar_desde.
void armar(std::uint64_t n, Fallo fallo);
// Desde ahora, la operación número n y todas las que le siguen fallan así: un fallo que no
// se va al reintentar.
void armar_desde(std::uint64_t n, Fallo fallo);
// Sin fallo, y la cuenta de operaciones a cero.
void desarmar();
// Operaciones hechas desde que se armó o desarmó (o desde que empezó el proceso).
std::uint64_t llamadas();

// El diario: cada operación que pasa por la costura desde empezar_diario(), con su archivo,
// en el orden en que se hicieron (también la que falla).
struct Apunte {
  Operacion operacion;
  std::filesystem::path ruta;
};
void empezar_diario();
std::vector<Apunte> diario();
void acabar_diario();

// Cuenta la operación sobre ese archivo; 0 si sigue, o el código errno del fallo (ENOSPC,
// EIO). Con fin_del_proceso, el proceso acaba aquí con el código 86, sin limpiar nada.
int en(Operacion operacion, const std::filesystem::path& ruta);

#else

constexpr int en(Operacion, const std::filesystem::path&) { return 0; }

#endif

}  // namespace tts::fallos
