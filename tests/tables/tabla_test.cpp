// SPDX-License-Identifier: EUPL-1.2
#include "tables/tabla.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "comun/error.h"
#include "comun/fecha.h"
#include "comun/informe.h"
#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

using prueba::CarpetaTemporal;
using prueba::mensaje_de;
using prueba::leer_archivo;

// Three fields give a 37-byte record: one deletion-flag byte, then 5 for NOMBRE, 11 for NUM and 20
// for PESO. The tests below use those widths for integer and float fields when they slice raw
// records.
const std::vector<DefinicionCampo> kCampos = {DefinicionCampo::caracter("NOMBRE", 5), DefinicionCampo::entero("NUM"),
                                              DefinicionCampo::flotante("PESO")};

// Row i combines casos[i], enteros[i] and flotantes[i], so all three arrays need the same length
// (seven). An eighth row with no field set goes last.
TEST(Tabla, CadaClaseDeCampoSeEscribeYSeLeeIgual) {
  struct Caso {
    const char* regla;
    std::string nombre;   // lo que se pone
    std::string leido;    // lo que se lee
    std::string bytes;    // los 5 bytes guardados
  };
  const Caso casos[] = {
      {"más corto que el campo: relleno de blancos", "abc", "abc", "abc  "},
      {"justo la anchura", "abcde", "abcde", "abcde"},
      {"más largo: cortado a la anchura", "abcdefgh", "abcde", "abcde"},
      {"blancos finales: no se leen", "ab  ", "ab", "ab   "},
      {"blancos iniciales: se conservan", "  ab", "  ab", "  ab "},
      {"vacío", "", "", "     "},
      {"bytes de Windows-1252", "\xD1\xE1\x80\xBA", "\xD1\xE1\x80\xBA", "\xD1\xE1\x80\xBA "},
  };
  // The list includes the int32 maximum and minimum. The minimum is written as -2147483647 - 1 so
  // the expression stays int32; a bare 2147483648 literal would not fit in int.
  const std::int32_t enteros[] = {0, -1, 42, 2147483647, -2147483647 - 1, 7, 100};
  // Each value is exact in binary and has at most four decimals. So after being stored as
  // four-decimal text, it reads back equal under EXPECT_EQ. For example, 1234567.125 becomes
  // "1234567.1250", and 1e10 becomes "10000000000.0000", 16 characters inside the 20-byte field.
  const double flotantes[] = {0.5, -3.25, 1234567.125, 0, -0.0625, 1e10, 480};

  CarpetaTemporal tmp;
  const auto ruta = tmp / "T.DBF";
  Tabla::crear(ruta, kCampos);
  {
    // The Tabla from crear is discarded here, so the table is reopened before rows are added.
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    std::size_t i = 0;
    for (const auto& c : casos) {
      t.anadir();
      t.poner("NOMBRE", c.nombre);
      t.poner("NUM", enteros[i]);
      t.poner_flotante("PESO", flotantes[i]);
      t.grabar();
      ++i;
    }
    t.anadir();  // una fila sin ningún campo puesto
    t.grabar();
    // The table is closed before leer_archivo so that every record and the end marker are on disk.
    t.cerrar();
  }
  const std::string archivo = leer_archivo(ruta);
  // Header size is 32 bytes for the main header, 32 per field descriptor, and one 0x0D terminator:
  // 32 + 96 + 1 = 129. Record size is 1 + 5 + 11 + 20 = 37.
  const std::size_t cabecera = 32 + 3 * 32 + 1, registro = 1 + 5 + 11 + 20;
  // The trailing +1 is the end-of-file byte. With eight rows this is 129 + 8 * 37 + 1 = 426 bytes.
  ASSERT_EQ(archivo.size(), cabecera + (std::size(casos) + 1) * registro + 1);

  // No primero() is called, so the loop relies on a freshly opened table being positioned at its
  // first record.
  Tabla t = Tabla::abrir(ruta, Modo::exclusivo);
  EXPECT_EQ(t.cuantos(), std::size(casos) + 1);
  std::size_t i = 0;
  for (const auto& c : casos) {
    ASSERT_FALSE(t.fin()) << c.regla;
    EXPECT_EQ(t.texto("NOMBRE"), c.leido) << c.regla;
    EXPECT_EQ(t.entero("NUM"), enteros[i]) << c.regla;
    EXPECT_EQ(t.flotante("PESO"), flotantes[i]) << c.regla;
    const std::string_view reg = std::string_view(archivo).substr(cabecera + i * registro, registro);
    // A blank first byte marks the record as not deleted.
    EXPECT_EQ(reg.substr(0, 1), " ") << c.regla;
    EXPECT_EQ(reg.substr(1, 5), c.bytes) << c.regla;
    t.siguiente();
    ++i;
  }
  // Números a la derecha, con cuatro decimales en el flotante.
  const std::string_view tercero = std::string_view(archivo).substr(cabecera + 2 * registro, registro);
  // The row at index 2 holds 42 and 1234567.125. Everything after byte 6 is the 11-byte NUM field
  // followed by the 20-byte PESO field, both right-aligned with leading blanks.
  EXPECT_EQ(tercero.substr(6), std::string("         42") + "        1234567.1250");
  const std::string_view cuarto = std::string_view(archivo).substr(cabecera + 4 * registro, registro);
  // The row at index 4 holds the int32 minimum, which fills all 11 bytes of NUM with no leading
  // blank.
  EXPECT_EQ(cuarto.substr(6, 11), "-2147483648");
  // La fila sin campos: todo blancos, y se lee vacía.
  const std::string_view ultima = std::string_view(archivo).substr(cabecera + std::size(casos) * registro, registro);
  EXPECT_EQ(ultima, std::string(registro, ' '));
  EXPECT_EQ(t.texto("NOMBRE"), "");
  EXPECT_EQ(t.texto("NUM"), "");
  // An all-blank numeric field reads as 0, while texto returns it as an empty string.
  EXPECT_EQ(t.entero("NUM"), 0);
  EXPECT_EQ(t.flotante("PESO"), 0.0);
  t.siguiente();
  EXPECT_TRUE(t.fin());
}

