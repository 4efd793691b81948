// SPDX-License-Identifier: EUPL-1.2
#include "xml/conversores.h"

#include <libxml/encoding.h>

#include <array>
#include <optional>

#include "comun/error.h"
#include "comun/texto.h"

namespace tts::xml_interno {
namespace {

// ISO-8859-7 de 0xA0 a 0xFF como la lee libxml2 (su tabla de la norma de 1987): 0 es un
// byte sin carácter. De 0x00 a 0x9F, cada byte es el carácter de su mismo número.
constexpr std::array<char32_t, 96> kIso8859_7 = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x0000, 0x0000, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x0000, 0x00AB, 0x00AC, 0x00AD, 0x0000, 0x2015,  // A8-AF
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,  // B0-B7
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8-BF
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0-C7
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8-CF
    0x03A0, 0x03A1, 0x0000, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0-D7
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8-DF
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0-E7
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8-EF
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0-F7
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000,  // F8-FF
};

char32_t unicode_de_iso_8859_7(unsigned char byte) { return byte < 0xA0 ? byte : kIso8859_7[byte - 0xA0]; }

std::optional<unsigned char> iso_8859_7_de_unicode(char32_t u) {
  if (u < 0xA0) return static_cast<unsigned char>(u);
  for (std::size_t i = 0; i < kIso8859_7.size(); ++i)
    if (kIso8859_7[i] == u && u != 0) return static_cast<unsigned char>(0xA0 + i);
  return std::nullopt;
}

// Los dos sentidos de una codificación de un byte, con la forma que pide libxml2: cuántos
// bytes se consumen y se producen, y -2 ante lo que no se puede convertir (con lo convertido
// hasta ahí; libxml2 lo trata como error al leer y como referencia de carácter &#...; al
// escribir).

// De la codificación a UTF-8: un byte sin carácter (código 0, salvo el propio byte 0) se
// detiene ahí. Se para cuando no cabe el carácter siguiente.
template <char32_t (*unicode)(unsigned char)>
int leer(unsigned char* salida, int* largo_salida, const unsigned char* entrada, int* largo_entrada) {
  if (entrada == nullptr || salida == nullptr) {
    *largo_salida = 0;
    *largo_entrada = 0;
    return 0;
  }
  int i = 0;
  int o = 0;
  int resultado = 0;
  while (i < *largo_entrada) {
    const char32_t u = unicode(entrada[i]);
    if (u == 0 && entrada[i] != 0) {
      resultado = -2;
      break;
    }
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
  return resultado < 0 ? resultado : o;
}

// De UTF-8 a la codificación. Un carácter que no tiene, o bytes que no son UTF-8, dan -2;
// un carácter partido al final de la entrada se deja para la llamada siguiente.
template <std::optional<unsigned char> (*byte_de)(char32_t)>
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
    const CaracterUtf8 c = leer_utf8(entrada + i, static_cast<std::size_t>(*largo_entrada - i));
    if (c.partido) break;  // partido: en la llamada siguiente
    const std::optional<unsigned char> byte = c.largo == 0 ? std::nullopt : byte_de(c.codigo);
    if (!byte) {
      resultado = -2;
      break;
    }
    salida[o++] = *byte;
    i += static_cast<int>(c.largo);
  }
  *largo_salida = o;
  *largo_entrada = i;
  return resultado < 0 ? resultado : o;
}

void registrar(const char* nombre, xmlCharEncodingInputFunc lectura, xmlCharEncodingOutputFunc escritura) {
  // xmlNewCharEncodingHandler registra el conversor; libxml2 lo guarda hasta el final del
  // proceso.
  if (xmlNewCharEncodingHandler(nombre, lectura, escritura) == nullptr)
    throw Error(std::string("No se pudo preparar la codificación ") + nombre + " del XML");
}

}  // namespace

void registrar_windows_1252() {
  registrar("windows-1252", leer<unicode_de_cp1252>, escribir<cp1252_de_unicode>);
}

void registrar_iso_8859_7() {
  registrar("ISO-8859-7", leer<unicode_de_iso_8859_7>, escribir<iso_8859_7_de_unicode>);
}

}  // namespace tts::xml_interno
