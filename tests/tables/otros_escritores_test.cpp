// SPDX-License-Identifier: EUPL-1.2
// Lo que dejan otros escritores dBase, con tablas hechas byte a byte: el byte de versión
// decide la disposición de la cabecera y cómo se leen los campos binarios; las columnas de
// sistema no se ven; y cada valor lógico, de moneda o numérico con signo se lee como lo lee
// dBase.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comun/error.h"
#include "tables/tabla.h"
#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

using prueba::CarpetaTemporal;
using prueba::mensaje_de;

struct CampoAMano {
  std::string nombre;
  char tipo;
  int longitud;
  int decimales = 0;
  unsigned char banderas = 0;  // byte 18 del descriptor (FoxPro)
};

std::string le(std::uint64_t v, int bytes) {
  std::string b;
  for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
  return b;
}

std::string be(std::uint64_t v, int bytes) {
  std::string b;
  for (int i = bytes - 1; i >= 0; --i) b += static_cast<char>(v >> (8 * i) & 0xFF);
  return b;
}

std::string doble_le(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof x);
  return le(bits, 8);
}

// Una tabla con ese byte de versión: dBase 7 (0x04, 0x8C) con cabecera de 68 bytes y
// descriptores de 48; las demás, de 32 y 32. Los registros van sin el byte de borrado.
std::string dbf_a_mano(unsigned char version, const std::vector<CampoAMano>& campos,
                       const std::vector<std::string>& registros) {
  const bool dbase7 = version == 0x04 || version == 0x8C;
  const std::size_t inicio = dbase7 ? 68 : 32, descriptor = dbase7 ? 48 : 32;
  std::size_t largo = 1;
  for (const auto& c : campos) largo += static_cast<std::size_t>(c.longitud);
  std::string b(inicio, '\0');
  b[0] = static_cast<char>(version);
  b.replace(4, 4, le(registros.size(), 4));
  b.replace(8, 2, le(inicio + descriptor * campos.size() + 1, 2));
  b.replace(10, 2, le(largo, 2));
  for (const auto& c : campos) {
    std::string d(descriptor, '\0');
    d.replace(0, c.nombre.size(), c.nombre);
    const std::size_t tipo = dbase7 ? 32 : 11;
    d[tipo] = c.tipo;
    d[tipo + (dbase7 ? 1 : 5)] = static_cast<char>(c.longitud);
    d[tipo + (dbase7 ? 2 : 6)] = static_cast<char>(c.decimales);
    if (!dbase7) d[18] = static_cast<char>(c.banderas);
    b += d;
  }
  b += '\x0D';
  for (const auto& r : registros) b += " " + r;
  return b + '\x1A';
}

Tabla abrir_a_mano(const CarpetaTemporal& tmp, const std::string& bytes) {
  prueba::escribir_archivo(tmp / "SOLUC.DBF", bytes);
  return Tabla::abrir(tmp / "SOLUC.DBF", Modo::compartido);
}

// B es un doble en (Visual) FoxPro y un memo en dBase; I, un entero little-endian en FoxPro
// y en dBase III/IV, y big-endian con el signo invertido en dBase 7.
TEST(OtrosEscritores, ElByteDeVersionDecideComoSeLeen) {
  struct Caso {
    unsigned char version;
    const char* b;  // el texto de B
  };
  const Caso casos[] = {{0x02, ""},    {0x03, ""},    {0x83, ""},    {0x8B, ""},   {0x30, "2.5"},
                        {0x31, "2.5"}, {0x32, "2.5"}, {0xF5, "2.5"}, {0x04, nullptr}, {0x8C, nullptr}};
  CarpetaTemporal tmp;
  for (const auto& c : casos) {
    const bool dbase7 = c.b == nullptr;
    std::vector<CampoAMano> campos = {{"N", 'I', 4}};
    std::string registro = dbase7 ? be(0x80000000u - 7, 4) : le(static_cast<std::uint32_t>(-7), 4);
    if (!dbase7) {
      campos.push_back({"B", 'B', 8});
      registro += doble_le(2.5);
    }
    Tabla t = abrir_a_mano(tmp, dbf_a_mano(c.version, campos, {registro}));
    EXPECT_EQ(t.entero("N"), -7) << int{c.version};
    if (!dbase7) {
      EXPECT_EQ(t.texto("B"), c.b) << int{c.version};
      // Un doble que no es un entero de 32 bits no se lee como entero.
      if (*c.b != '\0') {
        EXPECT_EQ(mensaje_de([&] { (void)t.entero("B"); }), "'2.5' no es un valor entero válido");
      }
    }
  }
}

