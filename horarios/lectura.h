// SPDX-License-Identifier: EUPL-1.2
// La lectura del resultado de una importación (el nuestro o el de otro programa) en flujo
// (xml/flujo.h): etiqueta a etiqueta, sin tener el documento en memoria ni construir nodos.
// Se recorren los grupos de profesor de cada grupo HORARIOS_REGULARES y, de cada uno, sus
// entradas; de cada entrada se dan los datos que la página necesita. Los datos se toman por
// su nombre (nombre_dato) cuando la entrada los trae todos, y si no por su posición en el
// orden en que la importación los escribe.
//
// La lectura es segura como la del origen: sin red, sin DTD ni entidades (un DTD es un
// Error), con los límites de libxml2, sin escribir nada en ninguna salida; un archivo que no
// es XML bien formado es un Error con la línea y la columna, aunque el fallo esté al final, y
// uno cortado nombra la etiqueta que queda abierta. Cada Error dice que se elija el
// resultado que escribió la importación.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tts::horarios {

// Los datos de una entrada que usa la página, en UTF-8 y recortados; vacíos si no están.
// Valen mientras dura la llamada que los da.
struct EntradaLeida {
  std::string_view dia;          // N_DIASEMANA
  std::string_view tramo;        // X_TRAMO
  std::string_view dependencia;  // X_DEPENDENCIA
  std::string_view unidad;       // X_UNIDAD
  std::string_view curso;        // X_OFERTAMATRIG
  std::string_view materia;      // X_MATERIAOMG
  std::string_view horini;       // N_HORINI
  std::string_view horfin;       // N_HORFIN
  std::string_view actividad;    // X_ACTIVIDAD
};

// Quien recibe lo leído, en el orden del documento. La clave del profesor (X_EMPLEADO) llega
// al acabar su grupo, porque sus datos pueden ir antes o después de sus entradas.
class ReceptorResultado {
 public:
  virtual ~ReceptorResultado() = default;
  virtual void empieza_profesor() = 0;
  virtual void entrada(const EntradaLeida& entrada) = 0;
  virtual void acaba_profesor(std::string_view x_empleado) = 0;
};

struct CabeceraResultado {
  std::string fecha;  // atributo fecha de la raíz SERVICIO (UTF-8), o vacío
};

// Recorre el archivo. Error si no existe, no se puede leer, no es XML bien formado, declara
// un DTD o no tiene ningún grupo HORARIOS_REGULARES bajo /SERVICIO/BLOQUE_DATOS.
CabeceraResultado recorrer_resultado(const std::filesystem::path& archivo, ReceptorResultado& receptor);

// Lo mismo con unos bytes en memoria, leídos a trozos del tamaño dado; nombre: el del
// archivo en los mensajes.
CabeceraResultado recorrer_resultado_memoria(std::string_view bytes, std::string_view nombre,
                                             ReceptorResultado& receptor, std::size_t trozo);

}  // namespace tts::horarios
