#include "xml/interno.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "comun/error.h"
#include "comun/rutas.h"

namespace tts::xml_interno {

namespace fs = std::filesystem;

void iniciar_libxml2() {
  // Una sola vez por proceso y de forma segura entre hilos.
  static const bool iniciado = (xmlInitParser(), true);
  (void)iniciado;
}

std::string nombre_para_mensajes(std::string_view nombre) {
  return nombre.empty() ? std::string("(documento en memoria)") : std::string(nombre);
}

std::string motivo(int codigo) {
  switch (codigo) {
    case EACCES:
    case EPERM: return "sin permiso";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case ENAMETOOLONG: return "la ruta es demasiado larga";
    case ELOOP: return "la ruta tiene demasiados enlaces";
    case EIO: return "error de entrada y salida";
    case ENOENT: return "la ruta no existe";
    case EISDIR: return "es una carpeta";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "el disco es de sólo lectura";
    default: return std::strerror(codigo);
  }
}

std::ifstream abrir_para_leer(const fs::path& archivo) {
  const std::string nombre = texto_ruta(archivo);
  std::error_code ec;
  const auto estado = fs::status(archivo, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw Error("El archivo XML no se puede leer: " + nombre + " (" + motivo(ec.value()) + ")");
  if (!fs::exists(estado)) throw Error("El archivo XML no existe: " + nombre);
  if (fs::is_directory(estado)) throw Error("El archivo XML es una carpeta, no un archivo: " + nombre);
  // Un dispositivo o una tubería podrían no acabar nunca.
  if (!fs::is_regular_file(estado)) throw Error("El archivo XML no es un archivo normal: " + nombre);
  const auto tamano = fs::file_size(archivo, ec);
  if (!ec && tamano > static_cast<std::uintmax_t>(INT_MAX)) throw Error("El archivo XML es demasiado grande: " + nombre);
  errno = 0;
  std::ifstream entrada(archivo, std::ios::binary);
  if (!entrada) {
    const int err = errno;
    throw Error("El archivo XML no se puede leer: " + nombre + (err ? " (" + motivo(err) + ")" : std::string()));
  }
  return entrada;
}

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
  if (estado.mensaje) return;
  std::string mensaje = error->message ? error->message : "error desconocido";
  // Algunos mensajes ocupan varias líneas: van en una.
  std::replace(mensaje.begin(), mensaje.end(), '\n', ' ');
  while (!mensaje.empty() && mensaje.back() == ' ') mensaje.pop_back();
  estado.mensaje = std::move(mensaje);
  estado.linea = error->line;
  estado.columna = error->int2;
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
  throw Error("El archivo XML " + archivo + " declara un DTD o entidades, que no se admiten" +
              (estado.linea_dtd > 0 ? " (línea " + std::to_string(estado.linea_dtd) + ")" : std::string()));
}

void exigir_bien_formado(const EstadoAnalisis& estado, bool bien_formado, const std::string& archivo) {
  if (bien_formado && !estado.mensaje) return;
  std::string mensaje = "El archivo XML no es válido: " + archivo + ": ";
  if (estado.mensaje) {
    mensaje += *estado.mensaje;
    if (estado.linea > 0) {
      mensaje += " (línea " + std::to_string(estado.linea);
      if (estado.columna > 0) mensaje += ", columna " + std::to_string(estado.columna);
      mensaje += ")";
    }
  } else {
    mensaje += "el analizador no dio un documento";
  }
  throw Error(mensaje);
}

}  // namespace tts::xml_interno
