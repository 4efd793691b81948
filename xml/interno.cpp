// SPDX-License-Identifier: EUPL-1.2
#include "xml/interno.h"

#include <libxml/SAX2.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <system_error>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/frases_error.h"
#include "xml/codificaciones.h"

namespace tts::xml_interno {

namespace fs = std::filesystem;

void iniciar_libxml2() {
  // Una sola vez por proceso y de forma segura entre hilos.
  static const bool iniciado = [] {
    const SilencioLibxml2 silencio;
    xmlInitParser();
    registrar_codificaciones();
    return true;
  }();
  (void)iniciado;
}

void conservar_codificacion(xmlDoc* documento, const std::string& declarada) {
  xmlFree(const_cast<xmlChar*>(documento->encoding));
  documento->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(declarada.c_str()));
}

std::string nombre_para_mensajes(std::string_view nombre) {
  return nombre.empty() ? std::string("(documento en memoria)") : std::string(nombre);
}

void no_se_lee(const fs::path& archivo, const std::string& por_que) {
  throw Error("El archivo «" + texto_ruta(archivo) + "» no se puede leer (" + por_que +
              "). Compruebe que existe y que tiene permiso para leerlo, o elija otro.");
}

void vacio(const std::string& archivo) {
  throw Error("El archivo «" + archivo + "» está vacío (0 bytes). Elija el archivo XML que exportó la administración.");
}

void solo_blancos(const std::string& archivo, const RemedioXml& remedio) {
  throw Error("El archivo «" + archivo + "» está vacío: no tiene más que espacios y saltos de línea. " +
              std::string(remedio.elegir));
}

