/*
 * Replaces libxml2's structured error handler with one that keeps only the first message. The
 * constructor saves the previous handler and its context, and the destructor puts them back.
 */
#include "horarios/silencio.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

namespace tts::horarios {

SilencioLibxml2::SilencioLibxml2()
    : manejador_anterior_(xmlStructuredError), contexto_anterior_(xmlStructuredErrorContext) {
  xmlSetStructuredErrorFunc(this, &SilencioLibxml2::al_error);
}

SilencioLibxml2::~SilencioLibxml2() {
  xmlSetStructuredErrorFunc(contexto_anterior_, manejador_anterior_);
}

void SilencioLibxml2::al_error(void* contexto, xmlError* error) {
  auto& silencio = *static_cast<SilencioLibxml2*>(contexto);
  // Later errors are dropped once a message is stored, as are errors with no message.
  if (error != nullptr && error->message != nullptr && silencio.primero_.empty()) silencio.primero_ = error->message;
}

}  // namespace tts::horarios
