// La lectura del sobre en flujo: el analizador de libxml2 en modo de empuje recibe el archivo
// a trozos y avisa de cada etiqueta y cada texto; aquí se guarda sólo lo que piden los
// lectores (los registros y los datos propios de los grupos pedidos) y, si se pide, lo que el
// documento tiene fuera de su raíz, con los manejadores de libxml2 que lo ponen en un
// documento igual que la carga entera.
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/interno.h"
#include "xml/reguardado.h"
#include "xml/sobre.h"

namespace tts {

using namespace xml_interno;

namespace {

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

struct LiberaContexto {
  void operator()(xmlParserCtxt* ctxt) const {
    if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
};

// Lo que es cada elemento abierto para la lectura.
enum class Papel : unsigned char {
  otro,       // nada que guardar (pero su texto cuenta si está dentro de un dato)
  servicio,   // la raíz SERVICIO
  bloque,     // /SERVICIO/BLOQUE_DATOS
  grupo,      // un grupo pedido
  registro,   // un registro de un grupo pedido
  dato,       // un dato de un registro o un dato propio de un grupo pedido: su texto se guarda
};

bool es(const xmlChar* nombre, const xmlChar* uri, const char* esperado) {
  return uri == nullptr && std::strcmp(c(nombre), esperado) == 0;
}

// El valor de un atributo sin espacio de nombres, tal como llega a startElementNs: un "&"
// escrito como referencia llega como "&#38;" cuando el analizador no sustituye entidades.
std::optional<std::string> atributo(int n, const xmlChar** atributos, const char* nombre) {
  for (int i = 0; i < n; ++i) {
    const xmlChar** a = atributos + 5 * i;  // nombre, prefijo, URI, valor, fin del valor
    if (a[2] != nullptr || std::strcmp(c(a[0]), nombre) != 0) continue;
    const std::string_view crudo(c(a[3]), static_cast<std::size_t>(a[4] - a[3]));
    std::string valor;
    valor.reserve(crudo.size());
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
  return std::nullopt;
}

}  // namespace

// El estado de una lectura; el contexto del analizador lo lleva en _private.
struct Sobre::Lectura : EstadoAnalisis {
  Sobre& sobre;
  bool con_prologo;
  std::vector<Papel> abiertos;      // un papel por elemento abierto
  Sobre::GrupoLeido* grupo = nullptr;  // el grupo pedido abierto
  Sobre::RegistroLeido* registro = nullptr;
  std::size_t datos_abiertos = 0;   // > 0 dentro de un dato que se guarda
  bool hay_raiz = false;
  std::exception_ptr fallo;  // un Error de un manejador, que sale al acabar
  // El texto seguido que se está leyendo dentro de la raíz (lo que la carga entera deja en
  // un solo nodo de texto, o de CDATA), y el primero que pasa del largo admitido.
  enum class Corrido : unsigned char { ninguno, texto, cdata } corrido = Corrido::ninguno;
  std::size_t largo_corrido = 0;
  long linea_corrido = 0;
  std::size_t largo_desmedido = 0;
  long linea_desmedido = 0;

  Lectura(Sobre& s, bool prologo) : sobre(s), con_prologo(prologo) {}

  static Lectura& de(void* contexto) {
    auto* ctxt = static_cast<xmlParserCtxt*>(contexto);
    return *static_cast<Lectura*>(static_cast<EstadoAnalisis*>(ctxt->_private));
  }

  Papel papel_de(const xmlChar* nombre, const xmlChar* uri, int n, const xmlChar** atributos) {
    const Papel padre = abiertos.empty() ? Papel::otro : abiertos.back();
    if (abiertos.empty()) return es(nombre, uri, "SERVICIO") ? Papel::servicio : Papel::otro;
    switch (padre) {
      case Papel::servicio:
        if (!es(nombre, uri, "BLOQUE_DATOS")) return Papel::otro;
        sobre.tiene_bloque_ = true;
        return Papel::bloque;
      case Papel::bloque: {
        if (!es(nombre, uri, "grupo_datos")) return Papel::otro;
        const auto seq = atributo(n, atributos, "seq");
        if (!seq) return Papel::otro;
        for (auto& g : sobre.grupos_)
          if (g.seq == *seq) {
            g.presente = true;
            grupo = &g;
            return Papel::grupo;
          }
        return Papel::otro;
      }
      case Papel::grupo:
        if (es(nombre, uri, "grupo_datos")) {
          grupo->registros.push_back({static_cast<std::uint32_t>(grupo->datos.size()), 0});
          registro = &grupo->registros.back();
          return Papel::registro;
        }
        if (es(nombre, uri, "dato")) {
          grupo->propios.push_back(static_cast<std::uint32_t>(grupo->datos.size()));
          empezar_dato(n, atributos);
          return Papel::dato;
        }
        return Papel::otro;
      case Papel::registro:
        if (!es(nombre, uri, "dato")) return Papel::otro;
        ++registro->datos;
        empezar_dato(n, atributos);
        return Papel::dato;
      default: return Papel::otro;
    }
  }

