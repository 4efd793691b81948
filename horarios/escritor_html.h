// Una página HTML que se escribe a medida que se construye, con el escritor de libxml2
// (xmlwriter): cada texto y cada valor de atributo los escapa la biblioteca. Los elementos
// que no son vacíos en HTML se cierran siempre con su etiqueta de fin, y los vacíos (meta)
// con "/>", que HTML admite en ellos. Los caracteres que HTML no admite en un documento
// (controles, no caracteres) se cambian por U+FFFD; un retorno de carro, por un blanco.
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
