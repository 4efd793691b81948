// SPDX-License-Identifier: EUPL-1.2
#include "xml/silencio.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

namespace tts {

namespace {

// Los mensajes sueltos de libxml2 no van a ningún sitio.
void sin_mensaje(void*, const char*, ...) {}

}  // namespace

SilencioLibxml2::SilencioLibxml2()
    : generico_(xmlGenericError),
      contexto_generico_(xmlGenericErrorContext),
      estructurado_(xmlStructuredError),
      contexto_estructurado_(xmlStructuredErrorContext) {
  xmlSetGenericErrorFunc(nullptr, sin_mensaje);
  xmlSetStructuredErrorFunc(this, al_error);
}

SilencioLibxml2::~SilencioLibxml2() {
  xmlSetStructuredErrorFunc(contexto_estructurado_, estructurado_);
  xmlSetGenericErrorFunc(contexto_generico_, generico_);
}

void SilencioLibxml2::al_error(void* contexto, xmlError* error) {
  if (contexto == nullptr || error == nullptr) return;
  auto& silencio = *static_cast<SilencioLibxml2*>(contexto);
  if (silencio.primer_error_ == 0 && error->level >= XML_ERR_ERROR && error->code != 0)
    silencio.primer_error_ = error->code;
  // Un conversor que no puede con un byte lo dice como error de la codificación, y la
  // lectura que lo usaba, como error de entrada y salida del codificador.
  if ((error->domain == XML_FROM_I18N && error->code == XML_I18N_CONV_FAILED) ||
      (error->domain == XML_FROM_IO && error->code == XML_IO_ENCODER))
    silencio.conversion_fallida_ = true;
}

}  // namespace tts
