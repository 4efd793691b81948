// SPDX-License-Identifier: EUPL-1.2
#include "xml/escritura.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "xml/interno.h"

namespace tts {

using namespace xml_interno;

namespace {

const char* c(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

struct LiberaTexto {
  void operator()(xmlNode* n) const { xmlFreeNode(n); }
};

}  // namespace

struct EscrituraXml::Impl {
  explicit Impl(Documento d) : documento(std::move(d)) {}
  ~Impl() {
    const SilencioLibxml2 silencio;
    if (guardado != nullptr) xmlSaveClose(guardado);
  }

  std::filesystem::path archivo;
  std::optional<ArchivoEnEscritura> salida;
  std::optional<std::string> error;  // motivo del primer fallo de escritura
  bool fallo = false;
  Documento documento;
  xmlSaveCtxt* guardado = nullptr;
  std::vector<std::string> abiertos;  // nombres de los elementos abiertos, el último dentro
  bool terminado = false;

  static int al_escribir(void* contexto, const char* bytes, int largo) {
    auto& impl = *static_cast<Impl*>(contexto);
    if (impl.fallo) return -1;
    try {
      impl.salida->escribir(std::string_view(bytes, static_cast<std::size_t>(largo)));
    } catch (const ErrorArchivo& e) {
      impl.fallo = true;
      impl.error = e.motivo();
      return -1;
    } catch (...) {
      impl.fallo = true;
      return -1;
    }
    return largo;
  }
  static int al_cerrar(void*) { return 0; }

  // Texto que va tal cual, sin escapar, por la codificación de la salida: las etiquetas
  // de inicio y de fin.
  void tal_cual(const std::string& texto) {
    std::unique_ptr<xmlNode, LiberaTexto> nodo(
        xmlNewDocTextLen(AccesoLibxml2::arbol(documento), reinterpret_cast<const xmlChar*>(texto.data()), static_cast<int>(texto.size())));
    if (!nodo) throw Error("No se pudo preparar la escritura del documento XML");
    nodo->name = xmlStringTextNoenc;
    xmlSaveTree(guardado, nodo.get());
    comprobar();
  }

  void comprobar() const {
    if (fallo) no_se_escribe(error.value_or("no se pudo escribir"));
  }

  // Como Documento::guardar: el ErrorArchivo de siempre, con el archivo y el motivo.
  [[noreturn]] void no_se_escribe(const std::string& motivo) const { fallo_de_archivo("escribir el archivo", archivo, motivo); }

