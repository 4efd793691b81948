// SPDX-License-Identifier: EUPL-1.2
// La lectura de un archivo XML en flujo: el analizador SAX2 de libxml2 recorre el archivo
// una vez, de principio a fin y a trozos, sin tener el documento en memoria ni construir sus
// nodos, y avisa a un receptor de cada etiqueta de inicio (su nombre y sus atributos), de
// cada trozo de texto y de cada etiqueta de fin. Es la única lectura en flujo del programa:
// el sobre de la administración (Sobre) y el resultado de una importación (la página de
// horarios) se leen con ella.
//
// Lo que promete, lea lo que lea, con las mismas reglas que la carga entera
// (Documento::cargar):
// - Antes de analizar, la revisión de los primeros bytes: un archivo vacío, con sólo
//   blancos o que no empieza por «<» no es XML; la codificación, por su marca o sus primeros
//   bytes (UTF-32 y EBCDIC no se admiten) y por su declaración, que debe ser una de las
//   admitidas y casar con los bytes; un archivo que declara ISO-8859-1 o windows-1252 pero
//   que un editor volvió a guardar en UTF-8 se lee como UTF-8 (y se dice en lo leído).
// - Sin red, sin cargar ni validar DTD, sin sustituir entidades, con los límites de
//   libxml2; un archivo de más de 2 GB no se analiza. Un DTD o una declaración de entidad
//   detienen la lectura y son un Error. Un texto seguido de más de kTextoMaximoXml bytes (lo
//   que libxml2 admite en un nodo de texto) es un Error.
// - Nada escribe en ninguna salida estándar (xml/silencio.h), y los manejadores de error
//   de libxml2 quedan al acabar como estaban.
// - Un archivo que no es XML bien formado es un Error con una frase en castellano, con la
//   línea y la columna, aunque el fallo esté al final: el receptor puede haber recibido ya
//   una parte del documento, y debe tirar lo recibido.
// - Lo que recibe el receptor, y el Error que sale, no dependen de cómo caigan los trozos
//   en que se lee el archivo.
//
// Las frases de lo que sólo sabe decir quien lee, porque dependen del archivo que esperaba
// (que no existe, que está vacío, que trae un DTD...), las pone él (FrasesArchivo); las
// demás (un XML mal formado, una codificación que no se admite) son las de la lectura.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "xml/documento.h"

namespace tts {

namespace xml_interno {
struct Flujo;  // lo que lleva una lectura en curso (xml/flujo.cpp)
}  // namespace xml_interno

// Una etiqueta de inicio tal como llega al receptor. Ella y lo que da valen sólo durante la
// llamada que la recibe: quien quiera guardar un nombre o un valor, lo copia.
//
// Los nombres se pueden dar con sus letras o, donde se compara mucho, por su posición en la
// lista de nombres del receptor (ReceptorXml::nombres), que se compara sin mirar sus letras.
class EtiquetaXml {
 public:
  // El nombre del elemento, sin prefijo.
  std::string_view nombre() const;
  // Si el elemento no está en ningún espacio de nombres y se llama así (los de los
  // archivos de la administración y de los resultados no lo están).
  bool es(std::string_view nombre) const;
  bool es(std::size_t nombre) const { return sin_espacio_ && nombre_ == buscado(nombre); }
  // El valor de un atributo sin espacio de nombres, con las referencias ya deshechas
  // («&amp;» es «&»), en UTF-8; nada si la etiqueta no lo lleva.
  std::optional<std::string_view> atributo(std::string_view nombre) const;
  std::optional<std::string_view> atributo(std::size_t nombre) const {
    const unsigned char* nombre_buscado = buscado(nombre);
    for (int i = 0; i < atributos_; ++i)
      if (valores_[5 * i + 2] == nullptr && valores_[5 * i] == nombre_buscado) return valor(i);
    return std::nullopt;
  }
  // La línea del archivo donde está la etiqueta (desde 1), para los mensajes.
  long linea() const { return linea_; }

