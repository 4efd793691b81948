#include "horarios/lectura.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "horarios/silencio.h"
#include "xml/frases_error.h"
#include "xml/cabecera.h"

namespace tts::horarios {

namespace fs = std::filesystem;

namespace {

// Lo que se pide al archivo cada vez.
constexpr std::size_t kTrozo = 256 * 1024;

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

struct LiberaContexto {
  void operator()(xmlParserCtxt* ctxt) const {
    if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
};

constexpr const char* kQueHacer = "Elija el archivo XML de resultado (ResultadoTamso...) que escribió la importación.";

[[noreturn]] void no_se_lee(const fs::path& archivo, const std::string& por_que) {
  throw Error("El archivo de resultado «" + texto_ruta(archivo) + "» no se puede leer (" + por_que +
              "). Compruebe que existe y que tiene permiso para leerlo, o elija otro.");
}

std::ifstream abrir(const fs::path& archivo) {
  const std::string nombre = "«" + texto_ruta(archivo) + "»";
  std::error_code ec;
  const auto estado = fs::status(archivo, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) no_se_lee(archivo, motivo_sistema(ec));
  if (!fs::exists(estado)) throw Error("El archivo de resultado " + nombre + " no existe. " + kQueHacer);
  if (fs::is_directory(estado)) throw Error(nombre + " es una carpeta, no un archivo. " + kQueHacer);
  // Un dispositivo o una tubería podrían no acabar nunca.
  if (!fs::is_regular_file(estado))
    throw Error(nombre + " no es un archivo normal (es un dispositivo, una tubería o algo parecido). " + kQueHacer);
  errno = 0;
  std::ifstream entrada(archivo, std::ios::binary);
  if (!entrada) {
    const int err = errno;
    no_se_lee(archivo, err ? motivo_sistema(err) : "el sistema no dice por qué");
  }
  return entrada;
}

// Si todos los bytes son ASCII sin el nulo (de 1 a 127), ocho a ocho: un nulo lo lee libxml2
// distinto según la codificación, y un archivo que lo lleva se lee como declara.
bool solo_ascii(std::string_view bytes) {
  constexpr std::uint64_t kUnos = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t ocho;
    std::memcpy(&ocho, bytes.data() + i, 8);
    if ((ocho & kAltos) != 0 || ((ocho - kUnos) & ~ocho & kAltos) != 0) return false;
  }
  for (; i < bytes.size(); ++i)
    if (const auto b = static_cast<unsigned char>(bytes[i]); b == 0 || b >= 0x80) return false;
  return true;
}

// Lo que se está leyendo, un papel por elemento abierto.
enum class Papel : unsigned char { otro, servicio, bloque, horarios, profesor, entrada, dato };

// Los datos de una entrada, en el orden en que la importación los escribe; los que usa la
// página, con su posición y el campo de EntradaLeida que llenan.
constexpr std::size_t kDatosEntrada = 11;
constexpr std::array<std::string_view, kDatosEntrada> kOrdenEntrada = {
    "N_DIASEMANA", "X_TRAMO", "X_DEPENDENCIA", "X_UNIDAD", "X_OFERTAMATRIG", "X_MATERIAOMG",
    "F_INICIO",    "F_FIN",   "N_HORINI",      "N_HORFIN", "X_ACTIVIDAD"};
struct CampoEntrada {
  std::size_t posicion;  // en kOrdenEntrada
  std::string_view EntradaLeida::*campo;
};
constexpr std::array<CampoEntrada, 9> kCamposEntrada = {{
    {0, &EntradaLeida::dia},
    {1, &EntradaLeida::tramo},
    {2, &EntradaLeida::dependencia},
    {3, &EntradaLeida::unidad},
    {4, &EntradaLeida::curso},
    {5, &EntradaLeida::materia},
    {8, &EntradaLeida::horini},
    {9, &EntradaLeida::horfin},
    {10, &EntradaLeida::actividad},
}};
constexpr int kSinNombre = -1;  // un nombre_dato que no es de kOrdenEntrada (o ninguno)

// Los datos de la entrada que se está leyendo: el texto de cada uno y la posición de su nombre
// en kOrdenEntrada. Se vacían y se vuelven a llenar entrada a entrada sin soltar su memoria.
class DatosEntrada {
 public:
  void vaciar() {
    n_ = 0;
    en_orden_ = true;
    primero_.fill(kSinNombre);
  }
  // Un dato nuevo con ese nombre (posición en kOrdenEntrada, o kSinNombre): su texto, vacío.
  std::string& nuevo(int nombre) {
    if (n_ == textos_.size()) textos_.emplace_back();
    en_orden_ = en_orden_ && n_ < kDatosEntrada && nombre == static_cast<int>(n_);
    if (nombre != kSinNombre && primero_[static_cast<std::size_t>(nombre)] == kSinNombre)
      primero_[static_cast<std::size_t>(nombre)] = static_cast<int>(n_);
    std::string& texto = textos_[n_++];
    texto.clear();
    return texto;
  }