void no_es_xml(const std::string& archivo, const RemedioXml& remedio) {
  throw Error("El archivo «" + archivo + "» no es un archivo XML: no empieza por una etiqueta («<»). " +
              std::string(remedio.elegir));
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

std::ifstream abrir_para_leer(const fs::path& archivo, const FrasesArchivo& frases) {
  std::error_code ec;
  const auto estado = fs::status(archivo, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) frases.no_se_lee(archivo, motivo_sistema(ec));
  if (!fs::exists(estado)) frases.no_existe(archivo);
  if (fs::is_directory(estado)) frases.es_carpeta(archivo);
  // Un dispositivo o una tubería podrían no acabar nunca.
  if (!fs::is_regular_file(estado)) frases.no_es_normal(archivo);
  const auto tamano = fs::file_size(archivo, ec);
  if (!ec && tamano > static_cast<std::uintmax_t>(INT_MAX)) frases.demasiado_grande(texto_ruta(archivo));
  errno = 0;
  std::ifstream entrada(archivo, std::ios::binary);
  if (!entrada) {
    const int err = errno;
    frases.no_se_lee(archivo, err ? motivo_sistema(err) : "el sistema no dice por qué");
  }
  return entrada;
}

namespace {

// Las del archivo de la administración.
class FrasesAdministracion final : public FrasesArchivo {
 public:
  const RemedioXml& remedio() const override { return remedio_administracion(); }
  [[noreturn]] void no_existe(const fs::path& archivo) const override {
    throw Error("El archivo «" + texto_ruta(archivo) + "» no existe. Elija el archivo XML de la administración.");
  }
  [[noreturn]] void es_carpeta(const fs::path& archivo) const override {
    throw Error("«" + texto_ruta(archivo) + "» es una carpeta, no un archivo. Elija el archivo XML de la "
                "administración que hay dentro.");
  }
  [[noreturn]] void no_es_normal(const fs::path& archivo) const override {
    throw Error("«" + texto_ruta(archivo) + "» no es un archivo normal (es un dispositivo, una tubería o algo "
                "parecido). Elija el archivo XML de la administración.");
  }
  [[noreturn]] void no_se_lee(const fs::path& archivo, const std::string& motivo) const override {
    xml_interno::no_se_lee(archivo, motivo);
  }
  [[noreturn]] void demasiado_grande(const std::string& archivo) const override {
    xml_interno::demasiado_grande(archivo);
  }
  [[noreturn]] void vacio(const std::string& archivo) const override { xml_interno::vacio(archivo); }
  [[noreturn]] void declara_dtd(const std::string& archivo, long linea) const override {
    throw Error("El archivo «" + archivo + "» declara un DTD o entidades" +
                (linea > 0 ? " (línea " + std::to_string(linea) + ")" : std::string()) +
                ", que no se admiten: los archivos de la administración no los llevan. Vuelva a sacar el archivo de "
                "la administración.");
  }
  [[noreturn]] void texto_desmedido(const std::string& archivo, std::size_t largo, long linea) const override {
    texto_demasiado_largo(archivo, largo, linea);
  }
  [[noreturn]] void sin_raiz(const std::string& archivo) const override { xml_interno::sin_raiz(archivo); }
  [[noreturn]] void sin_documento(const std::string& archivo) const override {
    throw Error("El archivo «" + archivo + "» no es un XML válido: el analizador no dio un documento. Vuelva a "
                "sacar el archivo de la administración.");
  }
  // La frase del analizador para un archivo que acaba con esa etiqueta abierta.
  [[noreturn]] void cortado(const std::string& archivo, std::string_view etiqueta, long linea) const override {
    const std::string nombre(etiqueta);
    xmlError error{};
    error.code = XML_ERR_TAG_NOT_FINISHED;
    error.str1 = const_cast<char*>(nombre.c_str());
    error.int1 = static_cast<int>(linea);
    throw Error(frase_error_xml(error, archivo, remedio()));
  }
};

}  // namespace

const FrasesArchivo& frases_administracion() {
  static const FrasesAdministracion frases;
  return frases;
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
  const xmlParserInput* entrada = static_cast<xmlParserCtxt*>(contexto)->input;
  estado.error_al_final = estado.fuente_acabada && entrada != nullptr && entrada->cur >= entrada->end;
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

void vigilar(xmlSAXHandler& sax) {
  sax.serror = al_error;
  sax.internalSubset = al_dtd;
  sax.externalSubset = al_dtd;
  sax.entityDecl = al_entidad;
}

int opciones_seguras() { return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING; }

void exigir_sin_dtd(const EstadoAnalisis& estado, const std::string& archivo, const FrasesArchivo& frases) {
  if (estado.declara_dtd) frases.declara_dtd(archivo, estado.linea_dtd);
}

void LiberaContexto::operator()(xmlParserCtxt* ctxt) const {
  if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
}

namespace {

// Tras el análisis: lo que el conversor de la codificación no pudo pasar a UTF-8 se queda en
// el búfer de bytes crudos (un conversor que no lo dice como error, el de US-ASCII, sólo se
// nota así), y el texto que sí pasó acaba justo antes del primero de esos bytes: su línea y
// su columna son las de donde se quedó el analizador más lo que le quedaba por leer.
void anotar_final(EstadoAnalisis& estado, const xmlParserCtxt& ctxt) {
  const xmlParserInput* entrada = ctxt.input;
  if (entrada == nullptr || entrada->buf == nullptr) return;
  estado.sin_convertir = entrada->buf->raw != nullptr && xmlBufUse(entrada->buf->raw) > 0;
  int linea = entrada->line;
  int columna = entrada->col;
  if (entrada->cur != nullptr && entrada->end != nullptr)
    for (const xmlChar* p = entrada->cur; p < entrada->end; ++p) {
      if (*p == '\n') {
        ++linea;
        columna = 1;
      } else if ((*p & 0xC0) != 0x80) {
        ++columna;  // una columna por carácter, no por byte
      }
    }
  estado.linea_convertido = linea;
  estado.columna_convertido = columna;
}

}  // namespace

Contexto analizar(const Fuente& fuente, const xmlSAXHandler* sax, EstadoAnalisis& estado, bool como_utf8,
                  const std::string& archivo) {
  struct Entrada {
    const Fuente& fuente;
    std::string_view pendiente;
    bool& acabada;  // la fuente ya dio todo
    std::exception_ptr fallo;
  } entrada{fuente, {}, estado.fuente_acabada, nullptr};
  // Lo que pide el analizador, entero mientras haya bytes: así lee lo mismo caigan donde
  // caigan los cortes entre trozos.
  const auto leer = [](void* contexto, char* bufer, int largo) -> int {
    auto& e = *static_cast<Entrada*>(contexto);
    try {
      std::size_t n = 0;
      const auto pedidos = static_cast<std::size_t>(largo);
      while (n < pedidos && !e.acabada) {
        if (e.pendiente.empty()) {
          e.pendiente = e.fuente();
          e.acabada = e.pendiente.empty();
          continue;
        }
        const std::size_t parte = std::min(e.pendiente.size(), pedidos - n);
        std::memcpy(bufer + n, e.pendiente.data(), parte);
        e.pendiente.remove_prefix(parte);
        n += parte;
      }
      return static_cast<int>(n);
    } catch (...) {
      e.fallo = std::current_exception();
      return -1;
    }
  };
  Contexto ctxt(xmlCreateIOParserCtxt(const_cast<xmlSAXHandler*>(sax), nullptr, leer, nullptr, &entrada,
                                      como_utf8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE));
  if (!ctxt || ctxt->sax == nullptr) throw Error("No hay memoria para leer el archivo «" + archivo + "».");
  vigilar(*ctxt->sax);
  xmlCtxtUseOptions(ctxt.get(), opciones_seguras() | (como_utf8 ? XML_PARSE_IGNORE_ENC : 0));
  ctxt->_private = &estado;
  xmlParseDocument(ctxt.get());
  if (entrada.fallo) std::rethrow_exception(entrada.fallo);
  anotar_final(estado, *ctxt);
  return ctxt;
}

void exigir_textos_medidos(EstadoAnalisis& estado, const std::string& archivo, const FrasesArchivo& frases) {
  estado.textos.cortar();
  if (estado.textos.largo_desmedido() > 0)
    frases.texto_desmedido(archivo, estado.textos.largo_desmedido(), estado.textos.linea_desmedido());
}

void exigir_convertido(const EstadoAnalisis& estado, const std::string& archivo, const RemedioXml& remedio) {
  // El texto convertido acaba en el primer byte que no se pudo convertir, y el analizador,
  // que no ve más, da un error ahí o poco antes (un «<![CDATA» a medias es un error en su
  // «<»), o ninguno si acaba tras la raíz. Un error de antes es del archivo.
  constexpr int kPocoAntes = 10;
  const bool por_el_corte = !estado.hay_error || estado.error.line > estado.linea_convertido ||
                            (estado.error.line == estado.linea_convertido &&
                             estado.error.int2 >= estado.columna_convertido - kPocoAntes);
  if ((estado.silencio.conversion_fallida() || estado.sin_convertir) && por_el_corte)
    throw Error(frase_xml(archivo, estado.linea_convertido, estado.columna_convertido,
                         bytes_de_otra_codificacion(remedio)));
}

void exigir_bien_formado(const EstadoAnalisis& estado, bool bien_formado, const std::string& archivo,
                         const FrasesArchivo& frases) {
  exigir_convertido(estado, archivo, frases.remedio());
  if (estado.hay_error) throw Error(frase_error_xml(estado.error, archivo, frases.remedio()));
  if (!bien_formado) frases.sin_documento(archivo);
}

}  // namespace tts::xml_interno
