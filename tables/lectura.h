// SPDX-License-Identifier: EUPL-1.2
// La lectura de lo que dejan en un .DBF los escritores dBase que no son esta utilidad (SOLUC
// la escribe el programa de horarios): las variantes de cabecera (dBase III/IV, FoxPro y
// Visual FoxPro, dBase 7), los campos binarios de FoxPro y dBase 7, las fechas julianas y el
// relleno de los campos de caracteres con blancos o con ceros. Sólo para tables/: Tabla lee
// con esto la tabla que abre y la que crea.
//
// analizar no se fía de la cabecera: comprueba cada longitud contra las demás y contra el
// tamaño del archivo antes de usarla, y un archivo que no cuadra es un Error que nombra la
// tabla ("La tabla SOLUC.DBF está dañada: ..."). Lo que analizar da por bueno se puede leer
// sin salirse de los bytes del archivo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/tabla.h"

namespace tts::lectura {

enum class Variante { dbase, foxpro, dbase7 };

struct Campo {
  std::string nombre;
  char tipo = 'C';
  std::size_t longitud = 0;
  int decimales = 0;
  std::size_t desplazamiento = 0;  // desde el principio del registro (byte de borrado incluido)
  bool visible = true;             // las columnas de sistema de Visual FoxPro no lo son
};

// Lo que dice un archivo .DBF ya comprobado contra su propio tamaño.
struct Estructura {
  Variante variante = Variante::dbase;
  std::size_t long_cabecera = 0;
  std::size_t long_registro = 0;
  std::size_t registros = 0;
  std::vector<Campo> campos;
};

// La estructura de los bytes de un .DBF (al menos la cabecera entera; los registros que
// anuncia, si se quiere comprobarlos). ruta sólo nombra la tabla en el Error.
Estructura analizar(std::string_view datos, const std::filesystem::path& ruta);

// El texto de un campo tal como lo ve quien lo lee: sin el relleno de blancos (o de ceros,
// que dejan otros escritores) de los campos de caracteres, los números recortados, los
// lógicos como "T", "F" o vacío, las fechas como AAAAMMDD y los binarios en decimal.
std::string texto_de(const Campo& c, Variante v, std::string_view bytes);

// Si el campo guarda un número en binario (I, +, O; B, Y, T en Visual FoxPro), y ese número,
// o nada si está vacío.
bool es_binario(const Campo& c, Variante v);
std::optional<double> numero_binario(const Campo& c, Variante v, std::string_view bytes);

// Un número decimal en texto (con signo +/- opcional), o nada si no lo es o no es finito.
std::optional<double> leer_doble(std::string_view texto);

// El texto más corto que vuelve a dar el mismo doble; vacío si no es finito.
std::string texto_de_doble(double v);

// La clase de campo con que una tabla abierta presenta cada tipo de dBase.
DefinicionCampo definicion_de(const Campo& c);

}  // namespace tts::lectura
