// SPDX-License-Identifier: EUPL-1.2
// La lectura en flujo (xml/flujo.h): una pasada por la cabecera (xml/cabecera.h) con los
// primeros trozos, y el análisis de siempre (xml/interno.h) con los manejadores de SAX2 de
// aquí, que miden los textos, llevan la cuenta de los elementos abiertos y avisan al
// receptor; si se pide, lo de fuera de la raíz va a un documento con los manejadores de
// libxml2, igual que en la carga entera.
#include "xml/flujo.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/cabecera.h"
#include "xml/frases_error.h"
#include "xml/interno.h"

namespace tts {

static_assert(kTextoMaximoXml == XML_MAX_TEXT_LENGTH);

namespace xml_interno {

namespace {

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Si el nombre de libxml2 (acabado en nulo) es ese. Byte a byte y en línea: los nombres son
// cortos y casi siempre difieren en el primero.
bool igual(const xmlChar* nombre, std::string_view buscado) {
  for (std::size_t k = 0; k < buscado.size(); ++k)
    if (nombre[k] != static_cast<unsigned char>(buscado[k])) return false;  // también en su nulo
  return nombre[buscado.size()] == '\0';
}

}  // namespace

// Lo que lleva una lectura en flujo en curso; el contexto del analizador lo lleva en
// _private, como el estado de todo análisis.
struct Flujo : EstadoAnalisis {
  Flujo(ReceptorXml& r, const FrasesArchivo& f, const std::string& a, const OpcionesFlujo& o)
      : receptor(r), lista(r.nombres()), frases(f), archivo(a), opciones(o) {}

  static Flujo& de(void* contexto) {
    return *static_cast<Flujo*>(static_cast<EstadoAnalisis*>(static_cast<xmlParserCtxt*>(contexto)->_private));
  }

  // Los nombres de la lista del receptor tal como están en el diccionario del analizador
  // (que guarda cada nombre una vez: los que llegan a los manejadores son los suyos). Se
  // buscan todos en la primera etiqueta.
  void buscar_nombres() {
    nombres.reserve(lista.size());
    for (std::string_view n : lista) {
      const xmlChar* en_diccionario =
          xmlDictLookup(ctxt->dict, reinterpret_cast<const xmlChar*>(n.data()), static_cast<int>(n.size()));
      if (en_diccionario == nullptr) throw std::bad_alloc();
      nombres.push_back(en_diccionario);
    }
  }

  EtiquetaXml etiqueta(const xmlChar* nombre, const xmlChar* uri, int n, const xmlChar** atributos, long linea) {
    valores_usados = 0;
    EtiquetaXml e;
    e.nombre_ = nombre;
    e.sin_espacio_ = uri == nullptr;
    e.atributos_ = n;
    e.valores_ = atributos;
    e.linea_ = linea;
    e.flujo_ = this;
    if (nombres.size() != lista.size()) buscar_nombres();
    e.buscados_ = nombres.data();
    e.cuantos_buscados_ = nombres.size();
    return e;
  }

  // El valor de un atributo tal como llega a startElementNs, con las referencias deshechas:
  // sin sustituir entidades, el analizador deja un «&» (escrito «&amp;» o «&#38;») como
  // «&#38;» y deshace las demás. Se guarda hasta la etiqueta siguiente.
  std::string_view deshacer(std::string_view crudo) {
    if (valores_usados == valores.size()) valores.emplace_back();
    std::string& valor = valores[valores_usados++];
    valor.clear();
    for (std::size_t i = 0; i < crudo.size();) {
      if (crudo.compare(i, 5, "&#38;") == 0) {
        valor += '&';
        i += 5;
      } else {
        valor += crudo[i++];
      }
    }
    return valor;
  }

