// SPDX-License-Identifier: EUPL-1.2
// El sobre de los archivos de la administración: SERVICIO / BLOQUE_DATOS / grupo_datos
// (grupos con nombre en seq) / grupo_datos (registros) / dato (campos). Aquí está la lectura
// del archivo en flujo, que guarda sólo los grupos que se piden; el recorrido de registros
// que comparten todos los lectores, y el único punto donde el texto de un dato pasa a texto
// de un byte (Windows-1252), recortado o sin recortar.
//
// Cada grupo que el programa lee tiene una lista de campos: para cada posición que leen sus
// lectores, el nombre_dato que la lleva. Cuando un registro trae todos los nombres de la
// lista, cada valor sale del primer dato de ese nombre; si no, todos salen por su posición.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comun/informe.h"
#include "xml/documento.h"

namespace tts {

struct Campo {
  int posicion;                 // posición del dato, desde 0
  std::string_view nombre_dato; // nombre que lleva esa posición
};

struct DefinicionGrupo {
  std::string_view seq;            // nombre del grupo, por ejemplo "MATERIAS"
  std::span<const Campo> campos;   // posiciones que se leen, con sus nombres
};

// Los grupos que lee el programa, con sus listas de campos.
namespace grupos {
extern const DefinicionGrupo MATERIAS;
extern const DefinicionGrupo ACTIVIDADES;
extern const DefinicionGrupo EMPLEADOS;
extern const DefinicionGrupo DEPENDENCIAS;
extern const DefinicionGrupo CURSOS_DEL_CENTRO;
extern const DefinicionGrupo UNIDADES;
extern const DefinicionGrupo TRAMOS_HORARIOS;
extern const DefinicionGrupo ANNO_ACADEMICO;
}  // namespace grupos

// Un dato propio de un grupo (hijo dato del grupo, no de sus registros): su nombre_dato y
// su texto, en UTF-8 y sin recortar.
struct DatoPropio {
  std::string nombre_dato;
  std::string texto;
};

namespace xml_interno {
struct DatosSobre;     // lo guardado de un archivo (xml/sobre_datos.h)
struct GrupoLeido;
struct LecturaSobre;   // la lectura en flujo (xml/lectura.cpp)
}  // namespace xml_interno

// Lo que se guarda de un archivo leído: de cada grupo pedido, sus registros (los textos de
// sus datos y sus nombres, en orden del documento) y sus datos propios; si el documento
// tiene /SERVICIO/BLOQUE_DATOS; y, si se pide, lo que está fuera de la raíz. Nada más.
//
// La lectura es en flujo: el archivo se analiza una vez, de principio a fin, con las mismas
// garantías que Documento::cargar (sin red, sin DTD ni entidades, límites de libxml2, las
// mismas codificaciones) y los mismos mensajes de error, con línea y columna. Un archivo que
// no es XML bien formado es un Error aunque el fallo esté al final, y entonces no queda nada
// leído. Lo que se lee no depende de cómo caigan los trozos en que se lee el archivo.
//
// Lo leído pertenece al Sobre y no cambia: los Grupo y los Registro que se sacan de él lo
// consultan sin copiarlo, así que valen hasta que el Sobre se destruye o se le asigna otro.
// Trasladarlo (std::move) no los invalida: el Sobre nuevo se queda con lo mismo.
class Sobre {
 public:
  // grupos: los nombres (seq) de los grupos que se guardan. con_prologo: guardar también
  // lo que está fuera de la raíz (prologo()).
  static Sobre leer(const std::filesystem::path& archivo, std::span<const std::string_view> grupos,
                    bool con_prologo = false);
  static Sobre leer_memoria(std::string_view bytes, std::span<const std::string_view> grupos,
                            std::string_view nombre = "", bool con_prologo = false);

  Sobre(Sobre&&) noexcept;
  Sobre& operator=(Sobre&&) noexcept;
  ~Sobre();

