// SPDX-License-Identifier: EUPL-1.2
// Lo que la página de horarios toma del archivo de la administración: el nombre de cada
// profesor, materia, actividad, unidad y dependencia por su clave, y los tramos horarios
// con sus horas, que son las filas de cada rejilla. Se lee en flujo (Sobre) y se guarda
// sólo eso: los nombres seguidos en un solo texto y, por cada lista, una TablaClaves de la
// clave al nombre. Las claves se guardan y se buscan como las da el sobre (Windows-1252,
// recortadas) y se comparan enteras y exactas; los nombres, en UTF-8 para la página.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "horarios/claves.h"
#include "xml/sobre.h"

namespace tts::horarios {

// Un tramo horario del origen. Las horas son minutos desde medianoche.
struct Tramo {
  std::string clave;   // X_TRAMO (Windows-1252)
  std::string texto;   // T_HORCEN (UTF-8)
  std::int32_t inicio = 0;
  std::int32_t fin = 0;
};

// Un profesor del origen, en el orden del grupo EMPLEADOS (sin repetir clave). Sus textos
// son de NombresOrigen y valen lo que dure.
struct ProfesorOrigen {
  std::string_view clave;   // X_EMPLEADO (Windows-1252)
  std::string_view nombre;  // "Apellido1 Apellido2, Nombre" (UTF-8)
};

class NombresOrigen {
 public:
  // Los grupos del sobre que se leen.
  static const std::vector<std::string_view>& grupos();

  // Lee el archivo en flujo. Error (con el nombre del archivo) si no es XML bien formado, si
  // no es un archivo de la administración o si no tiene tramos horarios utilizables, o si
  // las horas de un tramo no son números de minutos.
  static NombresOrigen leer(const std::filesystem::path& archivo);
  // Igual, de un sobre ya leído con grupos(); archivo sólo sirve para los mensajes.
  NombresOrigen(const Sobre& sobre, std::string_view archivo);

  // Sus listas apuntan a sus textos: no se copia ni se mueve (leer la devuelve sin moverla).
  NombresOrigen(const NombresOrigen&) = delete;
  NombresOrigen& operator=(const NombresOrigen&) = delete;

  // El nombre (UTF-8) de una clave, o nada si el origen no la tiene. La materia se busca
  // primero con su curso (X_OFERTAMATRIG) y, si no casa, por su clave sola. El del primer
  // registro con esa clave: los de otros registros con la misma no cuentan.
  std::optional<std::string_view> profesor(std::string_view clave) const;
  std::optional<std::string_view> materia(std::string_view curso, std::string_view clave) const;
  std::optional<std::string_view> actividad(std::string_view clave) const;
  std::optional<std::string_view> unidad(std::string_view clave) const;
  std::optional<std::string_view> dependencia(std::string_view clave) const;

  // Los tramos ordenados por su hora de inicio, después por la de fin y, a igualdad, en el
  // orden del documento; el índice de un tramo por su clave (el primero que la lleva).
  const std::vector<Tramo>& tramos() const { return tramos_; }
  std::optional<std::size_t> tramo(std::string_view clave) const;

  const std::vector<ProfesorOrigen>& profesores() const { return profesores_; }

 private:
  // Los tramos horarios del origen, en tramos_ y tramo_por_clave_. Error si no tiene.
  void leer_tramos(const Sobre& sobre, const std::string& nombre_archivo);

  // Un texto guardado en textos_.
  struct Texto {
    std::size_t desde, largo;
  };
  // De cada clave, su nombre (índice en nombres_): el del primer registro que la lleva.
  using Nombres = TablaClaves;

  std::string_view texto(const Texto& t) const { return std::string_view(textos_).substr(t.desde, t.largo); }
  Texto guardar(std::string_view texto);
  // Anota el nombre de una clave si es la primera vez que sale (las claves vacías no); true
  // si lo ha anotado.
  bool anotar(Nombres& nombres, std::string_view clave, std::string_view nombre_utf8);
  std::optional<std::string_view> buscar(const Nombres& nombres, std::string_view clave) const;

  std::string textos_;
  std::vector<Texto> nombres_;
  Nombres profesores_por_clave_;
  Nombres materias_;           // clave de la materia
  Nombres materias_en_curso_;  // curso + '\x1f' + clave de la materia
  Nombres actividades_;
  Nombres unidades_;
  Nombres dependencias_;
  std::vector<Tramo> tramos_;
  std::unordered_map<std::string, std::size_t> tramo_por_clave_;
  std::vector<ProfesorOrigen> profesores_;
};

}  // namespace tts::horarios
