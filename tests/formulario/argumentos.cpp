// SPDX-License-Identifier: EUPL-1.2
// La lectura de los argumentos del anfitrión: el manejador leído como "$" + argumento y el
// sentido comparado con las minúsculas de la A a la Z.
#include <gtest/gtest.h>

#include <optional>

#include "app/formulario/argumentos.h"
#include "comun/error.h"

namespace tts::prueba {
namespace {

TEST(Argumentos, ElManejadorSeLeeComoHexadecimalConDolar) {
  struct Caso {
    const char* texto;
    std::optional<std::uint32_t> valor;  // nada: la conversión falla
  };
  const Caso casos[] = {
      {"1A2B", 0x1A2Bu},
      {"1a2b", 0x1A2Bu},
      {"0", 0u},
      {"FFFFFFFF", 0xFFFFFFFFu},
      {"00000000000000000000FFFFFFFF", 0xFFFFFFFFu},  // los ceros de delante no cuentan
      {"100000000", std::nullopt},                     // por encima de FFFFFFFF
      {"FFFFFFFFF", std::nullopt},
      {"", std::nullopt},
      {"0x1A2B", std::nullopt},
      {"$1A2B", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1A2B", std::nullopt},
      {"1A2B ", std::nullopt},
      {"1A 2B", std::nullopt},
      {"1G", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("'") + c.texto + "'");
    if (c.valor) {
      EXPECT_EQ(convertir_manejador(c.texto), *c.valor);
    } else {
      try {
        convertir_manejador(c.texto);
        ADD_FAILURE() << "se esperaba un Error";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("'$") + c.texto + "' no es un valor entero válido");
      }
    }
  }
}

TEST(Argumentos, ElSentidoSoloDistingueMayusculasDeLaAALaZ) {
  EXPECT_EQ(minusculas_az("EXPORTAR"), "exportar");
  EXPECT_EQ(minusculas_az("ImPoRtAr"), "importar");
  EXPECT_EQ(minusculas_az("\xC9XPORTAR"), "\xC9xportar");  // É (Windows-1252) queda igual
  EXPECT_EQ(minusculas_az("EXPORTAR\xC3\x89"), "exportar\xC3\x89");
}

}  // namespace
}  // namespace tts::prueba
