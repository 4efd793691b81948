// SPDX-License-Identifier: EUPL-1.2
// La carpeta de trabajo: la que comparten el programa de horarios y esta utilidad
// ("C:\QTEMP", resuelta por comun/rutas.h), sus archivos de tabla, el procedimiento de tabla
// nueva y la preparación con la que la exportación sustituye las tablas de una vez.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comun/archivos.h"
#include "comun/rutas.h"
#include "tables/tabla.h"

namespace tts {

class Informe;

// Error que dice que la carpeta de trabajo no existe (y que la utilidad no la crea), o que
// no es una carpeta. Sin efecto si la carpeta existe.
void exigir_carpeta_de_trabajo(const std::filesystem::path& carpeta);

// El archivo de la tabla (nombre sin extensión + ".DBF" / ".MDX") en una carpeta, buscando
// sin distinguir mayúsculas la entrada que ya exista.
std::filesystem::path archivo_tabla(const std::filesystem::path& carpeta, std::string_view tabla);
std::filesystem::path archivo_indice(const std::filesystem::path& carpeta, std::string_view tabla);

// El procedimiento de tabla nueva: borra T.DBF y T.MDX de la carpeta si existen (Error si
// otro programa los tiene abiertos) y crea la tabla vacía con esos campos e índices, que
// queda abierta en exclusiva para quien la llena (Tabla::crear). Error que nombra la carpeta
// si ésta no existe.
Tabla tabla_nueva(const std::filesystem::path& carpeta, std::string_view tabla,
                  std::span<const DefinicionCampo> campos, std::span<const DefinicionIndice> indices = {});

// Un fallo de archivo dentro de la carpeta de preparación (abajo) se lanza de nuevo dicho
// con la carpeta de trabajo que conoce el usuario ("No se pueden escribir las tablas nuevas
// en la carpeta de trabajo «X» (motivo)..."); otro fallo de archivo, tal cual.
[[noreturn]] void relanzar_en_la_carpeta_de_trabajo(const ErrorArchivo& e);

// La preparación de la exportación: las tablas se construyen en una carpeta dentro de la
// carpeta de trabajo y sólo sustituyen a las vivas cuando todos los pasos han ido bien.
// La sustitución no la rompe una caída: las tablas preparadas se vuelcan al disco, la
// preparación se marca completa, y sólo entonces se sustituyen las vivas una a una. Una
// preparación completa que encuentre la ejecución siguiente (de cualquier dirección) se
// termina de sustituir; una sin marca se borra, porque las vivas no se tocaron. Así la
// carpeta de trabajo tiene siempre las tablas de una sola exportación, enteras.
class Preparacion {
 public:
  // Recupera la preparación que dejara una ejecución interrumpida (ver recuperar) y crea una
  // vacía. Error si la carpeta de trabajo no existe.
  explicit Preparacion(const std::filesystem::path& carpeta_trabajo);
  // Sin marca de completa, borra la preparación: las tablas vivas quedan como estaban.
  ~Preparacion();
  Preparacion(const Preparacion&) = delete;
  Preparacion& operator=(const Preparacion&) = delete;

  const std::filesystem::path& carpeta() const { return preparacion_; }

  // Comprueba que ningún archivo vivo que se va a sustituir lo tenga abierto otro programa
  // (Error, antes de tocar nada), vuelca al disco las tablas preparadas, marca la
  // preparación completa, mueve cada archivo preparado sobre su nombre vivo (y borra el .MDX
  // vivo de las tablas que no tienen) y borra la preparación. Un fallo antes de la marca deja
  // las vivas como estaban; uno después se reintenta una vez (y se avisa en el informe, si
  // se da); si vuelve a fallar, Error y la próxima ejecución termina la sustitución.
  void confirmar(std::span<const std::string> tablas, Informe* informe = nullptr);

  // Lo que haya dejado en la carpeta de trabajo una exportación interrumpida: una preparación
  // completa se termina de sustituir, una incompleta se borra. Devuelve la frase para el
  // informe, o nada si no había preparación. Error si una tabla viva está en uso.
  static std::optional<std::string> recuperar(const std::filesystem::path& carpeta_trabajo);

 private:
  std::filesystem::path trabajo_;
  std::filesystem::path preparacion_;
  bool marcada_ = false;
};

}  // namespace tts