// La fecha de hoy como la guarda dBase: año - 1900, mes, día.
std::string hoy_dbase() {
  // tm_year already counts years from 1900 and tm_mon counts months from 0. Only the month needs
  // +1 to match the stored bytes.
  const std::tm t = hora_local(std::time(nullptr));
  return {static_cast<char>(t.tm_year), static_cast<char>(t.tm_mon + 1), static_cast<char>(t.tm_mday)};
}

// The whole header is compared byte by byte after two rows are written through a table that has
// one index.
TEST(Tabla, CabeceraEscritaByteAByte) {
  CarpetaTemporal tmp;
  // The day is taken before and after writing, so a run that crosses midnight accepts either day.
  const std::string dia_antes = hoy_dbase();
  const auto ruta = tmp / "DIASHORAST2.DBF";
  const std::vector<DefinicionCampo> campos = {DefinicionCampo::caracter("DIHO", 10), DefinicionCampo::entero("ORDEN"),
                                               DefinicionCampo::flotante("X")};
  // One index on ORDEN is expected to produce a DIASHORAST2.MDX file beside the table. It also
  // sets header byte 28 and byte 31 of ORDEN's descriptor.
  const std::vector<DefinicionIndice> indices = {{"ORDEN", "ORDEN"}};
  Tabla::crear(ruta, campos, indices);
  {
    const std::string vacia = leer_archivo(ruta);
    // An empty table is only the 129-byte header plus the end marker. Byte 4, the low byte of the
    // record count, is zero.
    ASSERT_EQ(vacia.size(), 32u + 3 * 32 + 1 + 1);
    EXPECT_EQ(vacia[4], 0);
    EXPECT_EQ(static_cast<unsigned char>(vacia.back()), 0x1A);
  }
  {
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    for (int v : {5, 3}) {
      t.anadir();
      t.poner("ORDEN", v);
      t.grabar();
    }
  }  // el destructor cierra y escribe
  const std::string b = leer_archivo(ruta);
  const std::string mdx = leer_archivo(tmp / "DIASHORAST2.MDX");
  const std::string dia_despues = hoy_dbase();
  // These little-endian readers go through unsigned char first, so bytes at or above 0x80 are not
  // sign-extended before shifting.
  auto u8 = [&](std::size_t p) { return static_cast<unsigned>(static_cast<unsigned char>(b[p])); };
  auto u16 = [&](std::size_t p) { return u8(p) | u8(p + 1) << 8; };
  auto u32 = [&](std::size_t p) { return u16(p) | u16(p + 2) << 16; };
  EXPECT_EQ(u8(0), 0x03u);
  // El día en que se escribió: la tabla y su índice (creado y cambiado). Si la prueba cruza
  // la medianoche, vale cualquiera de los dos días.
  for (const auto& [que, fecha] : {std::pair{"tabla", b.substr(1, 3)}, std::pair{"índice, creado", mdx.substr(1, 3)},
                                   std::pair{"índice, cambiado", mdx.substr(44, 3)}})
    EXPECT_TRUE(fecha == dia_antes || fecha == dia_despues) << que;
  // Record count 2, header length 129, record length 1 + 10 + 11 + 20 = 42.
  EXPECT_EQ(u32(4), 2u);
  EXPECT_EQ(u16(8), 32u + 3 * 32 + 1);
  EXPECT_EQ(u16(10), 1u + 10 + 11 + 20);
  for (std::size_t p = 12; p < 28; ++p) EXPECT_EQ(u8(p), 0u) << p;
  EXPECT_EQ(u8(28), 1u);  // índice de producción
  EXPECT_EQ(u8(29), 0x57u);
  EXPECT_EQ(u8(30), 0u);
  EXPECT_EQ(u8(31), 0u);
  struct Descriptor {
    std::string nombre;
    char tipo;
    unsigned longitud, decimales, en_indice;
  };
  const Descriptor esperados[] = {{"DIHO", 'C', 10, 0, 0}, {"ORDEN", 'N', 11, 0, 1}, {"X", 'N', 20, 4, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    // Field descriptor i starts at 32 + 32 * i: offsets 32, 64 and 96 for the three fields.
    const std::size_t d = 32 + 32 * i;
    const auto& e = esperados[i];
    // The field name fills 11 bytes, padded with NULs after its last character.
    EXPECT_EQ(b.substr(d, 11), e.nombre + std::string(11 - e.nombre.size(), '\0')) << e.nombre;
    EXPECT_EQ(b[d + 11], e.tipo) << e.nombre;
    for (std::size_t p = 12; p < 16; ++p) EXPECT_EQ(u8(d + p), 0u) << e.nombre;
    // Width goes at byte 16 and the decimal count at byte 17. ORDEN has 11 and 0; X has 20 and 4.
    EXPECT_EQ(u8(d + 16), e.longitud) << e.nombre;
    EXPECT_EQ(u8(d + 17), e.decimales) << e.nombre;
    for (std::size_t p = 18; p < 31; ++p) EXPECT_EQ(u8(d + p), 0u) << e.nombre;
    EXPECT_EQ(u8(d + 31), e.en_indice) << e.nombre;
  }
  // The header terminator sits right after the last descriptor: 32 + 3 * 32 = 128.
  EXPECT_EQ(u8(128), 0x0Du);
  const std::size_t r = 129;
  // Each 42-byte record is the deletion blank plus ten blanks for the unset DIHO, then ORDEN
  // right-aligned in 11 bytes, then 20 blanks for the unset X.
  EXPECT_EQ(b.substr(r, 42), std::string(11, ' ') + "          5" + std::string(20, ' '));
  EXPECT_EQ(b.substr(r + 42, 42), std::string(11, ' ') + "          3" + std::string(20, ' '));
  // The two records are followed by a single 0x1A, so the file ends at 129 + 84 + 1 = 214 bytes.
  EXPECT_EQ(b.size(), r + 84 + 1);
  EXPECT_EQ(u8(r + 84), 0x1Au);
}

TEST(Tabla, ValorCortadoSeAnotaEnElInforme) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "ASIGNOMT.DBF";
  Tabla::crear(ruta, kCampos);
  Informe informe;
  Tabla t = Tabla::abrir(ruta, Modo::compartido);
  // informe is declared before t, so it outlives the table that holds its address.
  t.anotar_cortes_en(&informe);
  t.anadir();
  t.poner("NOMBRE", "abcde");  // cabe: sin nota
  // These are Windows-1252 bytes, 11 of them, in a 5-byte field, so the value is cut to "Matem"
  // and one note is made. The previous "abcde" fits exactly and adds none.
  t.poner("NOMBRE", "Matem\xE1ticas");
  t.grabar();
  ASSERT_EQ(informe.notas().size(), 1u);
  const std::string& nota = informe.notas()[0].texto;
  EXPECT_NE(nota.find("ASIGNOMT"), std::string::npos) << nota;
  EXPECT_NE(nota.find("NOMBRE"), std::string::npos) << nota;
  // The note carries the whole value converted to UTF-8, not the stored bytes.
  EXPECT_NE(nota.find("Matemáticas"), std::string::npos) << nota;  // el valor entero, en UTF-8
  t.primero();
  EXPECT_EQ(t.texto("NOMBRE"), "Matem");
}

