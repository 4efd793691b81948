// SPDX-License-Identifier: EUPL-1.2
// Piezas que comparten los pasos de la exportación: la tabla de un paso (crear, llenar,
// cerrar, con sus cortes y sus filas en el informe), la forma en que un campo de caracteres
// guarda un texto y las notas del informe (listas breves de nombres, enteros que no lo son).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comun/informe.h"
#include "export/exportacion.h"
#include "tables/tabla.h"

namespace tts::pasos {

// Cuántos nombres se dan como mucho en una nota del informe.
inline constexpr std::size_t kNombresEnNota = 5;
// Cuántos valores cortados de una tabla se anotan uno a uno.
inline constexpr std::size_t kCortesEnNota = 3;

// Los valores cortados a la anchura de su campo que anota una tabla, reunidos para el
// informe: sin repetir (el mismo valor cortado en muchas filas es una nota) y a lo sumo
// kCortesEnNota; de los demás, cuántos hubo.
class Cortes {
 public:
  Cortes(Informe& destino, std::string tabla) : destino_(destino), tabla_(std::move(tabla)) {}
  Informe* informe() { return &propio_; }
  void volcar();  // pasa las notas al informe de destino

 private:
  Informe& destino_;
  std::string tabla_;
  Informe propio_;
};

// La tabla que escribe un paso. Se crea con el procedimiento de tabla nueva en la carpeta del
// contexto, abierta en exclusiva, o se abre para añadir filas a la que dejó el paso anterior;
// el paso la llena por tabla() y la cierra con cerrar(), que pasa al informe los valores que
// hubo que cortar a la anchura de su campo (Cortes) y las filas que escribió el paso
// ("ASIGNOMT: 12 filas (materias)"). Sin cerrar(), el destructor la cierra sin anotar nada:
// así acaba en un Error.
class TablaDelPaso {
 public:
  // Crea la tabla T. Error si no se puede (la tabla vieja en uso, la carpeta que falta...).
  TablaDelPaso(ContextoExportacion& ctx, std::string_view tabla, std::span<const DefinicionCampo> campos,
               std::span<const DefinicionIndice> indices = {});
  // Abre la tabla T que ya está en la carpeta del contexto, para añadirle filas.
  static TablaDelPaso para_anadir(ContextoExportacion& ctx, std::string_view tabla);

  TablaDelPaso(const TablaDelPaso&) = delete;
  TablaDelPaso& operator=(const TablaDelPaso&) = delete;

  Tabla& tabla() { return tabla_; }
  // Cierra la tabla y anota sus cortes y sus filas (con el detalle entre paréntesis, si se da).
  void cerrar(std::string_view detalle = "");

 private:
  TablaDelPaso(ContextoExportacion& ctx, std::string_view tabla, Tabla abierta);

  Informe& informe_;
  std::string nombre_;
  Cortes cortes_;
  Tabla tabla_;
  std::size_t filas_antes_;  // las que ya tenía al abrirse
};

// El texto tal como lo devuelve un campo de caracteres de esa anchura: los primeros
// `ancho` caracteres, sin blancos finales.
std::string almacenado(std::string_view texto, std::size_t ancho);

// Los primeros `ancho` caracteres (todo el texto si es más corto).
std::string_view inicio(std::string_view texto, std::size_t ancho);

// Una lista breve de nombres para una nota: los primeros, entre comillas simples, y
// "y N más" si hay más de los que caben. Los nombres ya van en UTF-8.
class ListaBreve {
 public:
  void anadir(std::string_view nombre_cp1252);
  std::size_t cuantos() const { return total_; }
  bool vacia() const { return total_ == 0; }
  std::string texto() const;

 private:
  std::vector<std::string> primeros_;
  std::size_t total_ = 0;
};

// El número entero de un dato. Si el texto no lo es, anota en el informe dónde estaba
// (grupo, registro, qué dato) y lanza el error de conversión, con su texto de siempre.
std::int32_t entero_del_registro(std::string_view texto, std::string_view grupo, std::size_t registro,
                                 std::string_view que, Informe& informe);

}  // namespace tts::pasos