 private:
  friend struct xml_interno::Flujo;
  EtiquetaXml() = default;
  std::string_view valor(int i) const;  // el del atributo i
  // El nombre de esa posición de la lista del receptor, como lo da el analizador (que guarda
  // cada nombre una vez): se compara por su dirección.
  const unsigned char* buscado(std::size_t nombre) const {
    if (nombre >= cuantos_buscados_) fuera_de_la_lista(nombre);
    return buscados_[nombre];
  }
  [[noreturn]] static void fuera_de_la_lista(std::size_t nombre);
  const unsigned char* const* buscados_ = nullptr;
  std::size_t cuantos_buscados_ = 0;
  const unsigned char* nombre_ = nullptr;
  bool sin_espacio_ = true;
  int atributos_ = 0;
  const unsigned char** valores_ = nullptr;  // de cinco en cinco, como los da libxml2
  long linea_ = 0;
  xml_interno::Flujo* flujo_ = nullptr;
};

// Quien recibe lo leído, en el orden del documento: cada elemento del documento, la raíz y
// los de dentro, con su etiqueta de inicio, sus textos (y los de sus hijos, entre sus
// etiquetas) y su etiqueta de fin. Un texto puede llegar en varios trozos seguidos, cortados
// en cualquier sitio entre dos caracteres; los de las secciones CDATA llegan igual. Nada de
// fuera de la raíz llega al receptor.
//
// Una excepción que sale de un receptor detiene la lectura y sale tal cual de leer_en_flujo.
class ReceptorXml {
 public:
  virtual ~ReceptorXml() = default;
  // Los nombres (de elemento o de atributo) que el receptor da por su posición en esta
  // lista a EtiquetaXml::es y atributo; la lectura la pide al empezar y debe valer lo que
  // ella dure. Ninguno si no la da.
  virtual std::span<const std::string_view> nombres() const { return {}; }
  virtual void empieza(const EtiquetaXml& etiqueta) = 0;
  virtual void texto(std::string_view trozo) = 0;  // UTF-8; vale durante la llamada
  virtual void acaba() = 0;
};

// Lo que se aconseja en las frases de un archivo que no es XML bien formado, o que no está
// en la codificación que declara: depende de dónde sale el archivo. Los textos, en
// castellano y como se dicen dentro de una frase.
struct RemedioXml {
  // Los archivos de esa clase, en minúscula: «los archivos de la administración».
  std::string_view quienes;
  // Lo que no es un archivo que no tiene lo que ellos: «no es un archivo de la administración».
  std::string_view no_es;
  // Cómo volver a tenerlo, en minúscula y sin punto: «vuelva a sacarlo de la administración».
  std::string_view rehacer;
  // La frase entera de qué hacer si está cortado: «Vuelva a sacar el archivo de la
  // administración, o cópielo de nuevo si se cortó al copiarlo.»
  std::string_view cortado;
  // La frase entera de qué elegir en su lugar: «Elija el archivo XML que exportó la
  // administración.»
  std::string_view elegir;
};

// Las frases de lo que hace que un archivo no sea el que espera quien lo lee: cada una
// nombra el archivo, dice qué le pasa y qué debe hacer el usuario, y depende de qué archivo
// se esperaba. Cada método lanza el Error con su frase y no vuelve. archivo: la ruta del
// archivo que se abre, o su nombre tal como se enseña en los mensajes.
class FrasesArchivo {
 public:
  virtual ~FrasesArchivo() = default;

  // Lo que se aconseja en las frases de la lectura (un XML mal formado, unos bytes de otra
  // codificación, un archivo sin nada más que blancos o que no es XML).
  virtual const RemedioXml& remedio() const = 0;

  // El archivo no se puede abrir: no existe, es una carpeta, no es un archivo normal (un
  // dispositivo, una tubería), el sistema no deja leerlo (motivo: el del sistema, en
  // castellano) o pasa de 2 GB.
  [[noreturn]] virtual void no_existe(const std::filesystem::path& archivo) const = 0;
  [[noreturn]] virtual void es_carpeta(const std::filesystem::path& archivo) const = 0;
  [[noreturn]] virtual void no_es_normal(const std::filesystem::path& archivo) const = 0;
  [[noreturn]] virtual void no_se_lee(const std::filesystem::path& archivo, const std::string& motivo) const = 0;
  [[noreturn]] virtual void demasiado_grande(const std::string& archivo) const = 0;

