// SPDX-License-Identifier: EUPL-1.2
// Piezas de libxml2 que comparten la carga del documento entero (Documento) y la lectura en
// flujo (xml/flujo.h): la preparación única de la biblioteca, la apertura del archivo con
// sus comprobaciones, lo que el analizador deja anotado (el primer error, si el documento
// declara un DTD, si algún byte no se pudo convertir) y los mensajes que se hacen con ello.
// Sólo para xml/.
#pragma once

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xml/documento.h"
#include "xml/flujo.h"
#include "xml/silencio.h"


namespace tts::xml_interno {

// Los nodos y los árboles de libxml2 que hay tras un Nodo y un Documento, para la lectura en
// flujo y la escritura en flujo.
struct AccesoLibxml2 {
  static xmlNode* nodo(const Nodo& n) { return n.nodo_; }
  static xmlDoc* arbol(const Documento& d) { return d.arbol(); }
  // Un Documento que se queda con el árbol (Error si es nulo).
  static Documento documento(xmlDoc* arbol) { return Documento(arbol); }
  // Libera un elemento suelto del documento (Error si está en el árbol o es de otro).
  static void liberar(Documento& d, Nodo suelto) { d.liberar(suelto); }
};

void iniciar_libxml2();

// Un documento leído como UTF-8 aunque declaraba otra codificación (un archivo que un editor
// volvió a guardar) conserva la declarada, que es con la que se guarda.
void conservar_codificacion(xmlDoc* documento, const std::string& declarada);

// "(documento en memoria)" si no hay nombre.
std::string nombre_para_mensajes(std::string_view nombre);

// Abre el archivo para leer sus bytes, tras comprobar que existe, que es un archivo normal y
// que no pasa del tamaño admitido. Error con la frase de frases si no.
std::ifstream abrir_para_leer(const std::filesystem::path& archivo, const FrasesArchivo& frases);

// Las frases del archivo de la administración, las de Documento::cargar y Sobre.
const FrasesArchivo& frases_administracion();
// El Error de un archivo que no se puede leer a medio camino.
[[noreturn]] void no_se_lee(const std::filesystem::path& archivo, const std::string& por_que);

// El Error del archivo vacío, del que sólo tiene blancos, del que no empieza por «<» (no es
// XML), del demasiado grande (más de lo que libxml2 analiza), del que no tiene elemento raíz
// y del que tiene un texto de más de los que se admiten (largo, y la línea donde empieza si
// se sabe).
[[noreturn]] void vacio(const std::string& archivo);
// Los dos que dependen de dónde sale el archivo, con su remedio.
[[noreturn]] void solo_blancos(const std::string& archivo, const RemedioXml& remedio);
[[noreturn]] void no_es_xml(const std::string& archivo, const RemedioXml& remedio);
[[noreturn]] void demasiado_grande(const std::string& archivo);
[[noreturn]] void sin_raiz(const std::string& archivo);
[[noreturn]] void texto_demasiado_largo(const std::string& archivo, std::size_t largo, long linea);

// Los textos seguidos dentro de la raíz, lo que la carga entera deja en un solo nodo de texto
// (o de CDATA): libxml2 no admite uno de más de XML_MAX_TEXT_LENGTH bytes, y aquí se mide
// igual para las dos lecturas, con el largo entero del primero que pasa y la línea donde
// empieza. Los manejadores de cada lectura le dicen qué encuentran.
// Se llama una vez por etiqueta y por trozo de texto: va entera aquí, en línea.
class MedidaTextos {
 public:
  // Una etiqueta de inicio.
  void abrir() {
    cortar();
    ++abiertos_;
  }
  // Una de fin.
  void cerrar() {
    cortar();
    if (abiertos_ > 0) --abiertos_;
  }
  // Un comentario o una instrucción de proceso, que también acaban el texto.
  void cortar() {
    if (corrido_ != Corrido::ninguno && largo_corrido_ > XML_MAX_TEXT_LENGTH && largo_desmedido_ == 0) {
      largo_desmedido_ = largo_corrido_;
      linea_desmedido_ = linea_corrido_;
    }
    corrido_ = Corrido::ninguno;
    largo_corrido_ = 0;
  }
  // Un trozo de texto (o de CDATA) en esa línea. Devuelve si el texto seguido, con él, aún
  // cabe en el largo admitido.
  bool contar(bool cdata, int largo, long linea) {
    if (abiertos_ == 0 || largo <= 0) return true;
    const Corrido tipo = cdata ? Corrido::cdata : Corrido::texto;
    if (corrido_ != tipo) {
      cortar();
      corrido_ = tipo;
      linea_corrido_ = linea;
    }
    largo_corrido_ += static_cast<std::size_t>(largo);
    return largo_corrido_ <= XML_MAX_TEXT_LENGTH;
  }
  // El texto seguido que se está contando: lo contado y la línea donde empieza.
  std::size_t largo_corrido() const { return largo_corrido_; }
  long linea_corrido() const { return linea_corrido_; }
  std::size_t largo_desmedido() const { return largo_desmedido_; }  // 0 si ninguno pasa
  long linea_desmedido() const { return linea_desmedido_; }

