// SPDX-License-Identifier: EUPL-1.2
// Archivos en disco, igual en POSIX y en Windows (una forma junto a la otra): volcar al disco
// un archivo o las entradas de una carpeta, sustituir un archivo por otro de una vez, borrar,
// crear una carpeta y escribir un archivo entero ya volcado. Es el único sitio donde la
// utilidad sustituye archivos: la confirmación de la exportación y el guardado del resultado
// de la importación pasan por aquí. Cada operación pasa por la costura de fallos
// (comun/fallos.h). Los errores de archivo de toda la utilidad son ErrorArchivo con una sola
// forma de frase en castellano (fallo_de_archivo), que nombra el archivo y el motivo ("no
// queda espacio en el disco"), nunca el texto del sistema en inglés.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "comun/error.h"
#include "comun/fallos.h"
#include "comun/manejador.h"

namespace tts {

// El Error de estas operaciones, que guarda también el motivo solo y el archivo, para quien
// quiera decirlo con otras palabras.
class ErrorArchivo : public Error {
 public:
  ErrorArchivo(const std::string& mensaje, std::string motivo, std::filesystem::path ruta = {})
      : Error(mensaje), motivo_(std::move(motivo)), ruta_(std::move(ruta)) {}
  const std::string& motivo() const { return motivo_; }
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::string motivo_;
  std::filesystem::path ruta_;
};

// El motivo de que otro programa tenga abierto un archivo, tal como lo da motivo_sistema.
inline constexpr std::string_view kMotivoEnUso = "otro programa lo tiene abierto; ciérrelo y vuelva a intentarlo";

// La frase de todo fallo de archivo de la utilidad: "No se puede <que> «<ruta>» (<motivo>)",
// con lo que conviene hacer ante ese motivo (que_hacer). que dice la operación y sobre qué
// ("escribir el archivo", "crear la carpeta"). Lanza ErrorArchivo con el motivo y la ruta.
[[noreturn]] void fallo_de_archivo(std::string_view que, const std::filesystem::path& ruta, const std::string& motivo);
[[noreturn]] void fallo_de_archivo(std::string_view que, const std::filesystem::path& ruta, const std::error_code& ec);

// Lo que conviene hacer ante un fallo de archivo con ese motivo (de motivo_sistema), dicho
// una vez y seguido de despues: " Libere espacio en ese disco y vuelva a intentarlo.", con el
// blanco delante. Vacío con kMotivoEnUso, que ya lo dice. leer: el fallo fue al leer, y el
// permiso que falta es el de leer.
std::string que_hacer(std::string_view motivo, std::string_view despues = "vuelva a intentarlo", bool leer = false);

// La costura de fallos (comun/fallos.h) de una operación sobre ese archivo: si hay un fallo
// inyectado para ella, fallo_de_archivo con el motivo del fallo de sistema que imita.
void costura_de_archivo(fallos::Operacion operacion, std::string_view que, const std::filesystem::path& ruta);

// El motivo de un fallo del sistema, en castellano: de un código errno, o de un error_code
// (errno en POSIX, código de Windows en Windows).
std::string motivo_sistema(int codigo_errno);
std::string motivo_sistema(const std::error_code& ec);

// Lleva al disco lo escrito en el archivo (fsync; FlushFileBuffers en Windows). Error que
// nombra el archivo si no se puede.
void volcar_archivo(const std::filesystem::path& ruta);

// Lleva al disco las entradas de la carpeta (los nombres creados, borrados o sustituidos en
// ella). En Windows ya lo hace cada sustitución (MOVEFILE_WRITE_THROUGH); aquí no hace nada.
void volcar_carpeta(const std::filesystem::path& ruta);

// Pone nuevo en el lugar de destino de una vez: quien abra destino ve el archivo viejo entero
// o el nuevo entero, nunca uno a medias. Los dos están en la misma carpeta; destino puede no
// existir. Antes vuelca nuevo al disco, y después la carpeta en POSIX (en Windows lo hace
// MOVEFILE_WRITE_THROUGH). En Windows no se puede sustituir un archivo que alguien tiene
// abierto: quien llama cierra antes los suyos. Si no se puede, destino queda como estaba,
// nuevo sigue donde estaba y se devuelve el motivo en castellano, sin la ruta ("otro programa
// lo tiene abierto; ciérrelo y vuelva a intentarlo").
std::optional<std::string> intentar_sustituir(const std::filesystem::path& nuevo, const std::filesystem::path& destino);

// Como intentar_sustituir, con ErrorArchivo "No se puede sustituir el archivo <destino>: <motivo>".
void sustituir_archivo(const std::filesystem::path& nuevo, const std::filesystem::path& destino);

// Como sustituir_archivo, sin volcar nada: para quien ya llevó nuevo al disco y llevará
// después al disco la carpeta de destino (volcar_carpeta), una vez para muchos archivos.
// Hasta entonces, un corte de luz puede dejar destino como estaba.
void renombrar_archivo(const std::filesystem::path& nuevo, const std::filesystem::path& destino);

// Borra el archivo si existe.
void borrar_archivo(const std::filesystem::path& ruta);

// Crea la carpeta (Error si ya existe o no se puede).
void crear_carpeta(const std::filesystem::path& ruta);

// Crea (o vacía) el archivo, escribe los bytes, los vuelca al disco y lo cierra.
void escribir_volcado(const std::filesystem::path& ruta, std::string_view bytes);

// Un archivo que se escribe a trozos, sin tener entero lo que se escribe: se crea (o se vacía)
// al construirlo, escribir() añade bytes y terminar() los lleva al disco y lo cierra. Pasa por
// la costura de fallos con las mismas operaciones que escribir_volcado, y sus errores son los
// mismos ErrorArchivo. Sin terminar(), al destruirlo se cierra a medias: quien lo creó lo borra.
class ArchivoEnEscritura {
 public:
  explicit ArchivoEnEscritura(const std::filesystem::path& ruta);
  ArchivoEnEscritura(const ArchivoEnEscritura&) = delete;
  ArchivoEnEscritura& operator=(const ArchivoEnEscritura&) = delete;

  const std::filesystem::path& ruta() const { return ruta_; }
  void escribir(std::string_view bytes);
  void terminar();

 private:
  void vaciar();

  std::filesystem::path ruta_;
  std::string pendiente_;       // lo escrito que aún no se ha pasado al sistema
  std::uint64_t posicion_ = 0;  // dónde va lo pendiente
  bool empezado_ = false;       // ya pasó la costura de escribir
  Manejador manejador_;
};

}  // namespace tts