  // No tiene ni un byte.
  [[noreturn]] virtual void vacio(const std::string& archivo) const = 0;
  // Declara un DTD o entidades, desde esa línea (0 si no se sabe).
  [[noreturn]] virtual void declara_dtd(const std::string& archivo, long linea) const = 0;
  // Un texto seguido de más de los bytes que se admiten, que empieza en esa línea; largo:
  // lo que se leyó de él (el texto entero si se dice al acabar, ErroresXml).
  [[noreturn]] virtual void texto_desmedido(const std::string& archivo, std::size_t largo, long linea) const = 0;
  // Bien formado pero sin elemento raíz.
  [[noreturn]] virtual void sin_raiz(const std::string& archivo) const = 0;
  // El analizador no dio el documento y no dijo por qué.
  [[noreturn]] virtual void sin_documento(const std::string& archivo) const = 0;
  // Acaba con esa etiqueta abierta desde esa línea (ErroresXml::en_flujo).
  [[noreturn]] virtual void cortado(const std::string& archivo, std::string_view etiqueta, long linea) const = 0;
};

// Cómo se dice lo que está mal en el archivo.
enum class ErroresXml : unsigned char {
  // Como la carga entera (Documento::cargar), en su orden y con las mismas frases, para que
  // las dos lecturas de un mismo archivo digan lo mismo: primero si está bien formado, y
  // después un texto desmedido, con su largo entero.
  como_documento,
  // Los de la lectura en flujo, que sabe más que la carga entera: un texto desmedido se
  // dice en cuanto se lee, sin leer el resto; un archivo cortado nombra la etiqueta que de
  // verdad queda abierta y la línea donde se abrió (FrasesArchivo::cortado); un carácter
  // nulo antes del final, que libxml2 confunde con el final, se dice como un carácter que
  // XML no admite.
  en_flujo,
};

struct OpcionesFlujo {
  ErroresXml errores = ErroresXml::como_documento;
  // Guardar lo que el documento tiene fuera de su raíz (LeidoEnFlujo::prologo).
  bool con_prologo = false;
};

// Lo que la lectura sabe del archivo al acabar bien.
struct LeidoEnFlujo {
  // Si declaraba ISO-8859-1 o windows-1252 y sus bytes eran UTF-8 (un archivo que un editor
  // volvió a guardar): la codificación declarada, tal como está escrita. Si no, nada.
  std::optional<std::string> leido_como_utf8;
  // Con con_prologo: un documento sin raíz con la declaración, la codificación (la
  // declarada) y los comentarios e instrucciones de proceso que el archivo tiene fuera de su
  // raíz, en su orden. Nulo si no se pidió.
  std::unique_ptr<Documento> prologo;
};

// Los bytes que puede tener un texto seguido (lo que libxml2 admite en un nodo de texto).
inline constexpr std::size_t kTextoMaximoXml = 10000000;

// Lo que se pide al archivo cada vez.
inline constexpr std::size_t kTrozoFlujo = 64 * 1024;

// Lee el archivo en flujo y da lo leído al receptor. Error (con las frases de frases para lo
// que dependen de él) si no se puede abrir o leer, si no es XML bien formado en una
// codificación admitida o si declara un DTD; la excepción de un receptor, tal cual.
LeidoEnFlujo leer_en_flujo(const std::filesystem::path& archivo, ReceptorXml& receptor, const FrasesArchivo& frases,
                           const OpcionesFlujo& opciones = {});

// Lo mismo con unos bytes en memoria, que se leen a trozos del tamaño dado como los de un
// archivo (para las pruebas, que cortan los trozos donde quieren). nombre: el del archivo en
// los mensajes; vacío, «(documento en memoria)».
LeidoEnFlujo leer_en_flujo_memoria(std::string_view bytes, std::string_view nombre, ReceptorXml& receptor,
                                   const FrasesArchivo& frases, const OpcionesFlujo& opciones = {},
                                   std::size_t trozo = kTrozoFlujo);

}  // namespace tts
