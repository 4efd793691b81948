// Piezas de libxml2 que comparten la carga del documento entero (Documento) y la lectura del
// sobre en flujo (Sobre): la preparación única de la biblioteca, la apertura del archivo con
// sus comprobaciones, lo que el analizador deja anotado (el primer error y si el documento
// declara un DTD) y los mensajes que se hacen con ello. Sólo para xml/.
#pragma once

#include <libxml/xmlerror.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

struct _xmlSAXHandler;

namespace tts::xml_interno {

void iniciar_libxml2();

// "(documento en memoria)" si no hay nombre.
std::string nombre_para_mensajes(std::string_view nombre);

// Abre el archivo para leer sus bytes, tras comprobar que existe, que es un archivo normal y
// que no pasa del tamaño admitido. Error con el mensaje de siempre si no.
std::ifstream abrir_para_leer(const std::filesystem::path& archivo);
// El Error de un archivo que no se puede leer a medio camino.
[[noreturn]] void no_se_lee(const std::filesystem::path& archivo, const std::string& por_que);

// El Error del archivo vacío, del demasiado grande (más de lo que libxml2 analiza), del que
// no tiene elemento raíz y del que tiene un texto de más de los que se admiten (largo, y la
// línea donde empieza si se sabe).
[[noreturn]] void vacio(const std::string& archivo);
[[noreturn]] void demasiado_grande(const std::string& archivo);
[[noreturn]] void sin_raiz(const std::string& archivo);
[[noreturn]] void texto_demasiado_largo(const std::string& archivo, std::size_t largo, long linea);

// Lo que el análisis deja anotado. El contexto del analizador lleva en _private un puntero a
// este estado (o a una clase derivada de él).
struct EstadoAnalisis {
  bool declara_dtd = false;
  int linea_dtd = 0;
  bool hay_error = false;
  xmlError error{};  // copia del primer error (se libera con el estado)

  EstadoAnalisis() = default;
  EstadoAnalisis(const EstadoAnalisis&) = delete;
  EstadoAnalisis& operator=(const EstadoAnalisis&) = delete;
  ~EstadoAnalisis();
};

// Pone en sax los manejadores que anotan el primer error en el estado y detienen el
// análisis ante un DTD o una declaración de entidad.
void vigilar(_xmlSAXHandler& sax);

// Opciones del analizador: sin red, sin cargar DTD, sin sustituir entidades, con los
// límites de libxml2, sin escribir errores ni avisos.
int opciones_seguras();

// Los Error de un análisis: el DTD que no se admite y el documento mal formado (con el
// frase del error del analizador, con la línea y la columna). bien_formado: lo que dice el analizador.
void exigir_sin_dtd(const EstadoAnalisis& estado, const std::string& archivo);
void exigir_bien_formado(const EstadoAnalisis& estado, bool bien_formado, const std::string& archivo);

}  // namespace tts::xml_interno