TEST(Tabla, MensajesDeCampoQueFaltaYDeEnteroNoValido) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "SOLUC.DBF";
  Tabla::crear(ruta, std::vector<DefinicionCampo>{DefinicionCampo::caracter("DIA", 4), DefinicionCampo::entero("HORA"),
                                                  DefinicionCampo::caracter("AULA", 4)});
  {
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    // Only DIA is set, so HORA stays blank in all five rows.
    for (const char* dia : {"12", "x", " 7", "", "1.5"}) {
      t.anadir();
      t.poner("DIA", dia);
      t.grabar();
    }
  }
  Tabla sin_nombre = Tabla::abrir(ruta, Modo::compartido);
  // Opened without a third argument, messages are prefixed with the file name.
  EXPECT_EQ(mensaje_de([&] { (void)sin_nombre.texto("PROF"); }), "SOLUC.DBF: No se encuentra el campo 'PROF'");
  sin_nombre.cerrar();

  // The third argument replaces the file name both in nombre() and in every error message.
  Tabla t = Tabla::abrir(ruta, Modo::exclusivo, "wwTableSoluc");
  EXPECT_EQ(t.nombre(), "wwTableSoluc");
  const std::string falta = "wwTableSoluc: No se encuentra el campo 'PROF'";
  EXPECT_EQ(mensaje_de([&] { (void)t.texto("PROF"); }), falta);
  EXPECT_EQ(mensaje_de([&] { (void)t.entero("PROF"); }), falta);
  EXPECT_EQ(mensaje_de([&] { (void)t.flotante("PROF"); }), falta);
  EXPECT_EQ(mensaje_de([&] { t.filtrar("PROF", "A"); }), falta);
  EXPECT_TRUE(t.tiene_campo("DIA"));
  // tiene_campo matches field names regardless of letter case.
  EXPECT_TRUE(t.tiene_campo("dia"));
  EXPECT_FALSE(t.tiene_campo("PROF"));

  struct Caso {
    const char* regla;
    std::string error;  // vacío: se lee el valor
    std::int32_t valor;
  };
  const Caso casos[] = {
      {"texto con un entero", "", 12},
      {"texto que no es un número", "'x' no es un valor entero válido", 0},
      {"blancos delante", "", 7},
      {"texto vacío", "'' no es un valor entero válido", 0},
      {"decimal en un campo de texto", "'1.5' no es un valor entero válido", 0},
  };
  // The loop expects reading to start at the first of the five rows.
  t.quitar_filtro();
  for (const auto& c : casos) {
    ASSERT_FALSE(t.fin());
    if (c.error.empty()) {
      // Text with leading blanks, such as " 7", reads as an integer. Empty text and "1.5" are
      // errors.
      EXPECT_EQ(t.entero("DIA"), c.valor) << c.regla;
    } else {
      EXPECT_EQ(mensaje_de([&] { (void)t.entero("DIA"); }), c.error) << c.regla;
    }
    // A blank numeric field reads 0, unlike an empty character field read with entero.
    EXPECT_EQ(t.entero("HORA"), 0) << "un N vacío se lee 0";
    t.siguiente();
  }
  // Setting an unknown field on a new row fails with the same alias-prefixed message.
  EXPECT_EQ(mensaje_de([&] {
              t.anadir();
              t.poner("PROF", "A");
            }),
            falta);
}

