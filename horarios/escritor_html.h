// SPDX-License-Identifier: EUPL-1.2
// Una página HTML que se escribe a medida que se construye, con el escritor de libxml2
// (xmlwriter): cada texto y cada valor de atributo los escapa la biblioteca. Los elementos
// que no son vacíos en HTML se cierran siempre con su etiqueta de fin, y los vacíos (meta)
// con "/>", que HTML admite en ellos. Los caracteres que HTML no admite en un documento
// (controles, no caracteres) se cambian por U+FFFD; un retorno de carro, por un blanco.
//
// Lo que se repite mucho (el nombre de una unidad en cada celda en que está) se escribe una
// vez con un escritor en memoria, que da los bytes ya escapados, y después se pone tal cual
// (crudo) donde haga falta, en trozos grandes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tts {
class ArchivoEnEscritura;
}

namespace tts::horarios {

class EscritorHtml {
 public:
  // Escribe en salida, que debe vivir más que el escritor. Empieza por <!DOCTYPE html>.
  explicit EscritorHtml(ArchivoEnEscritura& salida);
  // Escribe en memoria, sin <!DOCTYPE html>: trozos de página que se recogen con recoger().
  EscritorHtml();
  ~EscritorHtml();
  EscritorHtml(const EscritorHtml&) = delete;
  EscritorHtml& operator=(const EscritorHtml&) = delete;

  void abrir(const char* etiqueta);
  void atributo(const char* nombre, std::string_view valor);
  void texto(std::string_view utf8);
  void cerrar();        // la etiqueta de fin del último elemento abierto
  void cerrar_vacio();  // un elemento vacío de HTML (meta): "/>"
  void salto();         // un salto de línea entre elementos, para quien lea el código

  // Un elemento con sólo texto: <etiqueta class="clase">texto</etiqueta>.
  void elemento(const char* etiqueta, std::string_view texto, const char* clase = nullptr);

  // Bytes de página tal cual, ya escapados (los de un escritor en memoria) o sin nada que
  // escapar; cierra antes la etiqueta de inicio que esté a medias.
  void crudo(std::string_view html);

  // Con el escritor en memoria: añade a destino lo escrito desde la última vez.
  void recoger(std::string& destino);

  // Cierra lo que siga abierto y pasa todo al archivo. Cualquier fallo de escritura es un
  // ErrorArchivo (comun/archivos.h) con su motivo.
  void terminar();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// El texto con los caracteres que HTML no admite cambiados (U+FFFD; un retorno de carro,
// un blanco). Espera UTF-8 válido.
std::string para_html(std::string_view utf8);

}  // namespace tts::horarios