  std::size_t cuantos() const { return n_; }

  // Por nombre si los trae todos; si no (y en lo corriente: los once con sus nombres, en el
  // orden de la importación), por posición.
  EntradaLeida leida() const {
    EntradaLeida e;
    const bool en_orden = en_orden_ && n_ == kDatosEntrada;
    bool todos = true;
    for (const auto& campo : kCamposEntrada) todos = todos && primero_[campo.posicion] != kSinNombre;
    for (const auto& campo : kCamposEntrada) {
      std::size_t i = campo.posicion;
      if (todos && !en_orden) i = static_cast<std::size_t>(primero_[campo.posicion]);
      if (i < n_) e.*campo.campo = recortar(textos_[i]);
    }
    return e;
  }

 private:
  std::vector<std::string> textos_;
  std::size_t n_ = 0;
  bool en_orden_ = true;
  std::array<int, kDatosEntrada> primero_{};  // el primer dato de cada nombre
};

// Los datos propios de un grupo de profesor: de ellos sólo cuenta el primero (su clave si
// ninguno se llama X_EMPLEADO) y el primer X_EMPLEADO.
class DatosProfesor {
 public:
  void vaciar() {
    n_ = 0;
    hay_clave_ = false;
  }
  // El texto del dato nuevo, o nulo si no cuenta.
  std::string* nuevo(bool es_clave) {
    std::string* texto = nullptr;
    if (es_clave && !hay_clave_) {
      hay_clave_ = true;
      texto = &clave_;
    } else if (n_ == 0) {
      texto = &primero_;
    }
    ++n_;
    if (texto != nullptr) texto->clear();
    return texto;
  }
  std::string_view clave() const {
    if (hay_clave_) return recortar(clave_);
    return n_ > 0 ? recortar(primero_) : std::string_view();
  }

 private:
  std::size_t n_ = 0;
  bool hay_clave_ = false;
  std::string clave_, primero_;
};

// El primer error (de nivel error o fatal) que da el analizador; los avisos no cuentan.
struct Errores {
  bool hay = false;
  xmlError error{};
  Errores() = default;
  Errores(const Errores&) = delete;
  Errores& operator=(const Errores&) = delete;
  ~Errores() { xmlResetError(&error); }