// Un campo se busca por su nombre sin distinguir a-z de A-Z, tenga la tabla pocos campos o
// muchos; el primero de dos que sólo difieren en eso es el que se lee.
TEST(Tabla, CamposPorSuNombreConPocosYConMuchos) {
  // The same checks run with 3 fields and with 40.
  for (const std::size_t n : {std::size_t{3}, std::size_t{40}}) {
    CarpetaTemporal tmp;
    const auto ruta = tmp / "MUCHOS.DBF";
    std::vector<DefinicionCampo> campos;
    for (std::size_t i = 1; i <= n; ++i) campos.push_back(DefinicionCampo::caracter("C" + std::to_string(i), 3));
    {
      Tabla t = Tabla::crear(ruta, campos);
      t.anadir();
      // poner finds "c1".."cn" in lowercase against fields declared as "C1".."Cn".
      for (std::size_t i = 1; i <= n; ++i) t.poner("c" + std::to_string(i), std::to_string(i));
      t.grabar();
    }
    // Un segundo campo "c1" en minúsculas, escrito por otro: la cabecera lo permite.
    std::string bytes = leer_archivo(ruta);
    // The last descriptor, Cn, is renamed to "c1". For n = 3 that is offset 96. The NUL is needed
    // because for n = 40 the old name "C40" has three characters.
    bytes[32 + 32 * (n - 1)] = 'c';
    bytes[32 + 32 * (n - 1) + 1] = '1';
    bytes[32 + 32 * (n - 1) + 2] = '\0';
    prueba::escribir_archivo(ruta, bytes);
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    EXPECT_EQ(t.texto("C2"), "2") << n;
    EXPECT_EQ(t.texto("c2"), "2") << n;
    // Two fields now match "c1". The value "1" shows the lookup returns the earlier descriptor,
    // not the renamed one, which holds n.
    EXPECT_EQ(t.texto("c1"), "1") << n << ": el primero de los dos";
    EXPECT_EQ(t.texto("C" + std::to_string(n - 1)), std::to_string(n - 1)) << n;
    EXPECT_TRUE(t.tiene_campo("c" + std::to_string(n - 1))) << n;
    // After the rename, Cn is no longer found under its own name.
    EXPECT_FALSE(t.tiene_campo("C" + std::to_string(n))) << n;
    // Trailing blanks in the requested name are not trimmed.
    EXPECT_FALSE(t.tiene_campo("C2 ")) << n;
    EXPECT_EQ(mensaje_de([&] { (void)t.texto("C0"); }), "MUCHOS.DBF: No se encuentra el campo 'C0'") << n;
  }
}

