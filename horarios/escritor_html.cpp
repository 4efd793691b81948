// SPDX-License-Identifier: EUPL-1.2
#include "horarios/escritor_html.h"

#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>

#include <optional>
#include <string>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "xml/silencio.h"

namespace tts::horarios {

namespace {

// libxml2 takes UTF-8 strings as `xmlChar` (unsigned char) pointers, so each C string is cast
// here.
const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

struct LiberaEscritor {
  void operator()(xmlTextWriter* escritor) const { xmlFreeTextWriter(escritor); }
};

// Decides per code point. Tab and newline pass; C0 controls, DEL and C1 controls fail, and so does
// the noncharacter range U+FDD0 to U+FDEF. Any code point whose low 16 bits are FFFE or FFFF fails
// too: U+1FFFF masks to 0xFFFE. A carriage return fails here, so para_html replaces it before
// asking.
bool admitido_en_html(char32_t c) {
  if (c == '\t' || c == '\n') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  if ((c & 0xFFFE) == 0xFFFE) return false;
  return true;
}

// Si el texto puede llevar algo que HTML no admite: un control (salvo tabulador y salto de
// línea), un control C1 (U+0080 a U+009F, 0xC2 0x80-0x9F) o algo desde U+FDD0 (donde están
// los no caracteres), que se miran uno a uno. Casi nunca: el texto va tal cual.
bool quiza_no_admitido(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // A cheap byte scan that may report false positives but no false negatives. Lead bytes from
    // 0xEF upward start every code point from U+F000 on, which covers U+FDD0 and all supplementary
    // noncharacters. A NUL byte also trips it, so it never reaches libxml2's C strings.
    if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F || b >= 0xEF) return true;
    // 0xC2 followed by 0x80 to 0x9F is how U+0080 to U+009F are encoded.
    if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
  }
  return false;
}

}  // namespace

std::string para_html(std::string_view utf8) {
  if (!quiza_no_admitido(utf8)) return std::string(utf8);
  std::string limpio;
  limpio.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const CaracterUtf8 c = leer_utf8(bytes + i, utf8.size() - i);
    if (c.largo == 0) {  // no es UTF-8: no debería llegar aquí
      // Replaces a byte that `leer_utf8` could not decode with U+FFFD and advances by only one
      // byte, so decoding can resynchronise on the next byte.
      limpio += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Checked before `admitido_en_html`, which would otherwise turn the carriage return into
    // U+FFFD.
    if (c.codigo == '\r') {
      limpio += ' ';
    } else if (!admitido_en_html(c.codigo)) {
      limpio += "\xEF\xBF\xBD";
    } else {
      limpio.append(utf8.substr(i, c.largo));
    }
    i += c.largo;
  }
  return limpio;
}

struct EscritorHtml::Impl {
  ArchivoEnEscritura* salida;  // nulo: en memoria
  std::string memoria;
  std::optional<std::string> fallo;  // motivo del primer fallo de escritura
  // Antes que el escritor: al liberarlo, el escritor vacía lo que le quede y sus errores
  // tampoco deben salir.
  SilencioLibxml2 silencio;
  std::unique_ptr<xmlTextWriter, LiberaEscritor> escritor;
  int abiertos = 0;
  bool terminado = false;
  std::string bufer;  // el texto que se escribe, acabado en nulo

  // The pointer returned is into `bufer`, so it stays valid only until the next call. Each writer
  // call uses it before another text is cleaned.
  const xmlChar* limpio(std::string_view texto) {
    if (quiza_no_admitido(texto)) {
      bufer = para_html(texto);
    } else {
      bufer.assign(texto);
    }
    return x(bufer.c_str());
  }

  explicit Impl(ArchivoEnEscritura* s) : salida(s) {}

  // libxml2's output callback. Once `fallo` is set, every later call returns -1, so only the first
  // reason is kept. Exceptions are caught here so none crosses libxml2's C frames. Returning
  // `largo` reports all bytes as taken.
  static int al_escribir(void* contexto, const char* bytes, int largo) {
    auto& impl = *static_cast<Impl*>(contexto);
    if (impl.fallo) return -1;
    try {
      const std::string_view escrito(bytes, static_cast<std::size_t>(largo));
      if (impl.salida != nullptr) {
        impl.salida->escribir(escrito);
      } else {
        impl.memoria.append(escrito);
      }
    } catch (const ErrorArchivo& e) {
      impl.fallo = e.motivo();
      return -1;
    } catch (...) {
      impl.fallo = "no se pudo escribir";
      return -1;
    }
    return largo;
  }
  static int al_cerrar(void*) { return 0; }

