#include "xml/windows1252.h"

#include <libxml/encoding.h>

#include <optional>

#include "comun/error.h"
#include "comun/texto.h"

namespace tts {
namespace {

// De windows-1252 a UTF-8: cada byte es un carácter (los cinco sin asignar, su control C1),
// así que nunca falla; se para cuando no cabe el carácter siguiente.
int leer(unsigned char* salida, int* largo_salida, const unsigned char* entrada, int* largo_entrada) {
  if (entrada == nullptr || salida == nullptr) {
    *largo_salida = 0;
    *largo_entrada = 0;
    return 0;
  }
  int i = 0;
  int o = 0;
  while (i < *largo_entrada) {
    const char32_t u = unicode_de_cp1252(entrada[i]);
    if (u < 0x80) {
      if (o + 1 > *largo_salida) break;
      salida[o++] = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      if (o + 2 > *largo_salida) break;
      salida[o++] = static_cast<unsigned char>(0xC0 | (u >> 6));
      salida[o++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      if (o + 3 > *largo_salida) break;
      salida[o++] = static_cast<unsigned char>(0xE0 | (u >> 12));
      salida[o++] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      salida[o++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
    ++i;
  }
  *largo_salida = o;
  *largo_entrada = i;
  return o;
}

// De UTF-8 a windows-1252. Un carácter que la página no tiene devuelve -2 con lo consumido
// hasta él, y libxml2 lo escribe como referencia de carácter (&#8364;). Un carácter partido
// al final de la entrada se deja para la llamada siguiente.
int escribir(unsigned char* salida, int* largo_salida, const unsigned char* entrada, int* largo_entrada) {
  if (entrada == nullptr || salida == nullptr) {
    *largo_salida = 0;
    *largo_entrada = 0;
    return 0;
  }
  int i = 0;
  int o = 0;
  int resultado = 0;
  while (i < *largo_entrada && o < *largo_salida) {
    const unsigned char b = entrada[i];
    int largo = 1;
    char32_t u = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        largo = 2;
        u = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        largo = 3;
        u = b & 0x0F;
      } else if ((b & 0xF8) == 0xF0) {
        largo = 4;
        u = b & 0x07;
      } else {
        resultado = -2;  // no es UTF-8
        break;
      }
      if (i + largo > *largo_entrada) break;  // partido: en la llamada siguiente
      bool valido = true;
      for (int k = 1; k < largo; ++k) {
        if ((entrada[i + k] & 0xC0) != 0x80) valido = false;
        u = (u << 6) | (entrada[i + k] & 0x3F);
      }
      if (!valido) {
        resultado = -2;
        break;
      }
    }
    const std::optional<unsigned char> byte = cp1252_de_unicode(u);
    if (!byte) {
      resultado = -2;
      break;
    }
    salida[o++] = *byte;
    i += largo;
  }
  *largo_salida = o;
  *largo_entrada = i;
  return resultado < 0 ? resultado : o;
}

}  // namespace

void registrar_windows_1252() {
  // xmlNewCharEncodingHandler registra el conversor; libxml2 lo guarda hasta el final del
  // proceso y lo prefiere a iconv.
  if (xmlNewCharEncodingHandler("windows-1252", leer, escribir) == nullptr)
    throw Error("No se pudo preparar la codificación windows-1252 del XML");
  xmlAddEncodingAlias("WINDOWS-1252", "CP1252");
}

}  // namespace tts