// Un número puesto como texto se guarda como lo guarda su campo: entero sin decimales y
// flotante con cuatro, a la derecha; un texto que no es un número es un Error.
TEST(Tabla, NumerosPuestosComoTexto) {
  struct Caso {
    const char* texto;
    const char* num;   // los 11 bytes de NUM, o nullptr si es un Error
    const char* peso;  // los 20 bytes de PESO
  };
  // "2.25" is stored as 2 in the integer field and as 2.2500 in the float field. Empty text leaves
  // both fields blank.
  const Caso casos[] = {
      {"42", "         42", "             42.0000"},
      {" -7 ", "         -7", "             -7.0000"},
      {"+3", "          3", "              3.0000"},
      {"2.25", "          2", "              2.2500"},
      {"", "           ", "                    "},
      {"abc", nullptr, nullptr},
  };
  CarpetaTemporal tmp;
  const auto ruta = tmp / "T.DBF";
  Tabla t = Tabla::crear(ruta, kCampos);
  for (const auto& c : casos) {
    t.anadir();
    if (c.num == nullptr) {
      EXPECT_EQ(mensaje_de([&] { t.poner("NUM", c.texto); }),
                "T.DBF: 'abc' no es un valor numérico válido para el campo 'NUM'");
      continue;
    }
    t.poner("NUM", c.texto);
    t.poner("PESO", c.texto);
    t.grabar();
  }
  t.anadir();
  // Twelve digits do not fit in NUM's 11 bytes, so poner fails instead of cutting the value.
  EXPECT_EQ(mensaje_de([&] { t.poner("NUM", "123456789012"); }), "T.DBF: el valor 123456789012 no cabe en el campo 'NUM'");
  t.cerrar();
  const std::string archivo = leer_archivo(ruta);
  const std::size_t cabecera = 32 + 3 * 32 + 1, registro = 1 + 5 + 11 + 20;
  // The last case, "abc", is left out because it never reached grabar().
  for (std::size_t i = 0; i + 1 < std::size(casos); ++i) {
    const std::string_view reg = std::string_view(archivo).substr(cabecera + i * registro, registro);
    EXPECT_EQ(reg.substr(6, 11), casos[i].num) << casos[i].texto;
    EXPECT_EQ(reg.substr(17, 20), casos[i].peso) << casos[i].texto;
  }
}