  bool tiene_bloque() const;              // la raíz es SERVICIO y tiene BLOQUE_DATOS
  bool leido(std::string_view seq) const;  // si se pidió ese grupo
  // Si el archivo tiene algún grupo de ese nombre (con registros o sin ellos). Error si no
  // se pidió.
  bool hay_grupo(std::string_view seq) const;
  // Tras leer un archivo que declara ISO-8859-1 o windows-1252 pero cuyos bytes son UTF-8
  // (xml/cabecera.h): la codificación declarada, que el prólogo conserva para guardar.
  // Nada si el archivo se leyó como declara.
  const std::optional<std::string>& leido_como_utf8() const;

  // Datos propios de los grupos de ese nombre, en orden. Error si el grupo no se pidió.
  std::vector<DatoPropio> datos_propios(std::string_view seq) const;

  // Un documento sin raíz con la declaración, la codificación y los comentarios e
  // instrucciones de proceso que el archivo tiene fuera de su raíz, en su orden. Error si
  // no se pidió con_prologo. Quien lo toma puede llevárselo (std::move).
  Documento& prologo();

 private:
  friend class Grupo;
  friend struct xml_interno::LecturaSobre;
  explicit Sobre(std::unique_ptr<xml_interno::DatosSobre> datos);
  const xml_interno::GrupoLeido& grupo(std::string_view seq) const;  // Error si no se pidió

  std::unique_ptr<xml_interno::DatosSobre> datos_;
};

// Un registro utilizable (o, para el año académico, con al menos un dato). Vale mientras
// viva el Sobre del que sale y la DefinicionGrupo de su Grupo; se puede copiar.
class Registro {
 public:
  std::size_t cuantos_datos() const { return datos_; }
  bool por_nombre() const { return por_nombre_; }

  // Texto del dato de esa posición, en Windows-1252. Un dato que el registro no tiene da el
  // texto vacío y queda anotado (faltan()).
  std::string texto(int posicion) const;              // recortado
  std::string texto_sin_recortar(int posicion) const;
  std::string primer_caracter(int posicion) const;    // primer carácter del texto sin recortar ("" si vacío)

  // Posiciones leídas que el registro no tenía, sin repetir, en el orden en que se leyeron.
  const std::vector<int>& faltan() const { return faltan_; }
  std::size_t indice() const { return indice_; }  // posición del registro en el grupo, desde 0

 private:
  friend class Grupo;
  // El texto UTF-8 del dato de esa posición; nullopt si el registro no lo tiene.
  std::optional<std::string_view> dato(int posicion) const;
  const DefinicionGrupo* def_ = nullptr;
  const xml_interno::GrupoLeido* grupo_ = nullptr;
  std::uint32_t primer_dato_ = 0;
  std::uint32_t datos_ = 0;
  bool por_nombre_ = false;
  std::size_t indice_ = 0;
  mutable std::vector<int> faltan_;
};

// Un grupo de registros de un sobre leído: el recorrido de registros. Vale, con sus
// registros, mientras vivan el Sobre y la DefinicionGrupo con que se hizo.
class Grupo {
 public:
  // minimo_datos: 2 para los pasos de exportación (registro utilizable); 1 para el año
  // académico. Un registro sin ningún dato nunca es utilizable.
  // Error si el sobre no leyó ese grupo.
  Grupo(const Sobre& sobre, const DefinicionGrupo& def, std::size_t minimo_datos = 2);

  std::size_t registros() const { return registros_; }       // todos, utilizables o no
  const std::vector<Registro>& utilizables() const { return utilizables_; }
  std::size_t omitidos() const { return registros_ - utilizables_.size(); }

  // Anota en el informe lo que el usuario debe saber de la lectura: registros pasados por
  // alto por tener menos datos de los necesarios, registros a los que les faltaban
  // posiciones leídas, y que el grupo se leyó por nombre. Se llama tras el recorrido.
  void anotar(Informe& informe) const;

 private:
  const DefinicionGrupo* def_;
  std::size_t minimo_datos_;
  std::size_t registros_ = 0;
  std::vector<Registro> utilizables_;
};

// Texto de un nodo, o un texto UTF-8, como texto de un byte, recortado o no.
std::string texto_cp1252(const Nodo& nodo, bool recortado = true);
std::string texto_cp1252(std::string_view utf8, bool recortado = true);

}  // namespace tts