  void anotar(const xmlError* e) {
    if (e == nullptr || e->level < XML_ERR_ERROR || hay) return;
    hay = xmlCopyError(const_cast<xmlError*>(e), &error) == 0;
  }
};

// El valor de un atributo sin espacio de nombres tal como llega a startElementNs, o nulo: un
// "&" escrito como referencia llega como "&#38;" cuando el analizador no sustituye entidades.
struct Valor {
  const xmlChar* desde = nullptr;
  const xmlChar* hasta = nullptr;
  explicit operator bool() const { return desde != nullptr; }
  std::string_view crudo() const { return {c(desde), static_cast<std::size_t>(hasta - desde)}; }
  std::string texto() const {
    std::string valor;
    const std::string_view v = crudo();
    for (std::size_t i = 0; i < v.size();) {
      if (v.compare(i, 5, "&#38;") == 0) {
        valor += '&';
        i += 5;
      } else {
        valor += v[i++];
      }
    }
    return valor;
  }
};

// El estado de la lectura; el contexto del analizador lo lleva en _private. Los nombres de
// los elementos y de los atributos llegan del diccionario del analizador: se comparan como
// punteros con los mismos nombres buscados en él al empezar.
class Recorrido {
 public:
  Recorrido(ReceptorResultado& receptor, xmlParserCtxt* ctxt, std::string archivo)
      : receptor_(receptor), ctxt_(ctxt), nombre_(std::move(archivo)) {
    const auto nombre = [&](const char* n) { return xmlDictLookup(ctxt->dict, x(n), -1); };
    servicio_ = nombre("SERVICIO");
    bloque_ = nombre("BLOQUE_DATOS");
    grupo_ = nombre("grupo_datos");
    dato_ = nombre("dato");
    seq_ = nombre("seq");
    fecha_ = nombre("fecha");
    nombre_dato_ = nombre("nombre_dato");
    if (!servicio_ || !bloque_ || !grupo_ || !dato_ || !seq_ || !fecha_ || !nombre_dato_)
      throw std::bad_alloc();
    abiertos_.reserve(16);
    etiquetas_.reserve(16);
  }

  static Recorrido& de(void* contexto) { return *static_cast<Recorrido*>(static_cast<xmlParserCtxt*>(contexto)->_private); }

  // Un elemento que empieza: su papel según el del padre.
  void empieza(const xmlChar* nombre, const xmlChar* uri, int n, const xmlChar** atributos) {
    corrido_ = 0;
    const Papel padre = abiertos_.empty() ? Papel::otro : abiertos_.back();
    const bool sin_espacio = uri == nullptr;
    Papel papel = Papel::otro;
    if (sin_espacio) {
      switch (padre) {
        case Papel::entrada:
          if (nombre == dato_) {
            papel = Papel::dato;
            texto_ = &datos_entrada_.nuevo(posicion(atributo(nombre_dato_, n, atributos), datos_entrada_.cuantos()));
          }
          break;
        case Papel::profesor:
          if (nombre == grupo_) {
            papel = Papel::entrada;
            datos_entrada_.vaciar();
          } else if (nombre == dato_) {
            papel = Papel::dato;
            texto_ = datos_profesor_.nuevo(atributo(nombre_dato_, n, atributos).crudo() == "X_EMPLEADO");
          }
          break;
        case Papel::horarios:
          if (nombre == grupo_) {
            papel = Papel::profesor;
            datos_profesor_.vaciar();
            receptor_.empieza_profesor();
          }
          break;
        case Papel::bloque:
          if (nombre == grupo_) {
            const Valor seq = atributo(seq_, n, atributos);
            if (seq && seq.crudo() == "HORARIOS_REGULARES") {
              papel = Papel::horarios;
              hay_horarios_ = true;
            }
          }
          break;
        case Papel::servicio:
          if (nombre == bloque_) papel = Papel::bloque;
          break;
        default:
          if (abiertos_.empty() && nombre == servicio_) {
            papel = Papel::servicio;
            if (const Valor fecha = atributo(fecha_, n, atributos)) cabecera_.fecha = fecha.texto();
          }
          break;
      }
    }
    abiertos_.push_back(papel);
    etiquetas_.emplace_back(nombre, xmlSAX2GetLineNumber(ctxt_));
  }