// Una fila nueva se graba con grabar(), o al empezar la siguiente; sin fila nueva, grabar y
// poner son un Error; un flotante que no es un número no se pone ni en un campo de texto.
TEST(Tabla, FilasNuevas) {
  CarpetaTemporal tmp;
  Tabla t = Tabla::crear(tmp / "T.DBF", kCampos);
  // grabar and poner both fail before the first anadir().
  EXPECT_EQ(mensaje_de([&] { t.grabar(); }), "T.DBF: no hay una fila nueva que grabar");
  EXPECT_EQ(mensaje_de([&] { t.poner("NUM", 1); }), "T.DBF: no hay una fila nueva en la que poner el campo 'NUM'");
  t.anadir();
  t.poner("NOMBRE", "uno");
  // anadir() saves the pending row "uno" before starting the next one.
  t.anadir();  // graba la anterior
  t.poner("NOMBRE", "dos");
  // A NaN is rejected even for a character field. The row stays pending, so grabar() still saves
  // "dos".
  EXPECT_EQ(mensaje_de([&] { t.poner_flotante("NOMBRE", std::nan("")); }),
            "T.DBF: el campo 'NOMBRE' no admite un valor que no es un número");
  t.grabar();
  // Tras grabar, el registro actual es el que se acaba de grabar.
  EXPECT_EQ(t.texto("NOMBRE"), "dos");
  // lugar() is zero-based, so the second saved row is at 1.
  EXPECT_EQ(t.lugar(), 1u);
  t.anadir();
  // A new row still pending at cerrar() is discarded.
  t.poner("NOMBRE", "tres");  // sin grabar: no se guarda
  t.cerrar();
  Tabla leida = Tabla::abrir(tmp / "T.DBF", Modo::compartido);
  std::vector<std::string> nombres;
  for (; !leida.fin(); leida.siguiente()) nombres.push_back(leida.texto("NOMBRE"));
  EXPECT_EQ(nombres, (std::vector<std::string>{"uno", "dos"}));
}

