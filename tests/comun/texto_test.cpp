// SPDX-License-Identifier: EUPL-1.2
#include "comun/texto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comun/error.h"

namespace tts {
namespace {

TEST(Texto, Utf8ACp1252YVuelta) {
  struct Caso {
    const char* nombre;
    std::string utf8;
    std::string cp1252;
  };
  const Caso casos[] = {
      {"ascii", "Aula 12", "Aula 12"},
      {"acentos latinos", "Matemáticas Ñandú", "Matem\xE1ticas \xD1\x61nd\xFA"},
      {"zona 0x80-0x9F", "€ ‚ „ … Š Œ Ž š œ ž Ÿ ™ –", "\x80 \x82 \x84 \x85 \x8A \x8C \x8E \x9A \x9C \x9E \x9F \x99 \x96"},
      {"ordinales", "1º 2ª", "1\xBA 2\xAA"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(utf8_a_cp1252(c.utf8), c.cp1252) << c.nombre;
    EXPECT_EQ(cp1252_a_utf8(c.cp1252), c.utf8) << c.nombre;
  }
}

// Los bytes 0x80 a 0x9F de Windows-1252, cada uno con su carácter según la tabla de la página
// (los cinco sin asignar, con su control C1), escritos aquí a mano.
TEST(Texto, LosBytesDe80a9FYSusCaracteres) {
  constexpr char32_t kCaracteres[32] = {
      U'€',     U'\u0081', U'‚', U'ƒ', U'„', U'…', U'†',     U'‡', U'ˆ', U'‰', U'Š', U'‹', U'Œ', U'\u008D', U'Ž', U'\u008F',
      U'\u0090', U'‘',     U'’', U'“', U'”', U'•', U'–',     U'—', U'˜', U'™', U'š', U'›', U'œ', U'\u009D', U'ž', U'Ÿ'};
  const std::string utf8 = "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
  std::string bytes;
  for (int b = 0x80; b <= 0x9F; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    bytes += static_cast<char>(byte);
    EXPECT_EQ(unicode_de_cp1252(byte), kCaracteres[b - 0x80]) << b;
    EXPECT_EQ(cp1252_de_unicode(kCaracteres[b - 0x80]), byte) << b;
  }
  EXPECT_EQ(cp1252_a_utf8(bytes), utf8);
  EXPECT_EQ(utf8_a_cp1252(utf8), bytes);
  // Alrededor: U+0080 no está en la página (su byte es el €); U+00A0 a U+00FF son su byte.
  struct Caso {
    char32_t caracter;
    std::optional<unsigned char> byte;
  };
  const Caso casos[] = {{U'\u0080', std::nullopt}, {U'\u009F', std::nullopt}, {U'\u00A0', 0xA0},
                        {U'\u00FF', 0xFF},         {U'\u0100', std::nullopt}, {U'\u007F', 0x7F},
                        {U'\u2013', 0x96},         {U'\uFFFD', std::nullopt}, {U'\U0001D11E', std::nullopt}};
  for (const auto& c : casos) EXPECT_EQ(cp1252_de_unicode(c.caracter), c.byte) << static_cast<unsigned>(c.caracter);
  EXPECT_EQ(unicode_de_cp1252(0xA0), U'\u00A0');
  EXPECT_EQ(unicode_de_cp1252(0xFF), U'ÿ');
  EXPECT_EQ(utf8_a_cp1252("\u0080\u00A0\u00FF"), "?\xA0\xFF");
  EXPECT_EQ(cp1252_a_utf8("\xA0\xFF"), "\u00A0ÿ");
}

TEST(Texto, LeerUnCaracterUtf8) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    char32_t codigo;
    std::size_t largo;  // 0: no es un carácter UTF-8
    bool partido;
  };
  const Caso casos[] = {
      {"ASCII", "A", U'A', 1, false},
      {"dos bytes", "ñ", U'ñ', 2, false},
      {"tres bytes", "€", U'€', 3, false},
      {"cuatro bytes", "𝄞", U'𝄞', 4, false},
      {"el primero de dos bytes", "\xC2\x80", U'\u0080', 2, false},
      {"el último antes de los sustitutos", "\xED\x9F\xBF", U'\uD7FF', 3, false},
      {"el último", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, false},
      {"forma larga de dos bytes", "\xC0\xAF", 0, 0, false},
      {"forma larga con C1", "\xC1\xBF", 0, 0, false},
      {"forma larga de tres bytes", "\xE0\x80\xAF", 0, 0, false},
      {"forma larga de cuatro bytes", "\xF0\x80\x80\xAF", 0, 0, false},
      {"sustituto", "\xED\xA0\x80", 0, 0, false},
      {"más allá de U+10FFFF", "\xF4\x90\x80\x80", 0, 0, false},
      {"F5 no empieza nada", "\xF5\x80\x80\x80", 0, 0, false},
      {"continuación suelta", "\x80", 0, 0, false},
      {"le falta una continuación", "\xC3(", 0, 0, false},
      {"partido", "\xE2\x82", 0, 0, true},
      {"partido tras el primer byte", "\xF0", 0, 0, true},
      {"partido, pero ya forma larga", "\xE0\x80", 0, 0, false},
      {"vacío", "", 0, 0, false},
  };
  for (const auto& c : casos) {
    const CaracterUtf8 r = leer_utf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(r.largo, c.largo) << c.nombre;
    EXPECT_EQ(r.partido, c.partido) << c.nombre;
    if (c.largo != 0) {
      EXPECT_EQ(r.codigo, c.codigo) << c.nombre;
    }
  }
  // Lo que no es UTF-8 pasa a «?» byte a byte, sin leer una forma larga como su carácter.
  EXPECT_EQ(utf8_a_cp1252("a\xC0\xAF" "b\xED\xA0\x80"), "a??b???");
}

TEST(Texto, CaracterFueraDeLaPaginaEsInterrogacion) {
  EXPECT_EQ(utf8_a_cp1252("α-β 中 😀"), "?-? ? ?");
  // Secuencias mal formadas: un "?" por byte que no forma carácter.
  EXPECT_EQ(utf8_a_cp1252("a\xC3"), "a?");
  EXPECT_EQ(utf8_a_cp1252("\xFF\xFE"), "??");
  // Los cinco bytes sin carácter van y vuelven por su control C1.
  EXPECT_EQ(utf8_a_cp1252(cp1252_a_utf8("\x81\x8D\x8F\x90\x9D")), "\x81\x8D\x8F\x90\x9D");
}

TEST(Texto, Recortar) {
  EXPECT_EQ(recortar("  \t\r\n Aula 12 \n"), "Aula 12");
  EXPECT_EQ(recortar(std::string_view("\0\x1F x \x20", 5)), "x");
  EXPECT_EQ(recortar("   "), "");
  EXPECT_EQ(recortar("a  b"), "a  b");
  // 0xA0 (espacio duro) no es un carácter que se recorte.
  EXPECT_EQ(recortar("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(sin_blancos_finales("  ab  "), "  ab");
}

TEST(Texto, IgualdadSinMayusculas) {
  struct Caso {
    std::string a, b;
    bool iguales;
  };
  const Caso casos[] = {
      {"MATE", "mate", true},
      {"\xC1rea", "\xE1REA", true},     // Á y á
      {"A", "\xC1", false},             // A y Á difieren
      {"\xD7", "\xF7", false},          // × y ÷ no son mayúscula y minúscula
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // Š Œ Ž Ÿ
      {"\xDE", "\xFE", true},           // Þ þ
      {"\xDF", "ss", false},
      {"Mat", "Mat ", false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(iguales_sin_mayusculas(c.a, c.b), c.iguales) << c.a << " / " << c.b;
    if (c.iguales) {
      EXPECT_EQ(dispersion_sin_mayusculas(c.a), dispersion_sin_mayusculas(c.b));
    }
  }
  // Ningún otro byte se pliega.
  for (int c = 0; c < 256; ++c) {
    const auto m = minuscula_cp1252(static_cast<unsigned char>(c));
    const bool plegable = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C ||
                          c == 0x8E || c == 0x9F;
    EXPECT_EQ(m != c, plegable) << c;
  }
}

TEST(Texto, Enteros) {
  struct Caso {
    const char* texto;
    bool valido;
    std::int32_t valor;
  };
  const Caso casos[] = {
      {"0", true, 0},           {"212306", true, 212306}, {"-5", true, -5},
      {"+7", true, 7},          {"007", true, 7},         {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"-", false, 0},          {"2.5", false, 0},
      {"$1F", false, 0},        {"0x1F", false, 0},       {" 5", false, 0},
      {"5 ", false, 0},         {"1e3", false, 0},
  };
  for (const auto& c : casos) {
    auto v = leer_entero(c.texto);
    EXPECT_EQ(v.has_value(), c.valido) << c.texto;
    if (c.valido && v) {
      EXPECT_EQ(*v, c.valor) << c.texto;
    }
  }
  try {
    entero_o_error("M\xE1s");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "'Más' no es un valor entero válido");
  }
}

}  // namespace
}  // namespace tts
