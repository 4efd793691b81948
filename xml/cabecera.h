// SPDX-License-Identifier: EUPL-1.2
// Lo que se decide sobre los bytes crudos de un archivo XML antes de analizarlo, igual para la
// carga entera (Documento) y para la lectura en flujo (Sobre), y se lean los bytes de una vez
// o a trozos de cualquier tamaño:
//
// - Que es un archivo XML: no está vacío, no tiene sólo blancos, y lo primero que no es un
//   blanco es «<».
// - Su codificación: la que dice su marca de orden de bytes o sus primeros bytes (UTF-8 o
//   UTF-16; UTF-32 y EBCDIC no se admiten) y la que nombra su declaración
//   <?xml ... encoding="..."?>, que debe ser una de las admitidas (xml/codificaciones.h) y
//   casar con esos bytes (un archivo UTF-16 no puede declarar una de un byte, ni al revés).
// - Si es un archivo de la administración que un editor volvió a guardar en UTF-8 sin cambiar
//   su declaración: dice encoding="ISO-8859-1" (o windows-1252) pero sus bytes son UTF-8
//   válido con al menos un carácter de varios bytes. Leído como dice, cada letra con acento
//   saldría como dos ("EducaciÃ³n"); se lee como UTF-8.
//
// Cada rechazo es un Error con la frase que lee el usuario, la misma que daría el analizador
// (xml/frases_error.h). Sólo para xml/.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "xml/flujo.h"
#include "xml/frases_error.h"

namespace tts::xml_interno {

class RevisionCabecera {
 public:
  // archivo: el nombre del archivo tal como se enseña en los mensajes; remedio: lo que se
  // aconseja en ellos, según de dónde sale (el de la administración si no se dice).
  explicit RevisionCabecera(std::string archivo, const RemedioXml& remedio = remedio_administracion());

  // Cada trozo de bytes, en orden desde el principio del archivo. Error en cuanto los bytes
  // vistos bastan para rechazar el archivo (no es XML, su codificación no se admite o no casa
  // con sus bytes), sin esperar al resto.
  void anadir(std::string_view trozo);

  // Si hace falta ver más bytes: hasta decidir lo anterior y, si la declaración nombra una
  // codificación de un byte que un editor pudo cambiar, hasta el final o el primer byte que
  // no es UTF-8.
  bool mira() const;

  // Tras el último trozo, o cuando mira() es falso. Error si el archivo está vacío o sólo
  // tiene blancos. Si se ha de leer como UTF-8 lo que declara una codificación de un byte: el
  // nombre declarado, tal como está escrito. Si no, nada: el archivo se lee como declara.
  std::optional<std::string> acabar();

 private:
  enum class Forma : unsigned char { sin_decidir, un_byte, utf16le, utf16be };
  enum class Paso : unsigned char { xml, entre, nombre, igual, comilla, valor, hecho };

  void decidir_forma();
  void decodificar(std::string_view bytes);
  void caracter(char32_t c);
  void declaracion(char32_t c);
  void valor(char32_t c);  // en el valor de un atributo de la declaración
  void comprobar_declarada();
  void comprobar_utf8(std::string_view bytes, bool final);

  std::string archivo_;
  const RemedioXml& remedio_;
  std::size_t vistos_ = 0;       // bytes vistos
  Forma forma_ = Forma::sin_decidir;
  std::string inicio_;           // los primeros bytes, hasta decidir la forma
  int impar_ = -1;               // en UTF-16, el byte de un carácter a medias
  bool primero_ = true;          // el siguiente carácter es el primero (la marca UTF-16 se salta)
  bool visto_no_blanco_ = false;

  // La declaración, carácter a carácter, con la línea y la columna como las cuenta libxml2.
  Paso paso_ = Paso::xml;
  std::size_t casados_ = 0;      // caracteres de "<?xml" ya vistos
  std::string nombre_;
  std::string valor_;
  char32_t comilla_ = 0;
  int linea_ = 1;
  int columna_ = 1;
  std::string declarada_;
  int linea_declarada_ = 0;      // justo tras la comilla que cierra su nombre
  int columna_declarada_ = 0;

  // El archivo reguardado.
  bool reguardable_ = false;     // la declaración nombra ISO-8859-1 o windows-1252
  bool utf8_ = true;             // los bytes vistos son UTF-8
  bool multibyte_ = false;       // y alguno de varios bytes
  std::string incompleto_;       // un carácter a medias al final del último trozo
};

// La revisión de unos bytes enteros: acabar() tras anadir(bytes).
std::optional<std::string> revisar_cabecera(std::string_view bytes, const std::string& archivo);

}  // namespace tts::xml_interno
