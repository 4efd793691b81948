// SPDX-License-Identifier: EUPL-1.2
#include "tables/componentes.h"

#include <system_error>

#include "comun/error.h"
#include "comun/rutas.h"
#include "tables/bloqueo.h"
#include "tables/carpeta.h"

namespace tts {

// Any table already open is closed first, so reopening on another folder never leaves two handles.
// The folder is checked before the file is looked up, so a missing folder gets its own message
// instead of "missing table".
void Componente::abrir(const std::filesystem::path& carpeta) {
  cerrar();
  exigir_carpeta_de_trabajo(carpeta);
  const auto ruta = archivo_tabla(carpeta, tabla_);
  std::error_code ec;
  // The error_code overload does not throw. A path that cannot be examined gets a status that is
  // not a regular file, so it ends in the "missing table" message below.
  const auto estado = std::filesystem::status(ruta, ec);
  // Something that exists under the table's name but is a directory or device gets its own
  // message. For SOLUC the advice points to the timetable program; for the other tables it points
  // to the export.
  if (std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado))
    throw Error("La tabla " + tabla_ + ".DBF de la carpeta de trabajo «" + texto_ruta(carpeta) +
                "» no es un archivo sino una carpeta o un dispositivo: quítela de allí y vuelva a " +
                (tabla_ == "SOLUC" ? "escribir la solución desde el programa de horarios." : "exportar."));
  if (!std::filesystem::is_regular_file(estado)) {
    const std::string falta = "No existe la tabla " + tabla_ + ".DBF en la carpeta de trabajo «" + texto_ruta(carpeta) + "». ";
    // SOLUC la escribe el programa de horarios; las demás, la exportación.
    throw Error(falta + (tabla_ == "SOLUC"
                             ? "El programa de horarios la escribe cuando termina el horario: termínelo allí y vuelva a "
                               "importar."
                             : "Sale de la exportación: exporte primero el archivo de la administración y vuelva a "
                               "importar."));
  }
  // Only ErrorSinEscritura is reworded here. Any other failure from Tabla::abrir, such as the
  // table being in use, propagates as it was thrown.
  try {
    abierta_.emplace(Tabla::abrir(ruta, Modo::exclusivo, nombre_));
  } catch (const ErrorSinEscritura& e) {
    throw Error("La tabla " + tabla_ + ".DBF de la carpeta de trabajo «" + texto_ruta(carpeta) +
                "» no se puede abrir en exclusiva porque no se puede escribir en ella (" + e.motivo() +
                "): la importación la usa así para que ningún otro programa la cambie mientras la lee. Dé permiso "
                "de escritura en esa carpeta y en sus tablas (quite la marca de sólo lectura si la tienen) y vuelva "
                "a intentarlo.");
  }
}

// Calling this on a closed component does nothing, so abrir can call it unconditionally.
void Componente::cerrar() {
  if (!abierta_) return;
  try {
    abierta_->cerrar();
  } catch (...) {
    // Cerrar no lanza: el archivo y su bloqueo se sueltan igualmente al destruir la tabla.
  }
  // The optional is reset even when closing threw, so abierto() is false afterwards.
  abierta_.reset();
}

Tabla& Componente::tabla() {
  if (!abierta_) throw Error("La tabla " + tabla_ + ".DBF no está abierta.");
  return *abierta_;
}

// The order differs from the declaration order in Componentes; abrir_todos and cerrar_todos both
// follow this order.
std::array<Componente*, 8> Componentes::en_orden() {
  return {&wwTableSoluc, &wwTableGrupos, &wwTableCursos, &wwTableProfesor,
          &wwTableAulas, &wwTableNomAsg, &wwTableTramos, &wwTableAsig};
}

// When one component fails, the ones before it stay open. This loop does not close them.
void Componentes::abrir_todos(const std::filesystem::path& carpeta) {
  for (Componente* c : en_orden()) c->abrir(carpeta);
}

void Componentes::cerrar_todos() {
  for (Componente* c : en_orden()) c->cerrar();
}

}  // namespace tts