  ReceptorXml& receptor;
  const std::span<const std::string_view> lista;  // los nombres del receptor
  std::vector<const xmlChar*> nombres;            // los mismos, en el diccionario
  xmlParserCtxt* ctxt = nullptr;
  const FrasesArchivo& frases;
  const std::string& archivo;
  const OpcionesFlujo& opciones;
  // Cada elemento abierto: su nombre (del diccionario del analizador, que vive lo que él) y
  // la línea de su etiqueta de inicio.
  std::vector<std::pair<const xmlChar*, long>> abiertos;
  bool hay_raiz = false;
  std::exception_ptr fallo;  // la excepción de un manejador, que sale al acabar
  std::deque<std::string> valores;  // los valores deshechos de la etiqueta en curso
  std::size_t valores_usados = 0;
};

namespace {

// Los manejadores no dejan salir excepciones hacia libxml2: la guardan, detienen el análisis
// y la lectura la relanza al acabar.
template <class F>
void protegido(void* contexto, F&& f) {
  Flujo& flujo = Flujo::de(contexto);
  flujo.ctxt = static_cast<xmlParserCtxt*>(contexto);
  if (flujo.fallo) return;
  try {
    f(flujo);
  } catch (...) {
    flujo.fallo = std::current_exception();
    xmlStopParser(static_cast<xmlParserCtxt*>(contexto));
  }
}

void al_empezar_documento(void* ctx) {
  protegido(ctx, [&](Flujo& f) {
    if (f.opciones.con_prologo) xmlSAX2StartDocument(ctx);
  });
}

void al_acabar_documento(void* ctx) {
  protegido(ctx, [&](Flujo& f) {
    if (f.opciones.con_prologo) xmlSAX2EndDocument(ctx);
  });
}

void al_abrir(void* ctx, const xmlChar* nombre, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int n, int,
              const xmlChar** atributos) {
  protegido(ctx, [&](Flujo& f) {
    f.textos.abrir();
    if (f.abiertos.empty()) f.hay_raiz = true;
    const long linea = linea_de(ctx);
    f.abiertos.emplace_back(nombre, linea);
    f.receptor.empieza(f.etiqueta(nombre, uri, n, atributos, linea));
  });
}

void al_cerrar(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  protegido(ctx, [&](Flujo& f) {
    f.textos.cerrar();
    if (f.abiertos.empty()) return;
    f.abiertos.pop_back();
    f.receptor.acaba();
  });
}

// Un trozo de texto dentro de la raíz, si el texto seguido aún cabe en el largo admitido.
// Si no: como la carga entera, no se da y se dice al acabar; en flujo, se dice ya.
void texto(void* ctx, bool cdata, const xmlChar* texto, int largo) {
  protegido(ctx, [&](Flujo& f) {
    if (f.abiertos.empty() || largo <= 0) return;
    if (f.textos.contar(cdata, largo, linea_de(ctx))) {
      f.receptor.texto(std::string_view(c(texto), static_cast<std::size_t>(largo)));
    } else if (f.opciones.errores == ErroresXml::en_flujo) {
      f.frases.texto_desmedido(f.archivo, f.textos.largo_corrido(), f.textos.linea_corrido());
    }
  });
}

void al_texto(void* ctx, const xmlChar* t, int largo) { texto(ctx, false, t, largo); }
void al_cdata(void* ctx, const xmlChar* t, int largo) { texto(ctx, true, t, largo); }

// Comentarios e instrucciones de proceso: acaban el texto seguido; los de fuera de la raíz,
// al documento del prólogo, con los manejadores de libxml2 (que los cuelgan del documento
// porque no hay elemento abierto).
void al_comentario(void* ctx, const xmlChar* texto) {
  protegido(ctx, [&](Flujo& f) {
    f.textos.cortar();
    if (f.opciones.con_prologo && f.abiertos.empty()) xmlSAX2Comment(ctx, texto);
  });
}

void al_instruccion(void* ctx, const xmlChar* destino, const xmlChar* datos) {
  protegido(ctx, [&](Flujo& f) {
    f.textos.cortar();
    if (f.opciones.con_prologo && f.abiertos.empty()) xmlSAX2ProcessingInstruction(ctx, destino, datos);
  });
}

xmlSAXHandler manejadores() {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  xmlSAXVersion(&sax, 2);
  sax.startDocument = al_empezar_documento;
  sax.endDocument = al_acabar_documento;
  sax.startElementNs = al_abrir;
  sax.endElementNs = al_cerrar;
  sax.characters = al_texto;
  sax.ignorableWhitespace = al_texto;
  sax.cdataBlock = al_cdata;
  sax.comment = al_comentario;
  sax.processingInstruction = al_instruccion;
  sax.reference = nullptr;
  return sax;
}

// La pasada por la cabecera con los trozos de la fuente, mientras hagan falta: rechaza lo
// que no se puede leer antes de analizarlo; si la declaración nombra una codificación de un
// byte, sigue hasta saber si los bytes son UTF-8 (un archivo que un editor volvió a guardar).
// Lo que devuelve: el de RevisionCabecera::acabar, la codificación declarada si los bytes se
// han de leer como UTF-8.
std::optional<std::string> revisar(const Fuente& fuente, const std::string& archivo, const FrasesArchivo& frases) {
  RevisionCabecera revision(archivo, frases.remedio());
  bool vacio = true;
  for (std::string_view trozo = fuente(); !trozo.empty() && revision.mira(); trozo = fuente()) {
    revision.anadir(trozo);
    vacio = false;
  }
  if (vacio) frases.vacio(archivo);
  return revision.acabar();
}

// En flujo, lo que la lectura sabe mejor que el analizador de un archivo que acaba antes de
// tiempo.
void exigir_entero(const Flujo& flujo) {
  exigir_convertido(flujo, flujo.archivo, flujo.frases.remedio());
  if (!flujo.hay_error) return;
  // libxml2 da «faltan datos» también ante un carácter nulo antes del final, que toma por el
  // final del archivo: es un carácter que XML no admite.
  if (flujo.error.code == XML_ERR_TAG_NOT_FINISHED && !flujo.error_al_final) {
    xmlError nulo = flujo.error;
    nulo.code = XML_ERR_INVALID_CHAR;
    nulo.int1 = 0;  // el carácter: el nulo, que no tiene código que enseñar
    throw Error(frase_error_xml(nulo, flujo.archivo, flujo.frases.remedio()));
  }
  // Un archivo que acaba con elementos abiertos, o a media etiqueta, está cortado.
  if (flujo.error_al_final && !flujo.abiertos.empty())
    flujo.frases.cortado(flujo.archivo, c(flujo.abiertos.back().first), flujo.abiertos.back().second);
}

// El análisis de los bytes de la fuente (desde el principio) con los manejadores de aquí, y
// los Error de lo que encontró, en el orden de la lectura pedida.
LeidoEnFlujo analizar_flujo(const Fuente& fuente, std::optional<std::string> reguardado, const std::string& archivo, ReceptorXml& receptor,
                            const FrasesArchivo& frases, const OpcionesFlujo& opciones) {
  const xmlSAXHandler sax = manejadores();
  Flujo flujo(receptor, frases, archivo, opciones);
  const Contexto ctxt = analizar(fuente, &sax, flujo, reguardado.has_value(), archivo);
  if (flujo.fallo) std::rethrow_exception(flujo.fallo);
  exigir_sin_dtd(flujo, archivo, frases);
  if (opciones.errores == ErroresXml::en_flujo) exigir_entero(flujo);
  exigir_bien_formado(flujo, ctxt->wellFormed != 0, archivo, frases);
  if (!flujo.hay_raiz) frases.sin_raiz(archivo);
  exigir_textos_medidos(flujo, archivo, frases);

  LeidoEnFlujo leido;
  if (opciones.con_prologo) {
    xmlDoc* prologo = std::exchange(ctxt->myDoc, nullptr);
    // Leído como UTF-8, el prólogo conserva la codificación declarada, que es la que se
    // guarda.
    if (reguardado && prologo != nullptr) conservar_codificacion(prologo, *reguardado);
    leido.prologo = std::make_unique<Documento>(AccesoLibxml2::documento(prologo));
  }
  leido.leido_como_utf8 = std::move(reguardado);
  return leido;
}

}  // namespace

}  // namespace xml_interno

using namespace xml_interno;

std::string_view EtiquetaXml::nombre() const { return c(nombre_); }

bool EtiquetaXml::es(std::string_view nombre) const { return sin_espacio_ && igual(nombre_, nombre); }

void EtiquetaXml::fuera_de_la_lista(std::size_t nombre) {
  throw std::out_of_range("EtiquetaXml: el nombre " + std::to_string(nombre) + " no está en la lista del receptor");
}

// Los atributos llegan de cinco en cinco punteros: nombre, prefijo, URI (nulo sin espacio de
// nombres), valor y fin del valor.
std::optional<std::string_view> EtiquetaXml::atributo(std::string_view nombre) const {
  for (int i = 0; i < atributos_; ++i)
    if (valores_[5 * i + 2] == nullptr && igual(valores_[5 * i], nombre)) return valor(i);
  return std::nullopt;
}

std::string_view EtiquetaXml::valor(int i) const {
  const std::string_view crudo(c(valores_[5 * i + 3]), static_cast<std::size_t>(valores_[5 * i + 4] - valores_[5 * i + 3]));
  if (crudo.find('&') != std::string_view::npos) return flujo_->deshacer(crudo);
  return crudo;
}

LeidoEnFlujo leer_en_flujo(const std::filesystem::path& archivo, ReceptorXml& receptor, const FrasesArchivo& frases,
                           const OpcionesFlujo& opciones) {
  iniciar_libxml2();
  std::ifstream entrada = abrir_para_leer(archivo, frases);
  const std::string nombre = texto_ruta(archivo);
  std::string bufer(kTrozoFlujo, '\0');
  const Fuente siguiente = [&]() -> std::string_view {
    entrada.read(bufer.data(), static_cast<std::streamsize>(bufer.size()));
    if (entrada.bad()) frases.no_se_lee(archivo, "error de entrada y salida");
    return std::string_view(bufer.data(), static_cast<std::size_t>(entrada.gcount()));
  };
  std::optional<std::string> reguardado = revisar(siguiente, nombre, frases);
  entrada.clear();
  entrada.seekg(0);
  if (!entrada) frases.no_se_lee(archivo, "no se puede volver a su principio");
  return analizar_flujo(siguiente, std::move(reguardado), nombre, receptor, frases, opciones);
}

LeidoEnFlujo leer_en_flujo_memoria(std::string_view bytes, std::string_view nombre, ReceptorXml& receptor,
                                   const FrasesArchivo& frases, const OpcionesFlujo& opciones, std::size_t trozo) {
  iniciar_libxml2();
  const std::string archivo = nombre_para_mensajes(nombre);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) frases.demasiado_grande(archivo);
  if (trozo == 0) throw Error("No se puede leer un archivo XML a trozos vacíos");
  const auto a_trozos = [bytes, trozo]() -> Fuente {
    return [resto = bytes, trozo]() mutable -> std::string_view {
      const std::string_view parte = resto.substr(0, trozo);
      resto.remove_prefix(parte.size());
      return parte;
    };
  };
  std::optional<std::string> reguardado = revisar(a_trozos(), archivo, frases);
  return analizar_flujo(a_trozos(), std::move(reguardado), archivo, receptor, frases, opciones);
}

}  // namespace tts