// Al añadir filas a una tabla que otro escribió: la fecha de la cabecera pasa a ser la de
// hoy y el archivo acaba justo tras la marca de fin, aunque antes llevara bytes de más.
TEST(Tabla, AnadirAUnaTablaDeOtroDiaConBytesDeMas) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "T.DBF";
  {
    Tabla t = Tabla::crear(ruta, kCampos);
    t.anadir();
    t.poner("NOMBRE", "uno");
    t.grabar();
  }
  std::string b = leer_archivo(ruta);
  // The header date is overwritten with an old day, so the test can see it replaced.
  b[1] = 99;  // 1999
  b[2] = 1;
  b[3] = 1;
  // The 100 junk bytes after the end marker are more than one 37-byte record.
  prueba::escribir_archivo(ruta, b + std::string(100, 'x'));  // más de lo que ocupa una fila
  const std::string antes = hoy_dbase();
  {
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    t.anadir();
    t.poner("NOMBRE", "dos");
    t.grabar();
  }
  const std::string despues = hoy_dbase();
  const std::string escrito = leer_archivo(ruta);
  EXPECT_TRUE(escrito.substr(1, 3) == antes || escrito.substr(1, 3) == despues);
  // The new record replaces the old end marker and the junk is dropped. The file grows by exactly
  // one record over the original, which already contains its 0x1A.
  EXPECT_EQ(escrito.size(), b.size() + (1 + 5 + 11 + 20));
  EXPECT_EQ(escrito.back(), '\x1A');
}

TEST(Tabla, FiltroDeIgualdadExacto) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "SOLUC.DBF";
  Tabla::crear(ruta, std::vector<DefinicionCampo>{DefinicionCampo::caracter("PROF", 8), DefinicionCampo::entero("N")});
  // Rows get N = 1..7 in this order. Stored values are padded with blanks to width 8.
  const char* profs[] = {"A", "a", "O'NEIL", "A  ", "AB", "O'NEIL", " A"};
  {
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    int n = 1;
    for (const char* p : profs) {
      t.anadir();
      t.poner("PROF", p);
      t.poner("N", n++);
      t.grabar();
    }
  }
  struct Caso {
    const char* valor;
    std::vector<int> filas;
  };
  const Caso casos[] = {
      {"A", {1, 4}},            // el blanco final de relleno no cuenta
      {"a", {2}},               // distingue mayúsculas
      {"O'NEIL", {3, 6}},       // la comilla es parte del valor
      {"'O''NEIL'", {}},        // no es una expresión
      {" A", {7}},
      {"", {}},
      {"A' OR '1'='1", {}},
  };
  Tabla t = Tabla::abrir(ruta, Modo::exclusivo, "wwTableSoluc");
  for (const auto& c : casos) {
    t.quitar_filtro();
    // quitar_filtro() brings the count back to all seven rows before each case.
    EXPECT_EQ(t.cuantos(), std::size(profs));
    t.filtrar("PROF", c.valor);
    EXPECT_EQ(t.cuantos(), c.filas.size()) << c.valor;
    std::vector<int> vistas;
    for (; !t.fin(); t.siguiente()) {
      // With a filter, lugar() counts positions within the filtered traversal from 0, not record
      // numbers.
      EXPECT_EQ(t.lugar(), vistas.size()) << c.valor;
      vistas.push_back(t.entero("N"));
    }
    EXPECT_EQ(vistas, c.filas) << c.valor;
    // Volver a un lugar ya visto, hacia atrás, es volver al mismo registro del recorrido
    // filtrado; más allá del último, el fin.
    for (std::size_t i = c.filas.size(); i-- > 0;) {
      t.ir_a(i);
      EXPECT_EQ(t.entero("N"), c.filas[i]) << c.valor;
    }
    // ir_a past the last match leaves the table at the end, and lugar() reports the match count.
    t.ir_a(c.filas.size() + 3);
    EXPECT_TRUE(t.fin()) << c.valor;
    EXPECT_EQ(t.lugar(), c.filas.size()) << c.valor;
    t.primero();
    if (!c.filas.empty()) {
      EXPECT_EQ(t.entero("N"), c.filas.front()) << c.valor;
    }
  }
}