  // El escritor de libxml2 sobre al_escribir.
  void crear() {
    // No encoder is passed, so the callback receives the UTF-8 bytes unchanged.
    xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(Impl::al_escribir, Impl::al_cerrar, this, nullptr);
    if (buffer == nullptr) throw Error("No hay memoria para escribir la página de horarios.");
    escritor.reset(xmlNewTextWriter(buffer));
    if (!escritor) {
      // The buffer stays ours to close until a writer takes it.
      xmlOutputBufferClose(buffer);
      throw Error("No hay memoria para escribir la página de horarios.");
    }
  }

  // Throws on a negative libxml2 result or on a recorded file failure, with the file's reason
  // taking priority. The in-memory writer throws a plain Error. The file writer throws
  // ErrorArchivo with its reason, which `escribir_pagina_horarios` catches.
  void comprobar(int resultado) const {
    if (resultado >= 0 && !fallo) return;
    // Sin un fallo del archivo, el del escritor, por su número: su texto es inglés.
    std::string motivo;
    if (fallo) {
      motivo = *fallo;
    } else if (silencio.primer_error() != 0) {
      motivo = "el escritor de la página dio el error número " + std::to_string(silencio.primer_error());
    } else {
      motivo = "el escritor de la página falló sin decir por qué";
    }
    if (salida == nullptr) throw Error("No se puede preparar la página de horarios (" + motivo + ").");
    throw ErrorArchivo("No se puede escribir el archivo «" + texto_ruta(salida->ruta()) + "» (" + motivo + ").", motivo);
  }
};

EscritorHtml::EscritorHtml(ArchivoEnEscritura& salida) : impl_(std::make_unique<Impl>(&salida)) {
  impl_->crear();
  impl_->comprobar(xmlTextWriterWriteDTD(impl_->escritor.get(), x("html"), nullptr, nullptr, nullptr));
  salto();
}

EscritorHtml::EscritorHtml() : impl_(std::make_unique<Impl>(nullptr)) { impl_->crear(); }

EscritorHtml::~EscritorHtml() = default;

void EscritorHtml::abrir(const char* etiqueta) {
  impl_->comprobar(xmlTextWriterStartElement(impl_->escritor.get(), x(etiqueta)));
  // Counts open elements so `terminar` knows how many to close.
  ++impl_->abiertos;
}

void EscritorHtml::atributo(const char* nombre, std::string_view valor) {
  impl_->comprobar(xmlTextWriterWriteAttribute(impl_->escritor.get(), x(nombre), impl_->limpio(valor)));
}

void EscritorHtml::texto(std::string_view utf8) {
  if (utf8.empty()) return;
  impl_->comprobar(xmlTextWriterWriteString(impl_->escritor.get(), impl_->limpio(utf8)));
}

void EscritorHtml::cerrar() {
  // Always writes an end tag, even with no content, for example `<td></td>` and never `<td/>`.
  impl_->comprobar(xmlTextWriterFullEndElement(impl_->escritor.get()));
  --impl_->abiertos;
}

void EscritorHtml::cerrar_vacio() {
  impl_->comprobar(xmlTextWriterEndElement(impl_->escritor.get()));
  --impl_->abiertos;
}

void EscritorHtml::salto() { impl_->comprobar(xmlTextWriterWriteRaw(impl_->escritor.get(), x("\n"))); }

void EscritorHtml::elemento(const char* etiqueta, std::string_view contenido, const char* clase) {
  abrir(etiqueta);
  if (clase != nullptr) atributo("class", clase);
  texto(contenido);
  cerrar();
}

void EscritorHtml::crudo(std::string_view html) {
  if (html.empty()) return;
  // Bypasses cleaning and escaping, so the bytes must already be valid HTML.
  impl_->comprobar(xmlTextWriterWriteRawLen(impl_->escritor.get(), reinterpret_cast<const xmlChar*>(html.data()),
                                            static_cast<int>(html.size())));
}

void EscritorHtml::recoger(std::string& destino) {
  Impl& i = *impl_;
  // The flush pushes libxml2's buffered bytes through `al_escribir` into `memoria`. Clearing
  // afterwards makes the next call return only newer output.
  i.comprobar(xmlTextWriterFlush(i.escritor.get()));
  destino.append(i.memoria);
  i.memoria.clear();
}

void EscritorHtml::terminar() {
  Impl& i = *impl_;
  // A second call does nothing.
  if (i.terminado) return;
  while (i.abiertos > 0) cerrar();
  salto();
  i.comprobar(xmlTextWriterFlush(i.escritor.get()));
  i.terminado = true;
}

}  // namespace tts::horarios
