// Archivos y carpetas en el disco, igual en POSIX y en Windows: sustituir un archivo por otro
// de una vez, borrar, crear una carpeta, volcar al disco lo escrito (también la entrada de
// una carpeta), y escribir un archivo entero ya volcado. Cada operación pasa por la costura
// de fallos (comun/fallos.h). Los errores son Error con una frase en castellano que nombra el
// archivo y el motivo ("no queda espacio en el disco"), nunca el texto del sistema en inglés.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "comun/error.h"

namespace tts {

// El motivo de un fallo del sistema, en castellano: de un código errno, o de un error_code
// (errno en POSIX, código de Windows en Windows).
std::string motivo_sistema(int codigo_errno);
std::string motivo_sistema(const std::error_code& ec);

namespace archivos {

// El Error de estas operaciones, que guarda también el motivo solo, para quien quiera decirlo
// con otras palabras.
class ErrorArchivo : public Error {
 public:
  ErrorArchivo(const std::string& mensaje, std::string motivo) : Error(mensaje), motivo_(std::move(motivo)) {}
  const std::string& motivo() const { return motivo_; }

 private:
  std::string motivo_;
};

// origen pasa a llamarse destino, que si existía queda sustituido de una vez.
void sustituir(const std::filesystem::path& origen, const std::filesystem::path& destino);

// Borra el archivo si existe.
void borrar(const std::filesystem::path& ruta);

// Crea la carpeta (Error si ya existe o no se puede).
void crear_carpeta(const std::filesystem::path& ruta);

// Vuelca al disco las entradas de la carpeta (los nombres creados, borrados o sustituidos
// en ella). En Windows lo hace ya cada sustitución; aquí no hace nada.
void volcar_carpeta(const std::filesystem::path& ruta);

// Vuelca al disco el contenido de un archivo ya escrito y cerrado.
void volcar_archivo(const std::filesystem::path& ruta);

// Crea (o vacía) el archivo, escribe los bytes, los vuelca al disco y lo cierra.
void escribir_volcado(const std::filesystem::path& ruta, std::string_view bytes);

}  // namespace archivos
}  // namespace tts