TEST(Tabla, CienMilFilasIdaYVuelta) {
  CarpetaTemporal tmp;
  const auto ruta = tmp / "GRANDE.DBF";
  Tabla::crear(ruta, std::vector<DefinicionCampo>{DefinicionCampo::caracter("COD", 10), DefinicionCampo::entero("N")},
               std::vector<DefinicionIndice>{{"N", "N"}});
  constexpr int kFilas = 100000;
  {
    Tabla t = Tabla::abrir(ruta, Modo::compartido);
    for (int i = 0; i < kFilas; ++i) {
      t.anadir();
      t.poner("COD", "C" + std::to_string(i));
      // 7919 shares no factor with 100000, so (i * 7919) % 100000 is a permutation of 0..99999.
      // The largest product, 99999 * 7919, still fits in int.
      t.poner("N", (i * 7919) % kFilas);
      t.grabar();
    }
    // Las filas grabadas se ven antes de cerrar.
    EXPECT_EQ(t.cuantos(), static_cast<std::size_t>(kFilas));
  }
  // Header 32 + 2 * 32 + 1 = 97, and each record is 1 + 10 + 11 = 22 bytes.
  EXPECT_EQ(leer_archivo(ruta).size(), 32u + 2 * 32 + 1 + kFilas * 22u + 1);
  Tabla t = Tabla::abrir(ruta, Modo::compartido);
  int i = 0;
  for (t.primero(); !t.fin(); t.siguiente(), ++i) {
    // The check runs every 9973rd row, starting at row 0.
    if (i % 9973 == 0) {
      ASSERT_EQ(t.texto("COD"), "C" + std::to_string(i));
      ASSERT_EQ(t.entero("N"), (i * 7919) % kFilas);
    }
  }
  EXPECT_EQ(i, kFilas);
  // No primero() follows, so the loop expects ordenar_por to leave the table on the lowest N.
  t.ordenar_por("N");
  int esperado = 0;
  for (; !t.fin(); t.siguiente()) ASSERT_EQ(t.entero("N"), esperado++);
  EXPECT_EQ(esperado, kFilas);
}

TEST(Tabla, DefinicionesQueNoSePuedenCrear) {
  CarpetaTemporal tmp;
  struct Caso {
    const char* regla;
    std::vector<DefinicionCampo> campos;
    std::vector<DefinicionIndice> indices;
  };
  const std::vector<Caso> casos = {
      {"sin campos", {}, {}},
      {"nombre de 11 caracteres", {DefinicionCampo::entero("ABCDEFGHIJK")}, {}},
      {"anchura 0", {DefinicionCampo::caracter("A", 0)}, {}},
      {"anchura 255", {DefinicionCampo::caracter("A", 255)}, {}},
      {"campo repetido", {DefinicionCampo::entero("A"), DefinicionCampo::caracter("A", 2)}, {}},
      {"índice de un campo que no está", {DefinicionCampo::entero("A")}, {{"B", "B"}}},
  };
  for (const auto& c : casos) {
    const auto ruta = tmp / "MAL.DBF";
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
    const std::string m = mensaje_de([&] { Tabla::crear(ruta, c.campos, c.indices); });
    EXPECT_EQ(m.rfind("No se puede crear la tabla MAL.DBF: ", 0), 0u) << c.regla << ": " << m;
    std::error_code ec;
    // The error_code overload keeps remove from throwing when crear left no file, so each case
    // starts without MAL.DBF.
    std::filesystem::remove(ruta, ec);
  }
  const auto ruta = tmp / "YA.DBF";
  Tabla::crear(ruta, kCampos);
  EXPECT_NE(mensaje_de([&] { Tabla::crear(ruta, kCampos); }).find("ya existe"), std::string::npos);
  // This message is the only one checked here that gives the full path instead of a file name or
  // alias.
  EXPECT_EQ(mensaje_de([&] { (void)Tabla::abrir(tmp / "NO.DBF", Modo::compartido); }),
            "No existe la tabla " + (tmp / "NO.DBF").string());
}

}  // namespace
}  // namespace tts