  void empezar_dato(int n, const xmlChar** atributos) {
    const std::string nombre = atributo(n, atributos, "nombre_dato").value_or("");
    auto& nombres = grupo->nombres;
    auto hallado = std::find(nombres.begin(), nombres.end(), nombre);
    if (hallado == nombres.end()) hallado = nombres.insert(nombres.end(), nombre);
    if (grupo->textos.size() > static_cast<std::size_t>(UINT32_MAX) || grupo->datos.size() >= UINT32_MAX)
      throw Error("El grupo «" + grupo->seq + "» del archivo XML es demasiado grande");
    grupo->datos.push_back({static_cast<std::uint32_t>(hallado - nombres.begin()),
                            static_cast<std::uint32_t>(grupo->textos.size()), 0});
  }

  // Acaba el texto seguido que se estaba leyendo, si lo hay.
  void cortar() {
    if (corrido != Corrido::ninguno && largo_corrido > XML_MAX_TEXT_LENGTH && largo_desmedido == 0) {
      largo_desmedido = largo_corrido;
      linea_desmedido = linea_corrido;
    }
    corrido = Corrido::ninguno;
    largo_corrido = 0;
  }

  void contar(Corrido tipo, int largo, long linea) {
    if (abiertos.empty() || largo <= 0) return;
    if (corrido != tipo) {
      cortar();
      corrido = tipo;
      linea_corrido = linea;
    }
    largo_corrido += static_cast<std::size_t>(largo);
  }