  xmlNode* suelto(Nodo elemento, const char* operacion) const {
    xmlNode* n = AccesoLibxml2::nodo(elemento);
    if (n == nullptr || n->type != XML_ELEMENT_NODE || n->parent != nullptr || n->doc != AccesoLibxml2::arbol(documento))
      throw Error(std::string("No se puede ") + operacion + ": el nodo no es un elemento suelto del documento");
    if (terminado) throw Error(std::string("No se puede ") + operacion + ": el documento XML ya está terminado");
    return n;
  }
};

EscrituraXml::EscrituraXml(const std::filesystem::path& archivo, Documento documento)
    : impl_(std::make_unique<Impl>(std::move(documento))) {
  Impl& i = *impl_;
  i.archivo = archivo;
  const SilencioLibxml2 silencio;
  xmlDoc* d = AccesoLibxml2::arbol(i.documento);
  if (xmlDocGetRootElement(d) != nullptr)
    throw Error("No se puede escribir en flujo un documento XML que ya tiene elemento raíz");
  try {
    i.salida.emplace(archivo);
  } catch (const ErrorArchivo& e) {
    i.no_se_escribe(e.motivo());
  }
  // La misma codificación que Documento::guardar: la del origen, o UTF-8 sin nombrarla.
  const char* codificacion = d->encoding ? c(d->encoding) : nullptr;
  i.guardado = xmlSaveToIO(Impl::al_escribir, Impl::al_cerrar, &i, codificacion, XML_SAVE_NO_EMPTY);
  if (i.guardado == nullptr)
    throw Error(std::string("No se puede escribir el documento XML en la codificación «") +
                (codificacion ? codificacion : "UTF-8") + "»");
  // La declaración y cada nodo de fuera de la raíz, cada uno seguido de un salto de línea.
  xmlSaveDoc(i.guardado, d);
  i.comprobar();
}

EscrituraXml::~EscrituraXml() = default;

Documento& EscrituraXml::documento() { return impl_->documento; }

void EscrituraXml::abrir(Nodo elemento) {
  Impl& i = *impl_;
  const SilencioLibxml2 silencio;
  xmlNode* n = i.suelto(elemento, "abrir el elemento");
  if (n->children != nullptr) throw Error("No se puede abrir el elemento «" + std::string(c(n->name)) + "»: ya tiene contenido");
  // La etiqueta de inicio es lo que el guardado escribe antes de la de fin de un elemento
  // vacío: se toma de él para que los atributos salgan igual.
  const std::string nombre = c(n->name);
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> bufer(xmlBufferCreate(), xmlBufferFree);
  if (!bufer) throw Error("No se pudo preparar la escritura del documento XML");
  xmlSaveCtxt* aparte = xmlSaveToBuffer(bufer.get(), "UTF-8", XML_SAVE_NO_EMPTY);
  if (aparte == nullptr) throw Error("No se pudo preparar la escritura del documento XML");
  xmlSaveTree(aparte, n);
  xmlSaveClose(aparte);
  std::string etiqueta(c(xmlBufferContent(bufer.get())), static_cast<std::size_t>(xmlBufferLength(bufer.get())));
  const std::string fin = "</" + nombre + ">";
  if (etiqueta.size() < fin.size() || etiqueta.compare(etiqueta.size() - fin.size(), fin.size(), fin) != 0)
    throw Error("No se pudo escribir la etiqueta del elemento «" + nombre + "»");
  etiqueta.resize(etiqueta.size() - fin.size());
  i.tal_cual(etiqueta);
  i.abiertos.push_back(nombre);
  AccesoLibxml2::liberar(i.documento, elemento);
}

void EscrituraXml::escribir(Nodo elemento) {
  escribir_y_conservar(elemento);
  AccesoLibxml2::liberar(impl_->documento, elemento);
}

void EscrituraXml::escribir_y_conservar(Nodo elemento) {
  Impl& i = *impl_;
  const SilencioLibxml2 silencio;
  xmlNode* n = i.suelto(elemento, "escribir el elemento");
  xmlSaveTree(i.guardado, n);
  i.comprobar();
}

void EscrituraXml::cerrar() {
  Impl& i = *impl_;
  const SilencioLibxml2 silencio;
  if (i.abiertos.empty()) throw Error("No hay ningún elemento abierto que cerrar en el documento XML");
  i.tal_cual("</" + i.abiertos.back() + ">");
  i.abiertos.pop_back();
}

void EscrituraXml::terminar() {
  Impl& i = *impl_;
  if (i.terminado) return;
  const SilencioLibxml2 silencio;
  while (!i.abiertos.empty()) cerrar();
  // Tras la raíz, como tras cada hijo del documento, un salto de línea.
  i.tal_cual("\n");
  const int vaciado = xmlSaveFlush(i.guardado);
  const int cerrado = xmlSaveClose(i.guardado);
  i.guardado = nullptr;
  i.terminado = true;
  i.comprobar();
  if (vaciado < 0 || cerrado < 0) throw Error("No se pudo escribir el documento XML");
  // Entero y en el disco antes de que nadie lo ponga en lugar de otro.
  try {
    i.salida->terminar();
  } catch (const ErrorArchivo& e) {
    i.no_se_escribe(e.motivo());
  }
}

}  // namespace tts
