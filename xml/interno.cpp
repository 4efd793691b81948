#include "xml/interno.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/frases_error.h"
#include "xml/windows1252.h"

namespace tts::xml_interno {

namespace fs = std::filesystem;

void iniciar_libxml2() {
  // Una sola vez por proceso y de forma segura entre hilos.
  static const bool iniciado = (xmlInitParser(), registrar_windows_1252(), true);
  (void)iniciado;
}

std::string nombre_para_mensajes(std::string_view nombre) {
  return nombre.empty() ? std::string("(documento en memoria)") : std::string(nombre);
}

void no_se_lee(const fs::path& archivo, const std::string& por_que) {
  throw Error("El archivo «" + texto_ruta(archivo) + "» no se puede leer (" + por_que +
              "). Compruebe que existe y que tiene permiso para leerlo, o elija otro.");
}

void vacio(const std::string& archivo) {
  throw Error("El archivo «" + archivo + "» está vacío: no tiene nada que leer. Elija el archivo XML que exportó "
              "la administración.");
}

void demasiado_grande(const std::string& archivo) {
  throw Error("El archivo «" + archivo + "» es demasiado grande para leerlo (más de 2 GB): no puede ser un archivo "
              "de la administración.");
}

void sin_raiz(const std::string& archivo) {
  throw Error("El archivo «" + archivo + "» no tiene elemento raíz: no es un archivo de la administración.");
}

void texto_demasiado_largo(const std::string& archivo, std::size_t largo, long linea) {
  throw Error("El archivo «" + archivo + "» tiene un texto de " + std::to_string(largo) + " bytes" +
              (linea > 0 ? " en la línea " + std::to_string(linea) : std::string()) + ", más de los " +
              std::to_string(XML_MAX_TEXT_LENGTH) +
              " que se admiten: no es un archivo de intercambio de la administración. Elija el archivo XML de la "
              "administración.");
}

std::ifstream abrir_para_leer(const fs::path& archivo) {
  const std::string nombre = "«" + texto_ruta(archivo) + "»";
  std::error_code ec;
  const auto estado = fs::status(archivo, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) no_se_lee(archivo, motivo_sistema(ec.value()));
  if (!fs::exists(estado)) throw Error("El archivo " + nombre + " no existe. Elija el archivo XML de la administración.");
  if (fs::is_directory(estado))
    throw Error(nombre + " es una carpeta, no un archivo. Elija el archivo XML de la administración que hay dentro.");
  // Un dispositivo o una tubería podrían no acabar nunca.
  if (!fs::is_regular_file(estado))
    throw Error(nombre + " no es un archivo normal (es un dispositivo, una tubería o algo parecido). Elija el "
                "archivo XML de la administración.");
  const auto tamano = fs::file_size(archivo, ec);
  if (!ec && tamano > static_cast<std::uintmax_t>(INT_MAX)) demasiado_grande(texto_ruta(archivo));
  errno = 0;
  std::ifstream entrada(archivo, std::ios::binary);
  if (!entrada) {
    const int err = errno;
    no_se_lee(archivo, err ? motivo_sistema(err) : "el sistema no dice por qué");
  }
  return entrada;
}

EstadoAnalisis::~EstadoAnalisis() { xmlResetError(&error); }

namespace {

EstadoAnalisis& estado_de(void* contexto) {
  auto* ctxt = static_cast<xmlParserCtxt*>(contexto);
  return *static_cast<EstadoAnalisis*>(ctxt->_private);
}

// Errores del analizador: se guardan en el estado del análisis y no se escriben en ningún
// sitio. Sólo cuenta el primero de nivel error o fatal; los avisos no se muestran.
void al_error(void* contexto, xmlError* error) {
  if (contexto == nullptr || error == nullptr || error->level < XML_ERR_ERROR) return;
  auto& estado = estado_de(contexto);
  if (estado.hay_error) return;
  estado.hay_error = xmlCopyError(error, &estado.error) == 0;
}

// Un DTD (subconjunto interno o externo) o una declaración de entidad detienen el análisis:
// no se expande ni se carga nada.
void al_dtd(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxt*>(contexto);
  auto& estado = estado_de(contexto);
  if (!estado.declara_dtd) {
    estado.declara_dtd = true;
    estado.linea_dtd = xmlSAX2GetLineNumber(ctxt);
  }
  xmlStopParser(ctxt);
}
void al_entidad(void* contexto, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  al_dtd(contexto, nullptr, nullptr, nullptr);
}

}  // namespace

void vigilar(_xmlSAXHandler& sax) {
  sax.serror = al_error;
  sax.internalSubset = al_dtd;
  sax.externalSubset = al_dtd;
  sax.entityDecl = al_entidad;
}

int opciones_seguras() { return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING; }

void exigir_sin_dtd(const EstadoAnalisis& estado, const std::string& archivo) {
  if (!estado.declara_dtd) return;
  throw Error("El archivo «" + archivo + "» declara un DTD o entidades" +
              (estado.linea_dtd > 0 ? " (línea " + std::to_string(estado.linea_dtd) + ")" : std::string()) +
              ", que no se admiten: los archivos de la administración no los llevan. Vuelva a sacar el archivo de "
              "la administración.");
}

void exigir_bien_formado(const EstadoAnalisis& estado, bool bien_formado, const std::string& archivo) {
  if (estado.hay_error) throw Error(frase_error_xml(estado.error, archivo));
  if (!bien_formado)
    throw Error("El archivo «" + archivo + "» no es un XML válido: el analizador no dio un documento. Vuelva a "
                "sacar el archivo de la administración.");
}

}  // namespace tts::xml_interno
