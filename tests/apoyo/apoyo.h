// SPDX-License-Identifier: EUPL-1.2
// Apoyo común de las pruebas: carpetas temporales, archivos, órdenes externas y rutas.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "comun/error.h"

namespace tts::prueba {

// Una carpeta temporal nueva, que se borra con todo su contenido al destruirse.
class CarpetaTemporal {
 public:
  CarpetaTemporal();
  ~CarpetaTemporal();
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  const std::filesystem::path& ruta() const { return ruta_; }
  std::filesystem::path operator/(std::string_view nombre) const { return ruta_ / nombre; }

 private:
  std::filesystem::path ruta_;
};

// Una carpeta en la que nadie puede escribir, ni root: se le pone la marca de inmutable del
// sistema de archivos mientras vive el objeto. Donde el sistema no la admite, disponible() es
// falso y la carpeta queda como estaba.
class CarpetaInmutable {
 public:
  explicit CarpetaInmutable(const std::filesystem::path& carpeta);
  ~CarpetaInmutable();
  CarpetaInmutable(const CarpetaInmutable&) = delete;
  CarpetaInmutable& operator=(const CarpetaInmutable&) = delete;
  bool disponible() const { return marcada_; }

 private:
  std::filesystem::path carpeta_;
  bool marcada_ = false;
};

std::string leer_archivo(const std::filesystem::path& ruta);
void escribir_archivo(const std::filesystem::path& ruta, std::string_view contenido);

// Todo lo que hay bajo una carpeta: cada ruta relativa con sus bytes (una carpeta, con
// kCarpeta). restaurar deja la carpeta exactamente así.
using Arbol = std::map<std::string, std::string>;
inline constexpr std::string_view kCarpeta = "<carpeta>";
Arbol arbol(const std::filesystem::path& carpeta);
void restaurar(const std::filesystem::path& carpeta, const Arbol& a);

// Una tabla (.DBF) o un índice (.MDX) lleva en su cabecera el día en que se escribió. Para
// comparar lo que escriben dos ejecuciones, que pueden caer a ambos lados de la medianoche,
// sin_fechas pone a cero esos bytes en cada tabla e índice del árbol; el resto, igual. Que
// la fecha sea la del día lo comprueban las pruebas de la cabecera.
Arbol sin_fechas(Arbol a);

// Si las pruebas corren en POSIX (en Windows, false).
bool en_posix();
// Si las pruebas de Windows corren bajo Wine (en POSIX, false).
bool bajo_wine();

// Si quitar el permiso de escritura de una carpeta impide de verdad escribir en ella: en
// POSIX, salvo para root; en Windows los permisos de std::filesystem sólo tocan el atributo
// de sólo lectura, que no cuenta en las carpetas.
bool permisos_cuentan();

// Fija (o, con nullptr, quita) una variable de entorno del proceso.
void poner_entorno(const char* nombre, const char* valor);
// Vuelve a leer la zona horaria de TZ (tzset).
void releer_zona_horaria();

struct Salida {
  int codigo = -1;     // código de salida de la orden
  std::string texto;   // su salida estándar
  std::string errores; // su salida de errores
};
// Ejecuta una orden (sin entrada estándar) y recoge su salida. En POSIX es una orden de la
// shell; en Windows, una línea de órdenes: el programa y sus argumentos, sin redirecciones.
Salida ejecutar(const std::string& orden);

// Ejecuta un programa de Python 3 del sistema (el que tiene dbfread y dbf) con argumentos
// ya entrecomillados.
Salida python(const std::string& programa, const std::string& argumentos = "");

// UTF-8 a UTF-16LE con marca de orden de bytes (sólo el plano básico, que es lo que usan
// las pruebas).
std::string utf16le_con_bom(std::string_view utf8);

// Entrecomillado de un argumento: para la shell en POSIX, para la línea de órdenes en Windows.
std::string comillas(std::string_view texto);

std::filesystem::path fixture(std::string_view relativa);  // tests/fixtures/<relativa>
std::filesystem::path fuente(std::string_view relativa);   // raíz del proyecto/<relativa>
std::filesystem::path binario(std::string_view relativa);  // carpeta de construcción/<relativa>

// El mensaje del Error que lanza f, o "" si no lanza.
template <class F>
std::string mensaje_de(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace tts::prueba