 private:
  enum class Corrido : unsigned char { ninguno, texto, cdata };
  std::size_t abiertos_ = 0;
  Corrido corrido_ = Corrido::ninguno;
  std::size_t largo_corrido_ = 0;
  long linea_corrido_ = 0;
  std::size_t largo_desmedido_ = 0;
  long linea_desmedido_ = 0;
};

// Lo que el análisis deja anotado. El contexto del analizador lleva en _private un puntero a
// este estado (o a una clase derivada de él).
struct EstadoAnalisis {
  bool declara_dtd = false;
  int linea_dtd = 0;
  bool hay_error = false;
  xmlError error{};  // copia del primer error (se libera con el estado)
  bool error_al_final = false;  // el primero llegó con el archivo leído entero y analizado hasta su último byte
  bool fuente_acabada = false;  // la fuente ya dio todos sus bytes
  SilencioLibxml2 silencio;  // mientras dura el análisis
  MedidaTextos textos;
  // Al acabar: si quedaron bytes que el conversor de la codificación no pudo pasar a UTF-8,
  // y dónde acaba el texto que sí pasó (la línea y la columna del primer byte que no).
  bool sin_convertir = false;
  int linea_convertido = 0;
  int columna_convertido = 0;

  EstadoAnalisis() = default;
  EstadoAnalisis(const EstadoAnalisis&) = delete;
  EstadoAnalisis& operator=(const EstadoAnalisis&) = delete;
  ~EstadoAnalisis();
};

// La línea del punto del análisis (lo que da xmlSAX2GetLineNumber), en línea: se pide en
// cada etiqueta y cada trozo de texto.
inline int linea_de(void* contexto) {
  const auto* ctxt = static_cast<const xmlParserCtxt*>(contexto);
  return ctxt != nullptr && ctxt->input != nullptr ? ctxt->input->line : 0;
}

// Pone en sax los manejadores que anotan el primer error en el estado y detienen el
// análisis ante un DTD o una declaración de entidad.
void vigilar(xmlSAXHandler& sax);

// La fuente de bytes de un análisis: cada llamada da el trozo siguiente, vacío al acabar.
using Fuente = std::function<std::string_view()>;

struct LiberaContexto {
  void operator()(xmlParserCtxt* ctxt) const;  // también el documento que haya en myDoc
};
using Contexto = std::unique_ptr<xmlParserCtxt, LiberaContexto>;

// El análisis de un archivo, el mismo para la carga entera y para la lectura en flujo: el
// analizador de extracción de libxml2, con las opciones seguras, lee de la fuente todo lo
// que pide cada vez (sin que importe dónde acaba un trozo) y avisa a los manejadores de sax,
// o, si es nulo, construye el documento en myDoc. Pone vigilar() y deja el estado en
// _private. como_utf8: leer los bytes como UTF-8 aunque la declaración diga otra cosa
// (xml/cabecera.h). Relanza el Error de la fuente; anota en el estado lo que no se pudo
// convertir. Devuelve el contexto tal como queda, para ver lo analizado.
Contexto analizar(const Fuente& fuente, const xmlSAXHandler* sax, EstadoAnalisis& estado, bool como_utf8,
                  const std::string& archivo);

// Opciones del analizador: sin red, sin cargar DTD, sin sustituir entidades, con los
// límites de libxml2, sin escribir errores ni avisos.
int opciones_seguras();

// Los Error de un análisis: el DTD que no se admite, los bytes que no se pudieron convertir y
// el documento mal formado (con la frase del error del analizador, con la línea y la
// columna). Si algún byte no se pudo convertir, el texto que ve el analizador acaba en él:
// el error que eso causa (o su falta, si acaba tras la raíz) se explica como bytes que no
// son de la codificación declarada (exigir_convertido, que exigir_bien_formado hace antes).
// bien_formado: lo que dice el analizador.
void exigir_sin_dtd(const EstadoAnalisis& estado, const std::string& archivo, const FrasesArchivo& frases);
void exigir_convertido(const EstadoAnalisis& estado, const std::string& archivo, const RemedioXml& remedio);
void exigir_bien_formado(const EstadoAnalisis& estado, bool bien_formado, const std::string& archivo,
                         const FrasesArchivo& frases);
// El Error del primer texto que pasa del largo admitido, si lo hay (textos).
void exigir_textos_medidos(EstadoAnalisis& estado, const std::string& archivo, const FrasesArchivo& frases);

}  // namespace tts::xml_interno
