// SPDX-License-Identifier: EUPL-1.2
// El silencio de libxml2: la biblioteca escribe sus errores y sus mensajes sueltos en la
// salida de errores si nadie los recoge, y aquí nada escribe en una salida estándar por su
// cuenta. Todo uso de la biblioteca que lee o escribe (un análisis, un guardado, un escritor
// de texto como el de la página de horarios) se hace mientras vive un SilencioLibxml2.
#pragma once

struct _xmlError;

namespace tts {

// Mientras vive, libxml2 no escribe nada en la salida de errores ni en la estándar: los
// errores que da fuera de un analizador (los de conversión de una codificación, los de
// entrada y salida, los de guardar, los del escritor de texto) y los mensajes sueltos llegan
// aquí, que sólo anota si alguno fue de una conversión de bytes que no se pudo hacer; nunca
// se enseñan al usuario, que lee las frases de quien usa la biblioteca. Al acabar deja los
// manejadores de error de la biblioteca como estaban (la biblioteca los guarda por hilo).
// Los errores de cada analizador son aparte: los recoge quien analiza.
//
// Se crea en la pila, o como miembro de lo que usa la biblioteca mientras vive, y los que se
// anidan se destruyen en orden inverso al de su creación.
class SilencioLibxml2 {
 public:
  SilencioLibxml2();
  ~SilencioLibxml2();
  SilencioLibxml2(const SilencioLibxml2&) = delete;
  SilencioLibxml2& operator=(const SilencioLibxml2&) = delete;

  // Si libxml2 encontró bytes que no son de la codificación con que los leía.
  bool conversion_fallida() const { return conversion_fallida_; }
  // El número del primer error (de nivel error o fatal) que dio libxml2 mientras vivía, para
  // nombrarlo en una frase; 0 si no dio ninguno. Su texto, en inglés, no se guarda.
  int primer_error() const { return primer_error_; }

 private:
  static void al_error(void* contexto, _xmlError* error);
  void (*generico_)(void*, const char*, ...);
  void* contexto_generico_;
  void (*estructurado_)(void*, _xmlError*);
  void* contexto_estructurado_;
  bool conversion_fallida_ = false;
  int primer_error_ = 0;
};

}  // namespace tts
