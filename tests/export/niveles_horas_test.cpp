// SPDX-License-Identifier: EUPL-1.2
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "comun/texto.h"
#include "export/exportacion.h"
#include "export/niveles.h"

namespace tts {
namespace {

TEST(NivelEducativo, LimitesDeLaTabla) {
  struct Caso {
    std::int32_t clave;
    const char* nivel;
  };
  const Caso casos[] = {
      {2059, "NIV"},     {2060, "BAC"},     {2067, "BAC"},     {2068, "NIV"},     {2676, "NIV"},
      {2677, "PGS"},     {2720, "PGS"},     {2721, "NIV"},     {4311, "NIV"},     {4312, "CFGM"},
      {4622, "CFGM"},    {4623, "CFGM"},    {4683, "CFGM"},    {4684, "CFGS"},    {4756, "CFGS"},
      {4757, "CFGM"},    {4758, "CFGM"},    {4759, "CFGM"},    {4820, "CFGS"},    {5206, "CFGS"},
      {5207, "CFGM"},    {5316, "CFGM"},    {5317, "NIV"},     {5661, "CFGS"},    {5684, "CFGS"},
      {5887, "CFGM"},    {5915, "CFGM"},    {5916, "NIV"},     {100304, "INF"},   {100306, "INF"},
      {100315, "ESPA"},  {100316, "ESPA"},  {100317, "PRI"},   {100322, "PRI"},   {100323, "ESO"},
      {100326, "ESO"},   {100327, "NIV"},   {100484, "CFGS"},  {100499, "CFGS"},  {100502, "CFGM"},
      {100535, "CFGM"},  {101107, "PGS"},   {101112, "PGS"},   {101641, "BAC"},   {101671, "BAC"},
      {101672, "NIV"},   {101680, "NIV"},   {101681, "ESO"},   {110099, "ESO"},   {110100, "ESPA"},
      {110116, "ESPA"},  {110117, "NIV"},   {110939, "NIV"},   {110940, "ESO"},   {111000, "ESO"},
      {111001, "BAC"},   {111008, "BAC"},   {111009, "NIV"},   {111392, "NIV"},   {111393, "CFGM"},
      {111404, "CFGM"},  {111405, "CFGS"},  {111407, "CFGS"},  {111408, "NIV"},   {111410, "NIV"},
      {111411, "CFGM"},  {111439, "CFGM"},  {111440, "ESPA"},  {111447, "ESPA"},  {111448, "CFGS"},
      {111778, "CFGS"},  {111779, "NIV"},   {111820, "NIV"},   {111821, "EE"},    {111958, "EE"},
      {111959, "NIV"},   {212306, "NIV"},   {0, "NIV"},        {-5, "NIV"},
      {std::numeric_limits<std::int32_t>::min(), "NIV"},      {std::numeric_limits<std::int32_t>::max(), "NIV"},
  };
  // Sin nombre que diga otra cosa, cada clave tiene el nivel de su fila o "NIV".
  for (const auto& c : casos) EXPECT_EQ(nivel_del_curso(c.clave, "").nivel, c.nivel) << "clave " << c.clave;
}

// Las claves que la tabla no sabe (las de hoy, desde 200000) y las de las cuatro filas de
// clave más alta elegida toman el nivel del nombre; las demás filas mandan sobre el nombre.
TEST(NivelEducativo, PorLaClaveYPorElNombre) {
  using O = OrigenNivel;
  struct Caso {
    std::int32_t clave;
    const char* nombre;  // UTF-8
    const char* nivel;
    OrigenNivel origen;
  };
  const Caso casos[] = {
      // Fuera de la tabla: el nombre, plegado y partido en palabras.
      {212306, "1º de E.S.O. (LOMLOE)", "ESO", O::nombre},
      {212454, "1º Programa de Diversificación Curricular (LOMLOE)", "ESO", O::nombre},
      {212281, "1º de Bachillerato (Ciencias y Tecnología) LOMLOE", "BAC", O::nombre},
      {200001, "2º BACH.", "BAC", O::nombre},
      {213422, "1º de G.B. (Informática y Comunicaciones)", "PGS", O::nombre},
      {202224, "1º de F.P.B. (Informática y Comunicaciones)", "PGS", O::nombre},
      {200002, "Formación Profesional Básica", "PGS", O::nombre},
      {200003, "P.C.P.I. Peluquería", "PGS", O::nombre},
      {200004, "Programa de Garantía Social", "PGS", O::nombre},
      {200005, "Ciclo de Grado Básico", "PGS", O::nombre},
      {200006, "fp básica", "PGS", O::nombre},
      {202231, "1º de C.F.G.M. (Sistemas microinformáticos y redes) (Pres.)", "CFGM", O::nombre},
      {200007, "Ciclo de Grado Medio", "CFGM", O::nombre},
      {200008, "1º F.P.I.G.M. Electricidad", "CFGM", O::nombre},
      {202506, "1º de C.F.G.S. (Administración y Finanzas) (Pres.)", "CFGS", O::nombre},
      {200009, "1º F.P.I.G.S. (Educación Infantil)", "CFGS", O::nombre},  // su regla va antes que INF
      {200010, "Grado Superior-Dual", "CFGS", O::nombre},
      {200011, "Formación Básica Obligatoria (E. Especial)", "EE", O::nombre},
      {200012, "E.S.P.A. Nivel II", "ESPA", O::nombre},
      {200013, "Educación Secundaria para Personas Adultas", "ESPA", O::nombre},  // antes que ESO
      // Casa con dos reglas (SECUNDARIA OBLIGATORIA y PERSONAS ADULTAS): la primera, ESPA.
      {200029, "Educación Secundaria Obligatoria para Personas Adultas", "ESPA", O::nombre},
      {200014, "Educación Secundaria Obligatoria", "ESO", O::nombre},
      {200015, "4ºESO", "NIV", O::ninguno},  // "4ESO" es una sola palabra
      {200030, "4ªESO", "NIV", O::ninguno},  // "ª" se borra como "º", no separa
      {200031, "E.Sª.O.", "ESO", O::nombre},
      {200016, "ÉSO", "ESO", O::nombre},
      {200017, "5º Educación PRIMARIA", "PRI", O::nombre},
      {200018, "3 años Infantil", "INF", O::nombre},
      {200020, "gräDo  SUPERIÖR", "CFGS", O::nombre},
      // Ninguna regla: la palabra entera y las palabras seguidas cuentan.
      {213341, "Capacitación Digital", "NIV", O::ninguno},
      {200021, "Ciclo", "NIV", O::ninguno},
      {200022, "ESOTERISMO", "NIV", O::ninguno},
      {200023, "Grado en Medio", "NIV", O::ninguno},
      {200024, "Bachiller", "NIV", O::ninguno},
      {200025, "E-S-O", "NIV", O::ninguno},
      {200026, "", "NIV", O::ninguno},
      {-5, "Øst ESO", "ESO", O::nombre},
      // Una letra que no se pliega no parte la palabra; un signo sí.
      {200027, "ESOÆ", "NIV", O::ninguno},
      {200028, "ESO×2", "ESO", O::nombre},
      // Filas de clave más alta elegida: el nombre manda y, sin nivel en él, la fila.
      {108580, "1º de C.F.G.S. (Administración de sistemas informáticos en red) (Pres.)", "CFGS", O::nombre},
      {108713, "2º de C.F.G.S. (Administración y Finanzas) (Pres.)", "CFGS", O::nombre},
      {101681, "3º ESO", "ESO", O::nombre},
      {110099, "Ciclo", "ESO", O::fila_sin_nombre},
      {110940, "1º Bachillerato", "BAC", O::nombre},
      {111000, "Curso", "ESO", O::fila_sin_nombre},
      {111393, "Grado Superior", "CFGS", O::nombre},
      {111404, "", "CFGM", O::fila_sin_nombre},
      {111411, "1º E.S.O.", "ESO", O::nombre},
      {111439, "Otro", "CFGM", O::fila_sin_nombre},
      // Las demás filas no miran el nombre.
      {2060, "1º de C.F.G.S.", "BAC", O::tabla},
      {100323, "Bachillerato", "ESO", O::tabla},
      {101671, "Capacitación Digital", "BAC", O::tabla},
      {110100, "1º E.S.O.", "ESPA", O::tabla},
      {111405, "C.F.G.M.", "CFGS", O::tabla},
      {111821, "Infantil", "EE", O::tabla},
      // Entre filas: como fuera de la tabla.
      {110117, "E.S.O.", "ESO", O::nombre},
      {111408, "Sin nivel", "NIV", O::ninguno},
  };
  for (const auto& c : casos) {
    const NivelDeCurso n = nivel_del_curso(c.clave, utf8_a_cp1252(c.nombre));
    EXPECT_EQ(n.nivel, c.nivel) << c.clave << " " << c.nombre;
    EXPECT_EQ(n.origen, c.origen) << c.clave << " " << c.nombre;
  }
}

// Cada letra con acento, mayúscula o minúscula, cuenta como la letra sin él: puesta en
// lugar de la primera de esa letra en un nombre que casa con una regla, la regla sigue casando.
TEST(NivelEducativo, AcentosDelNombre) {
  struct Caso {
    const char* con_acento;  // UTF-8
    char letra;
    const char* nombre;
    const char* nivel;
  };
  const Caso casos[] = {
      {"ÁÀÂÄáàâä", 'A', "BACH", "BAC"},          {"ÉÈÊËéèêë", 'E', "ESO", "ESO"},
      {"ÍÌÎÏíìîï", 'I', "PRIMARIA", "PRI"},      {"ÓÒÔÖóòôö", 'O', "ESO", "ESO"},
      {"ÚÙÛÜúùûü", 'U', "GRADO SUPERIOR", "CFGS"}, {"Ññ", 'N', "INFANTIL", "INF"},
      {"Çç", 'C', "BACH", "BAC"},
  };
  for (const auto& c : casos) {
    for (char a : utf8_a_cp1252(c.con_acento)) {
      std::string nombre = c.nombre;
      nombre[nombre.find(c.letra)] = a;
      EXPECT_EQ(nivel_del_curso(300000, nombre).nivel, c.nivel) << cp1252_a_utf8(nombre);
    }
  }
}

}  // namespace
}  // namespace tts
