// SPDX-License-Identifier: EUPL-1.2
#include "xml/documento.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/interno.h"
#include "xml/cabecera.h"
#include "xml/ruta.h"

namespace tts {

namespace fs = std::filesystem;
using namespace xml_interno;

namespace {

const xmlChar* x(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

struct LiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct LiberaBuffer {
  void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};
struct LiberaTexto {
  void operator()(xmlChar* t) const { xmlFree(t); }
};
using TextoXml = std::unique_ptr<xmlChar, LiberaTexto>;

std::string leer_bytes(const fs::path& archivo) {
  std::ifstream entrada = abrir_para_leer(archivo, frases_administracion());
  std::ostringstream bytes;
  bytes << entrada.rdbuf();
  if (entrada.bad()) no_se_lee(archivo, "error de entrada y salida");
  return std::move(bytes).str();
}

// Los manejadores con que libxml2 construye el árbol, con la medida de los textos
// (xml/interno.h) delante: un texto que pasa del largo admitido deja de añadirse (se
// rechaza al acabar, con su largo entero), en lugar de cortar el análisis.
EstadoAnalisis& estado_de(void* contexto) {
  return *static_cast<EstadoAnalisis*>(static_cast<xmlParserCtxt*>(contexto)->_private);
}

void al_abrir(void* ctx, const xmlChar* nombre, const xmlChar* prefijo, const xmlChar* uri, int nns,
              const xmlChar** ns, int n, int por_defecto, const xmlChar** atributos) {
  estado_de(ctx).textos.abrir();
  xmlSAX2StartElementNs(ctx, nombre, prefijo, uri, nns, ns, n, por_defecto, atributos);
}

void al_cerrar(void* ctx, const xmlChar* nombre, const xmlChar* prefijo, const xmlChar* uri) {
  estado_de(ctx).textos.cerrar();
  xmlSAX2EndElementNs(ctx, nombre, prefijo, uri);
}

void al_texto(void* ctx, const xmlChar* texto, int largo) {
  if (estado_de(ctx).textos.contar(false, largo, xmlSAX2GetLineNumber(ctx))) xmlSAX2Characters(ctx, texto, largo);
}

void al_cdata(void* ctx, const xmlChar* texto, int largo) {
  if (estado_de(ctx).textos.contar(true, largo, xmlSAX2GetLineNumber(ctx))) xmlSAX2CDataBlock(ctx, texto, largo);
}

void al_comentario(void* ctx, const xmlChar* texto) {
  estado_de(ctx).textos.cortar();
  xmlSAX2Comment(ctx, texto);
}

void al_instruccion(void* ctx, const xmlChar* destino, const xmlChar* datos) {
  estado_de(ctx).textos.cortar();
  xmlSAX2ProcessingInstruction(ctx, destino, datos);
}

xmlSAXHandler manejadores_del_arbol() {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = al_abrir;
  sax.endElementNs = al_cerrar;
  sax.characters = al_texto;
  sax.ignorableWhitespace = al_texto;
  sax.cdataBlock = al_cdata;
  sax.comment = al_comentario;
  sax.processingInstruction = al_instruccion;
  return sax;
}

bool es_ancestro_o_igual(const xmlNode* posible, const xmlNode* nodo) {
  for (const xmlNode* n = nodo; n != nullptr; n = n->parent)
    if (n == posible) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// El documento: el árbol de libxml2 y los elementos creados que aún no están en él. Estos
// últimos no los libera xmlFreeDoc, así que se liberan aquí si siguen sueltos al final.

namespace {

// Elementos creados que aún no están colgados en el árbol.
struct Sueltos {
  std::vector<xmlNode*> nodos;

  ~Sueltos() { liberar(); }
  void liberar() {
    for (xmlNode* n : nodos)
      if (n->parent == nullptr) xmlFreeNode(n);
    nodos.clear();
  }
  void quitar(xmlNode* n) { std::erase(nodos, n); }
};

}  // namespace

struct Documento::Impl {
  // Los sueltos se declaran después del documento para liberarse antes que él.
  std::unique_ptr<xmlDoc, LiberaDoc> doc;
  Sueltos sueltos;
  std::optional<std::string> leido_como_utf8;

  void reemplazar(xmlDoc* nuevo) {
    sueltos.liberar();
    leido_como_utf8.reset();
    doc.reset(nuevo);
    doc->_private = &sueltos;
  }
};

namespace {

Sueltos* sueltos_de(const xmlNode* n) {
  if (n == nullptr || n->doc == nullptr) return nullptr;
  return static_cast<Sueltos*>(n->doc->_private);
}

std::string descripcion(const xmlNode* n) { return "«" + std::string(n->name ? c(n->name) : "") + "»"; }

// El padre en los mensajes, sin artículo: "documento", "elemento «X»". Sólo se forma cuando
// hay un mensaje que dar.
std::string nombre_de_padre(const xmlNode* padre) {
  if (padre->type == XML_DOCUMENT_NODE) return "documento";
  return "elemento " + descripcion(padre);
}

// Cuelga hijo como último hijo de padre (un elemento o el nodo documento).
void colgar(xmlNode* padre, xmlNode* hijo) {
  if (hijo == nullptr) throw Error("No se puede añadir al " + nombre_de_padre(padre) + " un nodo que no existe");
  if (hijo->type != XML_ELEMENT_NODE) throw Error("Sólo se pueden añadir elementos al " + nombre_de_padre(padre));
  if (hijo->doc != padre->doc)
    throw Error("No se puede añadir al " + nombre_de_padre(padre) + " un elemento de otro documento");
  if (es_ancestro_o_igual(hijo, padre))
    throw Error("No se puede añadir el elemento «" + std::string(c(hijo->name)) + "» dentro de sí mismo");
  if (auto* sueltos = sueltos_de(hijo)) sueltos->quitar(hijo);
  xmlUnlinkNode(hijo);
  xmlAddChild(padre, hijo);
}

void descolgar(xmlNode* padre, xmlNode* hijo) {
  if (hijo == nullptr) throw Error("No se puede quitar del " + nombre_de_padre(padre) + " un nodo que no existe");
  if (hijo->parent != padre) {
    const std::string nombre = hijo->name ? c(hijo->name) : "";
    throw Error("No se puede quitar el nodo «" + nombre + "»: no es hijo del " + nombre_de_padre(padre));
  }
  xmlUnlinkNode(hijo);
  xmlFreeNode(hijo);
}

// Un texto que se va a escribir: UTF-8 válido y sin caracteres que XML 1.0 no admite (los
// de control salvo tabulador, salto de línea y retorno, y U+FFFE, U+FFFF), que darían un
// archivo que nadie podría leer.
void exigir_texto_xml(std::string_view texto, const char* que, const xmlNode* nodo) {
  const std::string t(texto);
  const auto donde = [nodo] {
    return nodo && nodo->name ? " de «" + std::string(c(nodo->name)) + "»" : std::string();
  };
  if (xmlCheckUTF8(x(t)) == 0 || t.find('\0') != std::string::npos)
    throw Error(std::string("El ") + que + donde() + " no es texto UTF-8 válido");
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    int codigo = -1;
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') codigo = b;
    else if (b == 0xEF && t.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < t.size() &&
             (static_cast<unsigned char>(t[i + 2]) == 0xBE || static_cast<unsigned char>(t[i + 2]) == 0xBF))
      codigo = 0xFFC0 + (static_cast<unsigned char>(t[i + 2]) & 0x3F);
    if (codigo >= 0)
      throw Error(std::string("El ") + que + donde() + " lleva un carácter que XML no admite (código " +
                  std::to_string(codigo) + ")");
  }
}

void exigir_nombre(std::string_view nombre, const char* que) {
  const std::string n(nombre);
  if (n.empty() || xmlValidateName(x(n), 0) != 0)
    throw Error(std::string("«") + n + "» no es un nombre válido de " + que + " XML");
}

void exigir_elemento(const xmlNode* n, const char* operacion) {
  if (n == nullptr || n->type != XML_ELEMENT_NODE)
    throw Error(std::string("No se puede ") + operacion + ": el nodo no es un elemento del documento");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Nodo

std::string Nodo::nombre() const {
  if (nodo_ == nullptr || nodo_->name == nullptr) return {};
  return c(nodo_->name);
}

std::string Nodo::texto() const {
  if (nodo_ == nullptr) return {};
  TextoXml t(xmlNodeGetContent(nodo_));
  return t ? std::string(c(t.get())) : std::string();
}

std::string Nodo::atributo(std::string_view nombre) const {
  if (nodo_ == nullptr || nodo_->type != XML_ELEMENT_NODE) return {};
  TextoXml t(xmlGetNoNsProp(nodo_, x(std::string(nombre))));
  return t ? std::string(c(t.get())) : std::string();
}

std::vector<Nodo> Nodo::hijos_elemento(std::string_view nombre) const {
  std::vector<Nodo> hijos;
  if (nodo_ == nullptr) return hijos;
  for (xmlNode* h = nodo_->children; h != nullptr; h = h->next)
    if (h->type == XML_ELEMENT_NODE && h->ns == nullptr && c(h->name) == nombre) hijos.push_back(Nodo(h));
  return hijos;
}

void Nodo::poner_atributo(std::string_view nombre, std::string_view valor) {
  exigir_elemento(nodo_, "poner un atributo");
  exigir_nombre(nombre, "atributo");
  exigir_texto_xml(valor, "valor del atributo", nodo_);
  // xmlSetProp toma el valor tal cual (sin interpretar "&"); si el atributo ya existe,
  // cambia su valor en su sitio.
  if (xmlSetProp(nodo_, x(std::string(nombre)), x(std::string(valor))) == nullptr)
    throw Error("No se pudo poner el atributo «" + std::string(nombre) + "» en " + descripcion(nodo_));
}

void Nodo::poner_texto(std::string_view texto) {
  exigir_elemento(nodo_, "poner el texto");
  exigir_texto_xml(texto, "texto", nodo_);
  // Quita y libera el contenido anterior; luego un único nodo de texto literal, que al
  // guardar se escapa.
  xmlNodeSetContent(nodo_, nullptr);
  if (!texto.empty()) {
    if (texto.size() > static_cast<std::size_t>(INT_MAX)) throw Error("El texto es demasiado largo para el XML");
    xmlNodeAddContentLen(nodo_, reinterpret_cast<const xmlChar*>(texto.data()), static_cast<int>(texto.size()));
  }
}

void Nodo::anadir_hijo(Nodo hijo) {
  exigir_elemento(nodo_, "añadir un hijo");
  colgar(nodo_, hijo.nodo_);
}

void Nodo::quitar_hijo(Nodo hijo) {
  exigir_elemento(nodo_, "quitar un hijo");
  descolgar(nodo_, hijo.nodo_);
}

// ---------------------------------------------------------------------------------------
// Documento

Documento::Documento() : impl_(std::make_unique<Impl>()) {
  iniciar_libxml2();
  xmlDoc* d = xmlNewDoc(BAD_CAST "1.0");
  if (d == nullptr) throw Error("No se pudo crear el documento XML");
  d->encoding = xmlStrdup(BAD_CAST "UTF-8");
  impl_->reemplazar(d);
}

Documento::Documento(xmlDoc* arbol) : impl_(std::make_unique<Impl>()) {
  if (arbol == nullptr) throw Error("No se pudo crear el documento XML");
  impl_->reemplazar(arbol);
}

void Documento::liberar(Nodo suelto) {
  xmlNode* n = suelto.nodo_;
  if (n == nullptr) return;
  if (n->parent != nullptr || n->doc != arbol())
    throw Error("No se puede liberar el elemento " + descripcion(n) + ": está en el árbol o es de otro documento");
  impl_->sueltos.quitar(n);
  xmlFreeNode(n);
}

xmlDoc* Documento::arbol() const {
  if (!impl_) throw Error("El documento XML ya no está disponible: se trasladó a otro");
  return impl_->doc.get();
}

Documento::~Documento() = default;
Documento::Documento(Documento&&) noexcept = default;
Documento& Documento::operator=(Documento&&) noexcept = default;

void Documento::cargar(const std::filesystem::path& archivo) {
  const std::string bytes = leer_bytes(archivo);
  cargar_memoria(bytes, texto_ruta(archivo));
}

void Documento::cargar_memoria(std::string_view bytes, std::string_view nombre) {
  iniciar_libxml2();
  const std::string archivo = nombre_para_mensajes(nombre);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) demasiado_grande(archivo);
  // Antes de analizar: que es XML, en una codificación admitida y, si declara una de un
  // byte pero está en UTF-8, que se lee como UTF-8; el documento conserva la codificación
  // declarada, que es la del resultado.
  std::optional<std::string> reguardado = revisar_cabecera(bytes, archivo);

  EstadoAnalisis estado;
  std::string_view resto = bytes;  // todo de una vez
  const xmlSAXHandler sax = manejadores_del_arbol();
  const Contexto ctxt = analizar([&resto] { return std::exchange(resto, std::string_view()); }, &sax, estado,
                                 reguardado.has_value(), archivo);
  std::unique_ptr<xmlDoc, LiberaDoc> nuevo(std::exchange(ctxt->myDoc, nullptr));
  if (nuevo && (nuevo->intSubset != nullptr || nuevo->extSubset != nullptr)) estado.declara_dtd = true;
  exigir_sin_dtd(estado, archivo, frases_administracion());
  exigir_bien_formado(estado, nuevo && ctxt->wellFormed, archivo, frases_administracion());
  if (xmlDocGetRootElement(nuevo.get()) == nullptr) sin_raiz(archivo);
  if (reguardado) conservar_codificacion(nuevo.get(), *reguardado);
  exigir_textos_medidos(estado, archivo, frases_administracion());
  if (!impl_) impl_ = std::make_unique<Impl>();
  impl_->reemplazar(nuevo.release());
  impl_->leido_como_utf8 = std::move(reguardado);
}

const std::optional<std::string>& Documento::leido_como_utf8() const {
  arbol();
  return impl_->leido_como_utf8;
}

std::vector<Nodo> Documento::seleccionar(std::string_view ruta) const {
  const Ruta r = analizar_ruta(ruta);
  std::vector<xmlNode*> actuales{reinterpret_cast<xmlNode*>(arbol())};
  for (const auto& paso : r.pasos) {
    std::vector<xmlNode*> siguientes;
    for (xmlNode* padre : actuales)
      for (xmlNode* h = padre->children; h != nullptr; h = h->next) {
        if (h->type != XML_ELEMENT_NODE || h->ns != nullptr || c(h->name) != paso.nombre) continue;
        if (paso.atributo) {
          TextoXml valor(xmlGetNoNsProp(h, x(*paso.atributo)));
          if (!valor || c(valor.get()) != paso.valor) continue;
        }
        siguientes.push_back(h);
      }
    actuales = std::move(siguientes);
    if (actuales.empty()) break;
  }
  std::vector<Nodo> nodos;
  nodos.reserve(actuales.size());
  for (xmlNode* n : actuales) nodos.push_back(Nodo(n));
  return nodos;
}

Nodo Documento::seleccionar_uno(std::string_view ruta) const {
  auto nodos = seleccionar(ruta);
  return nodos.empty() ? Nodo() : nodos.front();
}

Nodo Documento::elemento_raiz() const { return Nodo(xmlDocGetRootElement(arbol())); }

Nodo Documento::crear_elemento(std::string_view nombre) {
  exigir_nombre(nombre, "elemento");
  xmlNode* n = xmlNewDocNode(arbol(), nullptr, x(std::string(nombre)), nullptr);
  if (n == nullptr) throw Error("No se pudo crear el elemento «" + std::string(nombre) + "»");
  try {
    impl_->sueltos.nodos.push_back(n);
  } catch (...) {
    xmlFreeNode(n);
    throw;
  }
  return Nodo(n);
}

void Documento::anadir_hijo(Nodo hijo) {
  xmlNode* raiz = xmlDocGetRootElement(arbol());
  if (raiz != nullptr && raiz != hijo.nodo_)
    throw Error("El documento XML ya tiene elemento raíz (" + descripcion(raiz) + "); no se puede añadir otro");
  colgar(reinterpret_cast<xmlNode*>(arbol()), hijo.nodo_);
}

void Documento::quitar_hijo(Nodo hijo) {
  descolgar(reinterpret_cast<xmlNode*>(arbol()), hijo.nodo_);
}

std::string Documento::serializar() const {
  xmlDoc* d = arbol();
  // Sin codificación declarada se escribe UTF-8 y la declaración sigue sin nombrarla.
  const char* codificacion = d->encoding ? c(d->encoding) : nullptr;
  const SilencioLibxml2 silencio;
  std::unique_ptr<xmlBuffer, LiberaBuffer> buffer(xmlBufferCreate());
  if (!buffer) throw Error("No se pudo preparar la escritura del documento XML");
  xmlSaveCtxt* guardado = xmlSaveToBuffer(buffer.get(), codificacion, XML_SAVE_NO_EMPTY);
  if (guardado == nullptr)
    throw Error(std::string("No se puede escribir el documento XML en la codificación «") +
                (codificacion ? codificacion : "UTF-8") + "»");
  const long escrito = xmlSaveDoc(guardado, d);
  const int cerrado = xmlSaveClose(guardado);
  if (escrito < 0 || cerrado < 0) throw Error("No se pudo escribir el documento XML");
  return std::string(c(xmlBufferContent(buffer.get())), static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

void Documento::guardar(const std::filesystem::path& archivo) const {
  const std::string bytes = serializar();
  // Escrito entero y volcado al disco antes de que nadie lo renombre sobre otro. Un fallo es
  // el ErrorArchivo de siempre, con el archivo y qué hacer.
  escribir_volcado(archivo, bytes);
}

}  // namespace tts
