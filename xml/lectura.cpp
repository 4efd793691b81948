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
#include <optional>
#include <span>

#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/interno.h"
#include "xml/cabecera.h"
#include "xml/sobre.h"
#include "xml/sobre_datos.h"

namespace tts {

using namespace xml_interno;

namespace {

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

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

// El estado de una lectura; el contexto del analizador lo lleva en _private.
struct Lectura : EstadoAnalisis {
  DatosSobre& sobre;
  bool con_prologo;
  std::vector<Papel> abiertos;      // un papel por elemento abierto
  GrupoLeido* grupo = nullptr;      // el grupo pedido abierto
  RegistroLeido* registro = nullptr;
  std::size_t datos_abiertos = 0;   // > 0 dentro de un dato que se guarda
  bool hay_raiz = false;
  std::exception_ptr fallo;  // un Error de un manejador, que sale al acabar

  Lectura(DatosSobre& s, bool prologo) : sobre(s), con_prologo(prologo) {}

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
        sobre.tiene_bloque = true;
        return Papel::bloque;
      case Papel::bloque: {
        if (!es(nombre, uri, "grupo_datos")) return Papel::otro;
        const auto seq = atributo(n, atributos, "seq");
        if (!seq) return Papel::otro;
        for (auto& g : sobre.grupos)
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

  void texto(const xmlChar* t, int largo) {
    if (datos_abiertos == 0 || largo <= 0) return;
    grupo->textos.append(c(t), static_cast<std::size_t>(largo));
    grupo->datos.back().largo += static_cast<std::uint32_t>(largo);
  }
};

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
    l.textos.abrir();
    if (l.abiertos.empty()) l.hay_raiz = true;
    const Papel papel = l.papel_de(nombre, uri, n, atributos);
    if (papel == Papel::dato) ++l.datos_abiertos;
    l.abiertos.push_back(papel);
  });
}

void al_cerrar(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  protegido(ctx, [&](Lectura& l) {
    l.textos.cerrar();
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
    if (l.textos.contar(false, largo, xmlSAX2GetLineNumber(ctx))) l.texto(texto, largo);
  });
}

void al_cdata(void* ctx, const xmlChar* texto, int largo) {
  protegido(ctx, [&](Lectura& l) {
    if (l.textos.contar(true, largo, xmlSAX2GetLineNumber(ctx))) l.texto(texto, largo);
  });
}

// Comentarios e instrucciones de proceso fuera de la raíz: al documento del prólogo, con
// los manejadores de libxml2 (que los cuelgan del documento porque no hay elemento abierto).
void al_comentario(void* ctx, const xmlChar* texto) {
  protegido(ctx, [&](Lectura& l) {
    l.textos.cortar();
    if (l.con_prologo && l.abiertos.empty()) xmlSAX2Comment(ctx, texto);
  });
}

void al_instruccion(void* ctx, const xmlChar* destino, const xmlChar* datos) {
  protegido(ctx, [&](Lectura& l) {
    l.textos.cortar();
    if (l.con_prologo && l.abiertos.empty()) xmlSAX2ProcessingInstruction(ctx, destino, datos);
  });
}

// Tamaño de cada trozo que se lee del archivo.
constexpr std::size_t kTrozo = 64 * 1024;