  void acaba() {
    corrido_ = 0;
    if (abiertos_.empty()) return;
    const Papel papel = abiertos_.back();
    abiertos_.pop_back();
    etiquetas_.pop_back();
    switch (papel) {
      case Papel::dato: texto_ = nullptr; break;
      case Papel::entrada: receptor_.entrada(datos_entrada_.leida()); break;
      case Papel::profesor: receptor_.acaba_profesor(datos_profesor_.clave()); break;
      default: break;
    }
  }

  // Texto dentro de un dato (también el de los elementos que tenga dentro). Un texto
  // seguido de más de XML_MAX_TEXT_LENGTH bytes, dentro de un dato o no, es un Error.
  void texto(const xmlChar* t, int largo) {
    if (largo <= 0) return;
    corrido_ += static_cast<std::size_t>(largo);
    if (corrido_ > XML_MAX_TEXT_LENGTH)
      throw Error("El archivo «" + nombre_ + "» tiene un texto de más de " + std::to_string(XML_MAX_TEXT_LENGTH) +
                  " bytes en la línea " + std::to_string(xmlSAX2GetLineNumber(ctxt_)) +
                  ", más de los que se admiten: no es el resultado de una importación. " + kQueHacer);
    if (texto_ != nullptr) texto_->append(c(t), static_cast<std::size_t>(largo));
  }

  bool hay_horarios() const { return hay_horarios_; }
  // El último elemento que sigue abierto, con la línea donde se abrió; nada si no hay.
  std::optional<std::pair<std::string, long>> abierto() const {
    if (etiquetas_.empty()) return std::nullopt;
    return std::pair<std::string, long>(c(etiquetas_.back().first), etiquetas_.back().second);
  }
  CabeceraResultado& cabecera() { return cabecera_; }

  Errores errores;
  bool error_al_final = false;  // el primer error llegó con el archivo ya leído entero
  const bool* agotada = nullptr;  // si la fuente ya dio todo el archivo
  bool declara_dtd = false;
  std::exception_ptr fallo;  // una excepción de un manejador, que sale al acabar

 private:
  static Valor atributo(const xmlChar* nombre, int n, const xmlChar** atributos) {
    for (int i = 0; i < n; ++i) {
      const xmlChar** a = atributos + 5 * i;  // nombre, prefijo, URI, valor, fin del valor
      if (a[0] == nombre && a[2] == nullptr) return {a[3], a[4]};
    }
    return {};
  }

  // La posición en kOrdenEntrada de un nombre_dato: primero la que le toca al dato que sigue,
  // que es la suya en lo corriente.
  static int posicion(const Valor& nombre, std::size_t siguiente) {
    if (!nombre) return kSinNombre;
    const std::string_view n = nombre.crudo();
    if (siguiente < kDatosEntrada && kOrdenEntrada[siguiente] == n) return static_cast<int>(siguiente);
    for (std::size_t k = 0; k < kDatosEntrada; ++k)
      if (kOrdenEntrada[k] == n) return static_cast<int>(k);
    return kSinNombre;
  }