// Las columnas de sistema de Visual FoxPro (la marca 0x01 del byte 18) y las de tipo 0 no
// se ven: ni en la lista de campos ni al leerlas por su nombre.
TEST(OtrosEscritores, LasColumnasDeSistemaNoSeVen) {
  CarpetaTemporal tmp;
  Tabla t = abrir_a_mano(tmp, dbf_a_mano(0x30,
                                         {{"NOMBRE", 'C', 3},
                                          {"OCULTA", 'C', 1, 0, 0x05},
                                          {"_NULLFLAGS", '0', 1},
                                          {"DIA", 'N', 2}},
                                         {"Ana\x01\x02 7"}));
  std::vector<std::string> nombres;
  for (const auto& c : t.campos()) nombres.push_back(c.nombre);
  EXPECT_EQ(nombres, (std::vector<std::string>{"NOMBRE", "DIA"}));
  EXPECT_EQ(t.texto("NOMBRE"), "Ana");
  EXPECT_EQ(t.entero("DIA"), 7);
  EXPECT_EQ(mensaje_de([&] { (void)t.texto("OCULTA"); }), "SOLUC.DBF: No se encuentra el campo 'OCULTA'");
  EXPECT_FALSE(t.tiene_campo("_NULLFLAGS"));
}

// Cada valor como lo lee dBase: los lógicos, la moneda con signo de FoxPro, los números con
// signo + y los N con decimales, que se presentan como campos de coma flotante.
TEST(OtrosEscritores, ValoresComoLosLeeDBase) {
  CarpetaTemporal tmp;
  struct Logico {
    char byte;
    const char* texto;
  };
  const Logico logicos[] = {{'T', "T"}, {'t', "T"}, {'Y', "T"}, {'y', "T"}, {'F', "F"},
                            {'f', "F"}, {'N', "F"}, {'n', "F"}, {'?', ""},  {' ', ""}};
  std::vector<std::string> registros;
  for (const auto& l : logicos) registros.push_back(std::string(1, l.byte));
  Tabla t = abrir_a_mano(tmp, dbf_a_mano(0x03, {{"SI", 'L', 1}}, registros));
  for (const auto& l : logicos) {
    EXPECT_EQ(t.texto("SI"), l.texto) << l.byte;
    t.siguiente();
  }
  t.cerrar();

  Tabla fox = abrir_a_mano(tmp, dbf_a_mano(0x30, {{"IMPORTE", 'Y', 8}, {"N", 'N', 6, 1}},
                                           {le(static_cast<std::uint64_t>(-12345), 8) + "  +1.5",
                                            le(5, 8) + "   +12", le(0, 8) + "  12.0"}));
  ASSERT_EQ(fox.campos().size(), 2u);
  EXPECT_EQ(fox.campos()[1].tipo, TipoCampo::flotante);
  EXPECT_EQ(fox.texto("IMPORTE"), "-1.2345");
  EXPECT_EQ(fox.flotante("IMPORTE"), -1.2345);
  EXPECT_EQ(fox.flotante("N"), 1.5);
  fox.siguiente();
  EXPECT_EQ(fox.texto("IMPORTE"), "0.0005");
  EXPECT_EQ(fox.entero("N"), 12);
  fox.siguiente();
  EXPECT_EQ(fox.entero("N"), 12);  // un número entero escrito con decimales
}

// Un campo binario que no mide lo que su tipo es una tabla dañada, con su nombre.
TEST(OtrosEscritores, UnBinarioDeOtraLongitudEsUnaTablaDanada) {
  CarpetaTemporal tmp;
  struct Caso {
    unsigned char version;
    char tipo;
    int longitud;
  };
  const Caso casos[] = {{0x04, 'O', 4}, {0x03, 'I', 2}, {0x30, 'Y', 4}, {0x30, 'B', 4}, {0x30, 'T', 10}};
  for (const auto& c : casos) {
    const std::string m = mensaje_de(
        [&] { (void)abrir_a_mano(tmp, dbf_a_mano(c.version, {{"X", c.tipo, c.longitud}}, {std::string(c.longitud, '\0')})); });
    EXPECT_EQ(m, "La tabla SOLUC.DBF está dañada: el campo X de tipo " + std::string(1, c.tipo) + " mide " +
                     std::to_string(c.longitud) + " bytes y no " + (c.tipo == 'I' ? "4" : "8") +
                     ". Escriba de nuevo la solución desde el programa de horarios y vuelva a importar.")
        << c.tipo;
  }
}

}  // namespace
}  // namespace tts