// Lee los bytes que da la fuente con el análisis de siempre (xml/interno.h), con los
// manejadores de arriba: da los mismos errores que la carga entera. reguardado: la
// codificación declarada de un archivo que se lee como UTF-8 (xml/cabecera.h), o nada.
std::unique_ptr<DatosSobre> leer_de(const Fuente& fuente, const std::string& archivo,
                                    std::span<const std::string_view> grupos, bool con_prologo,
                                    std::optional<std::string> reguardado) {
  auto sobre = std::make_unique<DatosSobre>();
  for (auto seq : grupos)
    if (std::none_of(sobre->grupos.begin(), sobre->grupos.end(), [&](const GrupoLeido& g) { return g.seq == seq; }))
      sobre->grupos.push_back(GrupoLeido{std::string(seq), false, {}, {}, {}, {}, {}});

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

  Lectura lectura(*sobre, con_prologo);
  const Contexto ctxt = analizar(fuente, &sax, lectura, reguardado.has_value(), archivo);
  if (lectura.fallo) std::rethrow_exception(lectura.fallo);
  exigir_sin_dtd(lectura, archivo);
  exigir_bien_formado(lectura, ctxt->wellFormed != 0, archivo);
  if (!lectura.hay_raiz) sin_raiz(archivo);
  exigir_textos_medidos(lectura, archivo);
  if (con_prologo) {
    xmlDoc* prologo = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (reguardado && prologo != nullptr) {
      xmlFree(const_cast<xmlChar*>(prologo->encoding));
      prologo->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(reguardado->c_str()));
    }
    sobre->prologo = std::make_unique<Documento>(AccesoLibxml2::documento(prologo));
  }
  sobre->leido_como_utf8 = std::move(reguardado);
  return sobre;
}

// Unos bytes en memoria, a trozos del tamaño dado, como un archivo.
std::unique_ptr<DatosSobre> leer_bytes(std::string_view bytes, std::size_t trozo,
                                       std::span<const std::string_view> grupos, std::string_view nombre,
                                       bool con_prologo) {
  iniciar_libxml2();
  const std::string archivo = nombre_para_mensajes(nombre);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) demasiado_grande(archivo);
  if (trozo == 0) throw Error("No se puede leer un archivo XML a trozos vacíos");
  const auto a_trozos = [bytes, trozo]() -> Fuente {
    return [resto = bytes, trozo]() mutable -> std::string_view {
      const std::string_view parte = resto.substr(0, trozo);
      resto.remove_prefix(parte.size());
      return parte;
    };
  };
  // La cabecera se revisa a trozos, como la lee la lectura de un archivo.
  RevisionCabecera revision(archivo);
  const Fuente revisar = a_trozos();
  for (std::string_view parte = revisar(); !parte.empty() && revision.mira(); parte = revisar()) revision.anadir(parte);
  std::optional<std::string> reguardado = revision.acabar();
  return leer_de(a_trozos(), archivo, grupos, con_prologo, std::move(reguardado));
}

}  // namespace

Sobre LecturaSobre::leer_a_trozos(std::string_view bytes, std::size_t trozo, std::span<const std::string_view> grupos,
                                  std::string_view nombre, bool con_prologo) {
  return hacer(leer_bytes(bytes, trozo, grupos, nombre, con_prologo));
}

Sobre Sobre::leer(const std::filesystem::path& archivo, std::span<const std::string_view> grupos, bool con_prologo) {
  iniciar_libxml2();
  std::ifstream entrada = abrir_para_leer(archivo);
  const std::string nombre = texto_ruta(archivo);
  std::string bufer(kTrozo, '\0');
  const auto siguiente = [&]() -> std::string_view {
    entrada.read(bufer.data(), static_cast<std::streamsize>(bufer.size()));
    if (entrada.bad()) no_se_lee(archivo, "error de entrada y salida");
    return std::string_view(bufer.data(), static_cast<std::size_t>(entrada.gcount()));
  };
  // Una primera pasada por la cabecera (xml/cabecera.h), que rechaza lo que no se puede leer
  // antes de analizarlo; si la declaración nombra una codificación de un byte, sigue hasta
  // saber si los bytes son UTF-8 (un archivo que un editor volvió a guardar).
  RevisionCabecera revision(nombre);
  for (std::string_view trozo = siguiente(); !trozo.empty() && revision.mira(); trozo = siguiente())
    revision.anadir(trozo);
  std::optional<std::string> reguardado = revision.acabar();
  entrada.clear();
  entrada.seekg(0);
  if (!entrada) no_se_lee(archivo, "no se puede volver a su principio");
  return Sobre(leer_de(siguiente, nombre, grupos, con_prologo, std::move(reguardado)));
}

Sobre Sobre::leer_memoria(std::string_view bytes, std::span<const std::string_view> grupos, std::string_view nombre,
                          bool con_prologo) {
  return Sobre(leer_bytes(bytes, kTrozo, grupos, nombre, con_prologo));
}

}  // namespace tts