  ReceptorResultado& receptor_;
  xmlParserCtxt* ctxt_;
  std::string nombre_;      // el del archivo, para los mensajes
  std::size_t corrido_ = 0;  // el texto seguido que se está leyendo
  const xmlChar *servicio_, *bloque_, *grupo_, *dato_, *seq_, *fecha_, *nombre_dato_;
  std::vector<Papel> abiertos_;
  std::vector<std::pair<const xmlChar*, long>> etiquetas_;  // nombre y línea de cada elemento abierto
  DatosProfesor datos_profesor_;
  DatosEntrada datos_entrada_;
  std::string* texto_ = nullptr;  // el texto del dato abierto, si se guarda
  bool hay_horarios_ = false;
  CabeceraResultado cabecera_;
};

// Los manejadores no dejan salir excepciones hacia libxml2: la guardan, detienen el análisis
// y la lectura la relanza al acabar.
template <class F>
void protegido(void* contexto, F&& f) {
  Recorrido& r = Recorrido::de(contexto);
  if (r.fallo) return;
  try {
    f(r);
  } catch (...) {
    r.fallo = std::current_exception();
    xmlStopParser(static_cast<xmlParserCtxt*>(contexto));
  }
}

void al_abrir(void* ctx, const xmlChar* nombre, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int n, int,
              const xmlChar** atributos) {
  protegido(ctx, [&](Recorrido& r) { r.empieza(nombre, uri, n, atributos); });
}

void al_cerrar(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  protegido(ctx, [](Recorrido& r) { r.acaba(); });
}

void al_texto(void* ctx, const xmlChar* texto, int largo) {
  protegido(ctx, [&](Recorrido& r) { r.texto(texto, largo); });
}

// Un DTD (interno o externo) detiene la lectura: los resultados no los llevan, y sus entidades
// no se expanden nunca.
void al_dtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Recorrido::de(ctx).declara_dtd = true;
  xmlStopParser(static_cast<xmlParserCtxt*>(ctx));
}

void al_error(void* ctx, xmlError* error) {
  auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
  if (ctxt == nullptr || ctxt->_private == nullptr) return;
  Recorrido& r = Recorrido::de(ctx);
  const bool primero = !r.errores.hay;
  r.errores.anotar(error);
  if (primero && r.errores.hay)
    r.error_al_final = r.agotada != nullptr && *r.agotada && ctxt->input != nullptr && ctxt->input->cur >= ctxt->input->end;
}

}  // namespace

