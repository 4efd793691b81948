// SPDX-License-Identifier: EUPL-1.2
// Archivo abierto con su bloqueo. Un .DBF abierto en exclusiva lo ve así cualquier otro
// proceso: en POSIX, con un bloqueo de descripción de archivo abierto (fcntl F_OFD_SETLK,
// sin esperar) sobre la región de bloqueo de dBase, de escritura para el modo exclusivo y de
// lectura para el compartido; así lo ven también los programas que corren bajo Wine, que
// convierte LockFileEx en bloqueos POSIX. En Windows, los modos de compartición de CreateFile.
// El bloqueo y el archivo se sueltan al destruirse el objeto, por cualquier camino.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "comun/error.h"
#include "comun/manejador.h"
#include "tables/tabla.h"

namespace tts {

// El Error de una tabla que otro programa tiene abierta (mensaje_en_uso).
class ErrorEnUso : public Error {
 public:
  explicit ErrorEnUso(const std::filesystem::path& ruta);
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};

// El Error de una tabla que no se puede abrir en exclusiva porque no se puede escribir en
// ella (el archivo o el disco son de sólo lectura, o falta el permiso): el bloqueo exclusivo
// necesita abrirla para escribir.
class ErrorSinEscritura : public Error {
 public:
  ErrorSinEscritura(const std::filesystem::path& ruta, std::string motivo);
  const std::filesystem::path& ruta() const { return ruta_; }
  const std::string& motivo() const { return motivo_; }

 private:
  std::filesystem::path ruta_;
  std::string motivo_;
};

class ArchivoBloqueado {
 public:
  // Abre un archivo existente y toma el bloqueo del modo. ErrorEnUso si otro lo tiene;
  // ErrorSinEscritura si se pide en exclusiva y no se puede escribir en él (en compartido se
  // abre entonces sólo para leer); Error si no existe, no es un archivo o no se puede abrir
  // (ErrorArchivo, con su motivo).
  static ArchivoBloqueado abrir(const std::filesystem::path& ruta, Modo modo);

  // Crea un archivo nuevo (Error si ya existe) con el bloqueo exclusivo tomado. Los errores
  // de leer y escribir son ErrorArchivo (comun/archivos.h).
  static ArchivoBloqueado crear(const std::filesystem::path& ruta);

  ArchivoBloqueado(ArchivoBloqueado&& otro) noexcept = default;
  ArchivoBloqueado& operator=(ArchivoBloqueado&& otro) noexcept = default;

  std::string leer_todo() const;                                   // el archivo entero
  void escribir(std::uint64_t posicion, std::string_view datos);  // todo o Error
  void truncar(std::uint64_t tamano);
  void volcar();                                                   // lo escrito, al disco; o Error
  void cerrar() noexcept;                                          // suelta bloqueo y archivo
  void cerrar_comprobando();                                       // igual, con Error si el cierre falla
  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  ArchivoBloqueado(std::filesystem::path ruta, Manejador manejador)
      : ruta_(std::move(ruta)), manejador_(std::move(manejador)) {}
  std::filesystem::path ruta_;
  Manejador manejador_;  // cerrarlo suelta también el bloqueo
};

// Si otro programa tiene abierto el archivo (existente): intenta tomar el bloqueo exclusivo
// y lo suelta enseguida. Error si el archivo no se puede abrir por otra causa.
bool en_uso_por_otro(const std::filesystem::path& ruta);

// El mensaje de una tabla que otro programa tiene abierta.
std::string mensaje_en_uso(const std::filesystem::path& ruta);

}  // namespace tts
