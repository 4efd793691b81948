// Mientras vive, los errores que libxml2 da sin un analizador que los reciba (los de
// entrada y salida, los del escritor) no van a la salida de errores: se guarda el primero
// y el manejador de antes vuelve al destruirlo. La biblioteca guarda ese manejador por
// hilo.
#pragma once

#include <libxml/xmlerror.h>

#include <string>

namespace tts::horarios {

class SilencioLibxml2 {
 public:
  SilencioLibxml2();
  ~SilencioLibxml2();
  SilencioLibxml2(const SilencioLibxml2&) = delete;
  SilencioLibxml2& operator=(const SilencioLibxml2&) = delete;

  // El texto del primer error recibido (en inglés, de la biblioteca), o vacío.
  const std::string& primero() const { return primero_; }

 private:
  static void al_error(void* contexto, xmlError* error);
  xmlStructuredErrorFunc manejador_anterior_;
  void* contexto_anterior_;
  std::string primero_;
};

}  // namespace tts::horarios