CabeceraResultado recorrer_resultado(const fs::path& archivo, ReceptorResultado& receptor) {
  const std::string nombre = texto_ruta(archivo);
  std::ifstream entrada = abrir(archivo);
  std::string bufer(kTrozo, '\0');
  const auto siguiente = [&]() -> std::string_view {
    entrada.read(bufer.data(), static_cast<std::streamsize>(bufer.size()));
    if (entrada.bad()) no_se_lee(archivo, "error de entrada y salida");
    return std::string_view(bufer.data(), static_cast<std::size_t>(entrada.gcount()));
  };
  // Un archivo que declara ISO-8859-1 o windows-1252 pero que un editor volvió a guardar en
  // UTF-8 se lee como UTF-8, igual que el origen. Los trozos que son sólo ASCII no cambian lo
  // que se decide (son UTF-8 y no traen letras de varios bytes) y no se miran, salvo el que
  // sigue a uno que acaba a media letra. Un archivo que declara una de esas dos y es todo
  // ASCII (lo corriente: un resultado lleva claves, fechas y números) dice lo mismo leído
  // como UTF-8, y así se lee, sin convertir nada.
  xml_interno::RevisionCabecera revision(nombre);
  bool vacio = true, acaba_en_ascii = true, todo_ascii = true, entero = false;
  for (;;) {
    const std::string_view trozo = siguiente();
    if (trozo.empty()) {
      entero = true;
      break;
    }
    if (!vacio && !revision.mira()) break;
    const bool ascii = solo_ascii(trozo);
    todo_ascii = todo_ascii && ascii;
    if (vacio || !acaba_en_ascii || !ascii) {
      revision.anadir(trozo);
      acaba_en_ascii = static_cast<unsigned char>(trozo.back()) < 0x80;
    }
    vacio = false;
  }
  if (vacio)
    throw Error("El archivo de resultado «" + nombre + "» está vacío: no tiene nada que leer. " + kQueHacer);
  const bool como_utf8 = revision.acabar().has_value() || (entero && todo_ascii && revision.mira());
  entrada.clear();
  entrada.seekg(0);
  if (!entrada) no_se_lee(archivo, "no se puede volver a su principio");

  using Siguiente = decltype(siguiente);
  struct Fuente {
    const Siguiente& trozo;
    std::string_view pendiente;
    bool agotada = false;
    std::exception_ptr fallo;
  } fuente{siguiente, {}, false, nullptr};
  const auto leer = [](void* contexto, char* destino, int largo) -> int {
    auto& f = *static_cast<Fuente*>(contexto);
    try {
      if (f.pendiente.empty()) f.pendiente = f.trozo();
      f.agotada = f.pendiente.empty();
      const std::size_t n = std::min(f.pendiente.size(), static_cast<std::size_t>(largo));
      std::memcpy(destino, f.pendiente.data(), n);
      f.pendiente.remove_prefix(n);
      return static_cast<int>(n);
    } catch (...) {
      f.fallo = std::current_exception();
      return -1;
    }
  };

  xmlInitParser();
  // Los errores de entrada y salida de libxml2 no van a la salida de errores.
  SilencioLibxml2 silencio;
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = al_abrir;
  sax.endElementNs = al_cerrar;
  sax.characters = al_texto;
  sax.ignorableWhitespace = al_texto;
  sax.cdataBlock = al_texto;
  sax.internalSubset = al_dtd;
  sax.externalSubset = al_dtd;
  sax.serror = al_error;
  std::unique_ptr<xmlParserCtxt, LiberaContexto> ctxt(xmlCreateIOParserCtxt(
      &sax, nullptr, leer, nullptr, &fuente, como_utf8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE));
  if (!ctxt) throw Error("No hay memoria para leer el archivo «" + nombre + "».");
  // Sin red, sin cargar ni validar DTD, sin sustituir entidades, con los límites de libxml2.
  xmlCtxtUseOptions(ctxt.get(),
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (como_utf8 ? XML_PARSE_IGNORE_ENC : 0));
  Recorrido recorrido(receptor, ctxt.get(), nombre);
  recorrido.agotada = &fuente.agotada;
  ctxt->_private = &recorrido;
  xmlParseDocument(ctxt.get());

  if (fuente.fallo) std::rethrow_exception(fuente.fallo);
  if (recorrido.fallo) std::rethrow_exception(recorrido.fallo);
  if (recorrido.declara_dtd)
    throw Error("El archivo «" + nombre +
                "» declara un DTD o entidades, que no se admiten: los resultados de la importación no los llevan. " +
                kQueHacer);
  const Errores& errores = recorrido.errores;
  // Un archivo que acaba con elementos abiertos, o a media etiqueta, está cortado. libxml2 da
  // lo mismo («faltan datos») ante un carácter nulo antes del final: es un carácter que XML no
  // admite.
  if (errores.hay && errores.error.code == XML_ERR_TAG_NOT_FINISHED && !recorrido.error_al_final) {
    xmlError nulo = errores.error;
    nulo.code = XML_ERR_INVALID_CHAR;
    nulo.int1 = 0;  // el carácter: el nulo, que no tiene código que enseñar
    throw Error(frase_error_xml(nulo, nombre));
  }
  if (errores.hay && recorrido.error_al_final) {
    if (const auto abierto = recorrido.abierto()) {
      const auto& [etiqueta, linea] = *abierto;
      throw Error("El archivo «" + nombre + "» no es un XML válido: acaba antes de cerrar la etiqueta <" + etiqueta +
                  ">" + (linea > 0 ? " (abierta en la línea " + std::to_string(linea) + ")" : std::string()) +
                  ": está cortado o incompleto. Vuelva a hacer la importación, o copie de nuevo el resultado si se "
                  "cortó al copiarlo.");
    }
  }
  if (errores.hay) throw Error(frase_error_xml(errores.error, nombre));
  if (!ctxt->wellFormed)
    throw Error("El archivo «" + nombre + "» no es un XML válido: el analizador no pudo leerlo entero. " + kQueHacer);
  if (!recorrido.hay_horarios())
    throw Error("El archivo «" + nombre +
                "» no tiene horarios (el grupo HORARIOS_REGULARES bajo /SERVICIO/BLOQUE_DATOS): no es el resultado "
                "de una importación. " + kQueHacer);
  return std::move(recorrido.cabecera());
}

}  // namespace tts::horarios
