// SPDX-License-Identifier: EUPL-1.2
// La codificación windows-1252 con el conversor propio: los 256 bytes se leen con los
// caracteres de la página (también los cinco sin carácter asignado, que iconv rechazaría, con
// su control C1) y el guardado devuelve los mismos bytes; lo que la página no tiene sale como
// referencia de carácter; el nombre "cp1252" vale igual.
#include <gtest/gtest.h>

#include <string>

#include "xml/documento.h"

namespace tts {
namespace {

// Todos los bytes que XML admite como texto, salvo '<' y '&', que se escriben escapados.
std::string bytes_de_texto() {
  std::string bytes;
  for (int b = 0x09; b <= 0xFF; ++b) {
    if ((b < 0x20 && b != 0x09 && b != 0x0A) || b == '<' || b == '&' || b == '>') continue;
    bytes += static_cast<char>(b);
  }
  return bytes;
}

// Lo que se lee de bytes_de_texto(), escrito a mano: de 0x80 a 0x9F, los caracteres de la
// página; los demás bytes son el carácter de su mismo número.
std::string utf8_de_texto() {
  std::string utf8;
  for (int b = 0x09; b < 0x80; ++b) {
    if ((b < 0x20 && b != 0x09 && b != 0x0A) || b == '<' || b == '&' || b == '>') continue;
    utf8 += static_cast<char>(b);
  }
  utf8 += "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
  for (int b = 0xA0; b <= 0xFF; ++b) {
    utf8 += static_cast<char>(0xC0 | (b >> 6));
    utf8 += static_cast<char>(0x80 | (b & 0x3F));
  }
  return utf8;
}

TEST(Windows1252, LosBytesSeLeenComoTextoDeUnByteYSeGuardanIgual) {
  const std::string texto = bytes_de_texto();
  for (const char* nombre : {"windows-1252", "WINDOWS-1252", "cp1252"}) {
    SCOPED_TRACE(nombre);
    const std::string origen = std::string("<?xml version=\"1.0\" encoding=\"") + nombre +
                               "\"?>\n<SERVICIO><dato a=\"\x80\x81\xFF\">" + texto + "</dato></SERVICIO>\n";
    Documento d;
    d.cargar_memoria(origen, "origen.xml");
    const auto dato = d.elemento_raiz().hijos_elemento("dato").at(0);
    EXPECT_EQ(dato.texto(), utf8_de_texto());
    EXPECT_EQ(dato.atributo("a"), "€\xC2\x81ÿ");
    EXPECT_EQ(d.serializar(), origen);
  }
}

TEST(Windows1252, LoQueLaPaginaNoTieneSaleComoReferencia) {
  Documento d;
  d.cargar_memoria("<?xml version=\"1.0\" encoding=\"windows-1252\"?><SERVICIO/>");
  auto dato = d.crear_elemento("dato");
  dato.poner_atributo("nombre_dato", "Ω€");
  dato.poner_texto("α € Š ñ 𝄞 \u0080\u00A0\u00FF\u0081");
  d.elemento_raiz().anadir_hijo(dato);
  const std::string bytes = d.serializar();
  EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                   "<SERVICIO><dato nombre_dato=\"&#937;\x80\">&#945; \x80 \x8A \xF1 &#119070; &#128;\xA0\xFF\x81</dato>"
                   "</SERVICIO>\n");
  Documento leido;
  leido.cargar_memoria(bytes);
  EXPECT_EQ(leido.elemento_raiz().hijos_elemento("dato").at(0).texto(), "α € Š ñ 𝄞 \u0080\u00A0\u00FF\u0081");
}

// Un texto largo pasa por el conversor en varios trozos: ningún carácter se parte ni se
// pierde en las costuras.
TEST(Windows1252, TextosLargosEnVariosTrozos) {
  std::string texto;
  for (int i = 0; i < 20000; ++i) texto += (i % 3 == 0) ? "\x80" : (i % 3 == 1) ? "\xF1" : "a";
  const std::string origen =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SERVICIO><dato>" + texto + "</dato></SERVICIO>\n";
  Documento d;
  d.cargar_memoria(origen);
  std::string utf8;
  for (int i = 0; i < 20000; ++i) utf8 += (i % 3 == 0) ? "€" : (i % 3 == 1) ? "ñ" : "a";
  EXPECT_EQ(d.elemento_raiz().hijos_elemento("dato").at(0).texto(), utf8);
  auto otro = d.crear_elemento("dato");
  std::string ancho;
  for (int i = 0; i < 20000; ++i) ancho += (i % 2 == 0) ? "€" : "α";
  otro.poner_texto(ancho);
  d.elemento_raiz().anadir_hijo(otro);
  const std::string bytes = d.serializar();
  Documento leido;
  leido.cargar_memoria(bytes);
  EXPECT_EQ(leido.elemento_raiz().hijos_elemento("dato").at(1).texto(), ancho);
  EXPECT_EQ(leido.elemento_raiz().hijos_elemento("dato").at(0).texto(), utf8);
}

}  // namespace
}  // namespace tts
