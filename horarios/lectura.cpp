#include "horarios/lectura.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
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

constexpr std::size_t kTrozo = 64 * 1024;

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

struct LiberaLector {
  void operator()(xmlTextReader* lector) const { xmlFreeTextReader(lector); }
};
struct LiberaTextoXml {
  void operator()(xmlChar* texto) const { xmlFree(texto); }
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

// Lo que se está leyendo, un papel por elemento abierto.
enum class Papel : unsigned char { otro, servicio, bloque, horarios, profesor, entrada, dato };

// Los datos de una entrada, en el orden en que la importación los escribe; los que usa la
// página, con su posición y el campo de EntradaLeida que llenan.
constexpr std::array<std::string_view, 11> kOrdenEntrada = {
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

struct Dato {
  std::string nombre;
  std::string texto;
};

// Los datos de un grupo, que se vacían y se vuelven a llenar grupo a grupo sin soltar su
// memoria.
class Datos {
 public:
  void vaciar() { n_ = 0; }
  Dato& nuevo() {
    if (n_ == datos_.size()) datos_.emplace_back();
    Dato& d = datos_[n_++];
    d.nombre.clear();
    d.texto.clear();
    return d;
  }
  const Dato* begin() const { return datos_.data(); }
  const Dato* end() const { return datos_.data() + n_; }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const Dato& operator[](std::size_t i) const { return datos_[i]; }

 private:
  std::vector<Dato> datos_;
  std::size_t n_ = 0;
};

// Por nombre si los trae todos; si no, por posición.
EntradaLeida entrada_de(const Datos& datos) {
  EntradaLeida e;
  const auto por_nombre = [&](std::string_view nombre) -> const Dato* {
    for (const Dato& d : datos)
      if (d.nombre == nombre) return &d;
    return nullptr;
  };
  // Lo corriente: los once datos con sus nombres, en el orden de la importación.
  bool en_orden = datos.size() == kOrdenEntrada.size();
  for (std::size_t k = 0; en_orden && k < kOrdenEntrada.size(); ++k) en_orden = datos[k].nombre == kOrdenEntrada[k];
  bool todos = true;
  for (const auto& campo : kCamposEntrada)
    todos = todos && (en_orden || por_nombre(kOrdenEntrada[campo.posicion]) != nullptr);
  for (const auto& campo : kCamposEntrada) {
    const Dato* d = nullptr;
    if (todos && !en_orden) {
      d = por_nombre(kOrdenEntrada[campo.posicion]);
    } else if (campo.posicion < datos.size()) {
      d = &datos[campo.posicion];
    }
    if (d != nullptr) e.*campo.campo = recortar(d->texto);
  }
  return e;
}

std::string_view clave_de_profesor(const Datos& datos) {
  for (const Dato& d : datos)
    if (d.nombre == "X_EMPLEADO") return recortar(d.texto);
  return datos.empty() ? std::string_view() : recortar(datos[0].texto);
}

// El primer error (de nivel error o fatal) que da el analizador; los avisos no cuentan.
struct Errores {
  bool hay = false;
  xmlError error{};
  Errores() = default;
  Errores(const Errores&) = delete;
  Errores& operator=(const Errores&) = delete;
  ~Errores() { xmlResetError(&error); }

  static void al_error(void* contexto, xmlError* e) {
    auto& errores = *static_cast<Errores*>(contexto);
    if (e == nullptr || e->level < XML_ERR_ERROR || errores.hay) return;
    errores.hay = xmlCopyError(e, &errores.error) == 0;
  }
};

class Recorrido {
 public:
  Recorrido(ReceptorResultado& receptor) : receptor_(receptor) {}

  // Un elemento que empieza (vacio: sin etiqueta de fin, acaba a la vez).
  void empieza(xmlTextReader* lector, bool vacio) {
    const Papel padre = abiertos_.empty() ? Papel::otro : abiertos_.back();
    const char* nombre = c(xmlTextReaderConstLocalName(lector));
    const bool sin_espacio = xmlTextReaderConstNamespaceUri(lector) == nullptr;
    const auto es = [&](const char* esperado) { return sin_espacio && std::strcmp(nombre, esperado) == 0; };
    Papel papel = Papel::otro;
    if (abiertos_.empty()) {
      if (es("SERVICIO")) {
        papel = Papel::servicio;
        atributo(lector, "fecha", cabecera_.fecha);
      }
    } else if (padre == Papel::servicio && es("BLOQUE_DATOS")) {
      papel = Papel::bloque;
    } else if (padre == Papel::bloque && es("grupo_datos") && (atributo(lector, "seq", seq_), seq_ == "HORARIOS_REGULARES")) {
      papel = Papel::horarios;
      hay_horarios_ = true;
    } else if (padre == Papel::horarios && es("grupo_datos")) {
      papel = Papel::profesor;
      datos_profesor_.vaciar();
      receptor_.empieza_profesor();
    } else if (padre == Papel::profesor && es("grupo_datos")) {
      papel = Papel::entrada;
      datos_entrada_.vaciar();
    } else if ((padre == Papel::profesor || padre == Papel::entrada) && es("dato")) {
      papel = Papel::dato;
      Dato& dato = (padre == Papel::profesor ? datos_profesor_ : datos_entrada_).nuevo();
      atributo(lector, "nombre_dato", dato.nombre);
      dato_ = &dato.texto;
    }
    abiertos_.push_back(papel);
    etiquetas_.emplace_back(nombre, xmlTextReaderGetParserLineNumber(lector));
    if (vacio) acaba();
  }

  void acaba() {
    if (abiertos_.empty()) return;
    const Papel papel = abiertos_.back();
    abiertos_.pop_back();
    etiquetas_.pop_back();
    if (papel == Papel::dato) dato_ = nullptr;
    if (papel == Papel::entrada) receptor_.entrada(entrada_de(datos_entrada_));
    if (papel == Papel::profesor) receptor_.acaba_profesor(clave_de_profesor(datos_profesor_));
  }

  // Texto dentro de un dato (también el de los elementos que tenga dentro).
  void texto(const xmlChar* t) {
    if (dato_ != nullptr && t != nullptr) dato_->append(c(t));
  }

  bool hay_horarios() const { return hay_horarios_; }
  // El último elemento que sigue abierto, con la línea donde se abrió; nada si no hay.
  const std::pair<std::string, int>* abierto() const { return etiquetas_.empty() ? nullptr : &etiquetas_.back(); }
  CabeceraResultado& cabecera() { return cabecera_; }

 private:
  // El valor de un atributo sin espacio de nombres del elemento actual, o vacío. Se toma
  // del nodo que el lector tiene construido, sin copiarlo aparte, cuando su valor es un
  // solo texto (lo corriente); si no, se le pide al lector.
  static void atributo(xmlTextReader* lector, const char* nombre, std::string& valor) {
    valor.clear();
    const xmlNode* nodo = xmlTextReaderCurrentNode(lector);
    if (nodo == nullptr) return;
    for (const xmlAttr* a = nodo->properties; a != nullptr; a = a->next) {
      if (a->ns != nullptr || std::strcmp(c(a->name), nombre) != 0) continue;
      const xmlNode* t = a->children;
      if (t == nullptr) return;
      if (t->type == XML_TEXT_NODE && t->next == nullptr) {
        if (t->content != nullptr) valor = c(t->content);
        return;
      }
      break;
    }
    std::unique_ptr<xmlChar, LiberaTextoXml> copia(
        xmlTextReaderGetAttribute(lector, reinterpret_cast<const xmlChar*>(nombre)));
    if (copia) valor = c(copia.get());
  }

  ReceptorResultado& receptor_;
  std::vector<Papel> abiertos_;
  std::vector<std::pair<std::string, int>> etiquetas_;  // nombre y línea de cada elemento abierto
  Datos datos_profesor_;
  Datos datos_entrada_;
  std::string seq_;
  std::string* dato_ = nullptr;  // el texto del dato abierto
  bool hay_horarios_ = false;
  CabeceraResultado cabecera_;
};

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
  // UTF-8 se lee como UTF-8, igual que el origen.
  xml_interno::RevisionCabecera revision(nombre);
  bool vacio = true;
  for (std::string_view trozo = siguiente(); !trozo.empty() && (vacio || revision.mira()); trozo = siguiente()) {
    vacio = false;
    revision.anadir(trozo);
  }
  if (vacio)
    throw Error("El archivo de resultado «" + nombre + "» está vacío: no tiene nada que leer. " + kQueHacer);
  const bool reguardado = revision.acabar().has_value();
  entrada.clear();
  entrada.seekg(0);
  if (!entrada) no_se_lee(archivo, "no se puede volver a su principio");

  using Siguiente = decltype(siguiente);
  struct Fuente {
    const Siguiente& trozo;
    std::string_view pendiente;
    std::exception_ptr fallo;
  } fuente{siguiente, {}, nullptr};
  const auto leer = [](void* contexto, char* destino, int largo) -> int {
    auto& f = *static_cast<Fuente*>(contexto);
    try {
      if (f.pendiente.empty()) f.pendiente = f.trozo();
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
  const int opciones = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (reguardado ? XML_PARSE_IGNORE_ENC : 0);
  std::unique_ptr<xmlTextReader, LiberaLector> lector(
      xmlReaderForIO(leer, nullptr, &fuente, nullptr, reguardado ? "UTF-8" : nullptr, opciones));
  if (!lector) throw Error("No hay memoria para leer el archivo «" + nombre + "».");
  Errores errores;
  xmlTextReaderSetStructuredErrorHandler(lector.get(), Errores::al_error, &errores);

  Recorrido recorrido(receptor);
  int leido = 0;
  while ((leido = xmlTextReaderRead(lector.get())) == 1) {
    switch (xmlTextReaderNodeType(lector.get())) {
      case XML_READER_TYPE_ELEMENT:
        recorrido.empieza(lector.get(), xmlTextReaderIsEmptyElement(lector.get()) == 1);
        break;
      case XML_READER_TYPE_END_ELEMENT: recorrido.acaba(); break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: recorrido.texto(xmlTextReaderConstValue(lector.get())); break;
      case XML_READER_TYPE_DOCUMENT_TYPE:
        throw Error("El archivo «" + nombre +
                    "» declara un DTD o entidades, que no se admiten: los resultados de la importación no los llevan. " +
                    kQueHacer);
      default: break;
    }
  }
  if (fuente.fallo) std::rethrow_exception(fuente.fallo);
  // El lector da «contenido tras el final del documento» cuando el archivo acaba con
  // elementos abiertos: eso es un archivo cortado.
  if (errores.hay && errores.error.code == XML_ERR_DOCUMENT_END && recorrido.abierto() != nullptr) {
    const auto& [etiqueta, linea] = *recorrido.abierto();
    throw Error("El archivo «" + nombre + "» no es un XML válido: acaba antes de cerrar la etiqueta <" + etiqueta +
                ">" + (linea > 0 ? " (abierta en la línea " + std::to_string(linea) + ")" : std::string()) +
                ": está cortado o incompleto. Vuelva a hacer la importación, o copie de nuevo el resultado si se "
                "cortó al copiarlo.");
  }
  if (errores.hay) throw Error(frase_error_xml(errores.error, nombre));
  if (leido < 0)
    throw Error("El archivo «" + nombre + "» no es un XML válido: el analizador no pudo leerlo entero. " + kQueHacer);
  if (!recorrido.hay_horarios())
    throw Error("El archivo «" + nombre +
                "» no tiene horarios (el grupo HORARIOS_REGULARES bajo /SERVICIO/BLOQUE_DATOS): no es el resultado "
                "de una importación. " + kQueHacer);
  return std::move(recorrido.cabecera());
}

}  // namespace tts::horarios