  void texto(const xmlChar* t, int largo) {
    if (datos_abiertos == 0 || largo <= 0) return;
    grupo->textos.append(c(t), static_cast<std::size_t>(largo));
    grupo->datos.back().largo += static_cast<std::uint32_t>(largo);
  }
};

namespace {

using Lectura = Sobre::Lectura;

// Los manejadores no dejan salir excepciones hacia libxml2: la guardan, detienen el análisis
// y la lectura la relanza al acabar.
template <class F>
void protegido(void* contexto, F&& f) {
  Lectura& l = Lectura::de(contexto);
  if (l.fallo) return;
  try {
    f(l);
  } catch (...) {
    l.fallo = std::current_exception();
    xmlStopParser(static_cast<xmlParserCtxt*>(contexto));
  }
}

void al_empezar_documento(void* ctx) {
  protegido(ctx, [&](Lectura& l) {
    if (l.con_prologo) xmlSAX2StartDocument(ctx);
  });
}

void al_acabar_documento(void* ctx) {
  protegido(ctx, [&](Lectura& l) {
    if (l.con_prologo) xmlSAX2EndDocument(ctx);
  });
}

void al_abrir(void* ctx, const xmlChar* nombre, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int n,
              int, const xmlChar** atributos) {
  protegido(ctx, [&](Lectura& l) {
    l.cortar();
    if (l.abiertos.empty()) l.hay_raiz = true;
    const Papel papel = l.papel_de(nombre, uri, n, atributos);
    if (papel == Papel::dato) ++l.datos_abiertos;
    l.abiertos.push_back(papel);
  });
}

void al_cerrar(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  protegido(ctx, [&](Lectura& l) {
    l.cortar();
    if (l.abiertos.empty()) return;
    const Papel papel = l.abiertos.back();
    l.abiertos.pop_back();
    if (papel == Papel::dato) --l.datos_abiertos;
    if (papel == Papel::registro) l.registro = nullptr;
    if (papel == Papel::grupo) l.grupo = nullptr;
  });
}

void al_texto(void* ctx, const xmlChar* texto, int largo) {
  protegido(ctx, [&](Lectura& l) {
    l.contar(Lectura::Corrido::texto, largo, xmlSAX2GetLineNumber(ctx));
    l.texto(texto, largo);
  });
}

void al_cdata(void* ctx, const xmlChar* texto, int largo) {
  protegido(ctx, [&](Lectura& l) {
    l.contar(Lectura::Corrido::cdata, largo, xmlSAX2GetLineNumber(ctx));
    l.texto(texto, largo);
  });
}

// Comentarios e instrucciones de proceso fuera de la raíz: al documento del prólogo, con
// los manejadores de libxml2 (que los cuelgan del documento porque no hay elemento abierto).
void al_comentario(void* ctx, const xmlChar* texto) {
  protegido(ctx, [&](Lectura& l) {
    l.cortar();
    if (l.con_prologo && l.abiertos.empty()) xmlSAX2Comment(ctx, texto);
  });
}

void al_instruccion(void* ctx, const xmlChar* destino, const xmlChar* datos) {
  protegido(ctx, [&](Lectura& l) {
    l.cortar();
    if (l.con_prologo && l.abiertos.empty()) xmlSAX2ProcessingInstruction(ctx, destino, datos);
  });
}

// Tamaño de cada trozo que se lee del archivo.
constexpr std::size_t kTrozo = 64 * 1024;

}  // namespace

// Lee los bytes que da `siguiente` (un trozo cada vez; vacío al acabar). El analizador es
// el mismo que el de la carga entera (el de extracción, que pide los bytes según los
// necesita y descarta los ya analizados), con otros manejadores: da los mismos errores.
// reguardado: la codificación declarada de un archivo que se lee como UTF-8
// (xml/reguardado.h), o nada.
template <class Fuente>
Sobre Sobre::leer_de(Fuente&& siguiente, const std::string& archivo, std::span<const std::string_view> grupos,
                     bool con_prologo, std::optional<std::string> reguardado) {
  iniciar_libxml2();
  Sobre sobre;
  for (auto seq : grupos)
    if (!sobre.leido(seq)) sobre.grupos_.push_back(GrupoLeido{std::string(seq), false, {}, {}, {}, {}, {}});

  struct Entrada {
    Fuente& siguiente;
    std::string_view pendiente;
    std::exception_ptr fallo;
  } entrada{siguiente, siguiente(), nullptr};
  if (entrada.pendiente.empty()) vacio(archivo);
  const auto leer = [](void* contexto, char* bufer, int largo) -> int {
    auto& e = *static_cast<Entrada*>(contexto);
    try {
      if (e.pendiente.empty()) e.pendiente = e.siguiente();
      const std::size_t n = std::min(e.pendiente.size(), static_cast<std::size_t>(largo));
      std::memcpy(bufer, e.pendiente.data(), n);
      e.pendiente.remove_prefix(n);
      return static_cast<int>(n);
    } catch (...) {
      e.fallo = std::current_exception();
      return -1;
    }
  };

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
  vigilar(sax);

  std::unique_ptr<xmlParserCtxt, LiberaContexto> ctxt(
      xmlCreateIOParserCtxt(&sax, nullptr, leer, nullptr, &entrada,
                            reguardado ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE));
  if (!ctxt) throw Error("No hay memoria para leer el archivo «" + archivo + "».");
  xmlCtxtUseOptions(ctxt.get(), opciones_seguras() | (reguardado ? XML_PARSE_IGNORE_ENC : 0));
  Lectura lectura(sobre, con_prologo);
  ctxt->_private = static_cast<EstadoAnalisis*>(&lectura);
  xmlParseDocument(ctxt.get());

  if (entrada.fallo) std::rethrow_exception(entrada.fallo);
  if (lectura.fallo) std::rethrow_exception(lectura.fallo);
  exigir_sin_dtd(lectura, archivo);
  exigir_bien_formado(lectura, ctxt->wellFormed != 0, archivo);
  if (!lectura.hay_raiz) sin_raiz(archivo);
  lectura.cortar();
  if (lectura.largo_desmedido > 0) texto_demasiado_largo(archivo, lectura.largo_desmedido, lectura.linea_desmedido);
  if (con_prologo) {
    xmlDoc* prologo = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (reguardado && prologo != nullptr) {
      xmlFree(const_cast<xmlChar*>(prologo->encoding));
      prologo->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(reguardado->c_str()));
    }
    sobre.prologo_ = std::unique_ptr<Documento>(new Documento(prologo));
  }
  sobre.leido_como_utf8_ = std::move(reguardado);
  return sobre;
}

Sobre Sobre::leer(const std::filesystem::path& archivo, std::span<const std::string_view> grupos, bool con_prologo) {
  std::ifstream entrada = abrir_para_leer(archivo);
  const std::string nombre = texto_ruta(archivo);
  std::string bufer(kTrozo, '\0');
  const auto siguiente = [&]() -> std::string_view {
    entrada.read(bufer.data(), static_cast<std::streamsize>(bufer.size()));
    if (entrada.bad()) no_se_lee(archivo, "error de entrada y salida");
    return std::string_view(bufer.data(), static_cast<std::size_t>(entrada.gcount()));
  };
  // Una primera pasada, sólo si la declaración nombra una codificación de un byte: si los
  // bytes son UTF-8 (un archivo que un editor volvió a guardar) se leen como UTF-8.
  RevisionReguardado revision;
  for (std::string_view trozo = siguiente(); !trozo.empty() && revision.mira(); trozo = siguiente())
    revision.anadir(trozo);
  entrada.clear();
  entrada.seekg(0);
  if (!entrada) no_se_lee(archivo, "no se puede volver a su principio");
  return leer_de(siguiente, nombre, grupos, con_prologo, revision.acabar());
}

Sobre Sobre::leer_memoria(std::string_view bytes, std::span<const std::string_view> grupos, std::string_view nombre,
                          bool con_prologo) {
  const std::string archivo = nombre_para_mensajes(nombre);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) demasiado_grande(archivo);
  // A trozos, como un archivo.
  std::string_view resto = bytes;
  const auto siguiente = [&]() -> std::string_view {
    const std::string_view trozo = resto.substr(0, kTrozo);
    resto.remove_prefix(trozo.size());
    return trozo;
  };
  return leer_de(siguiente, archivo, grupos, con_prologo, utf8_declarado_de_un_byte(bytes));
}

}  // namespace tts
