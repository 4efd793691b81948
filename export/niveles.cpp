// SPDX-License-Identifier: EUPL-1.2
// El nivel educativo de un curso por su clave y por su nombre.
#include "export/niveles.h"

#include <optional>
#include <string>
#include <vector>

namespace tts {
namespace {

struct FilaNivel {
  std::int32_t desde;
  std::int32_t hasta;
  std::string_view nivel;
  bool hasta_elegido = false;  // la administración sólo da la clave más baja
};

// Se prueban en este orden; la primera cuyo intervalo (cerrado) contiene la clave decide.
// La séptima se solapa con las de la tercera a la sexta, que van antes. Las cuatro de clave
// más alta elegida acaban justo antes de la fila que les sigue en claves.
constexpr FilaNivel kNiveles[] = {
    {2060, 2067, "BAC"},          {2677, 2720, "PGS"},      {4623, 4683, "CFGM"},
    {4684, 4756, "CFGS"},         {4759, 4819, "CFGM"},     {4820, 5206, "CFGS"},
    {4312, 5316, "CFGM"},         {5661, 5684, "CFGS"},     {5887, 5915, "CFGM"},
    {100304, 100306, "INF"},      {100315, 100316, "ESPA"}, {100317, 100322, "PRI"},
    {100323, 100326, "ESO"},      {100484, 100499, "CFGS"}, {100502, 100535, "CFGM"},
    {101107, 101112, "PGS"},      {101641, 101671, "BAC"},  {101681, 110099, "ESO", true},
    {110100, 110116, "ESPA"},     {110940, 111000, "ESO", true},
    {111001, 111008, "BAC"},      {111393, 111404, "CFGM", true},
    {111405, 111407, "CFGS"},     {111411, 111439, "CFGM", true},
    {111440, 111447, "ESPA"},     {111448, 111778, "CFGS"}, {111821, 111958, "EE"},
};

const FilaNivel* fila_de(std::int32_t clave) {
  for (const FilaNivel& f : kNiveles)
    if (clave >= f.desde && clave <= f.hasta) return &f;
  return nullptr;
}

// Niveles por el nombre: la primera regla con una secuencia de palabras que aparezca
// seguida en el nombre da el nivel. El orden importa: "F.P.I.G.S. (Educación Infantil)" es
// CFGS y no INF.
struct ReglaNombre {
  std::string_view nivel;
  std::vector<std::vector<std::string_view>> secuencias;
};

const std::vector<ReglaNombre>& reglas_nombre() {
  static const std::vector<ReglaNombre> reglas = {
      {"ESPA", {{"ESPA"}, {"PERSONAS", "ADULTAS"}}},
      {"EE", {{"ESPECIAL"}}},
      {"PGS",
       {{"FPB"},
        {"GB"},
        {"PCPI"},
        {"FP", "BASICA"},
        {"FORMACION", "PROFESIONAL", "BASICA"},
        {"GRADO", "BASICO"},
        {"GARANTIA", "SOCIAL"}}},
      {"CFGM", {{"CFGM"}, {"FPIGM"}, {"GRADO", "MEDIO"}}},
      {"CFGS", {{"CFGS"}, {"FPIGS"}, {"GRADO", "SUPERIOR"}}},
      {"BAC", {{"BACHILLERATO"}, {"BACH"}}},
      {"ESO", {{"ESO"}, {"SECUNDARIA", "OBLIGATORIA"}, {"DIVERSIFICACION"}}},
      {"PRI", {{"PRIMARIA"}}},
      {"INF", {{"INFANTIL"}}},
  };
  return reglas;
}

// Un byte Windows-1252 del nombre ya plegado: la letra mayúscula sin acento que le
// corresponde, 0 si se borra ("." "º" "ª"), o el mismo byte.
unsigned char plegar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case '.':
    case 0xBA:  // º
    case 0xAA:  // ª
      return 0;
    case 0xC0: case 0xC1: case 0xC2: case 0xC4:  // À Á Â Ä
    case 0xE0: case 0xE1: case 0xE2: case 0xE4:  // à á â ä
      return 'A';
    case 0xC8: case 0xC9: case 0xCA: case 0xCB:  // È É Ê Ë
    case 0xE8: case 0xE9: case 0xEA: case 0xEB:  // è é ê ë
      return 'E';
    case 0xCC: case 0xCD: case 0xCE: case 0xCF:  // Ì Í Î Ï
    case 0xEC: case 0xED: case 0xEE: case 0xEF:  // ì í î ï
      return 'I';
    case 0xD2: case 0xD3: case 0xD4: case 0xD6:  // Ò Ó Ô Ö
    case 0xF2: case 0xF3: case 0xF4: case 0xF6:  // ò ó ô ö
      return 'O';
    case 0xD9: case 0xDA: case 0xDB: case 0xDC:  // Ù Ú Û Ü
    case 0xF9: case 0xFA: case 0xFB: case 0xFC:  // ù ú û ü
      return 'U';
    case 0xD1: case 0xF1:  // Ñ ñ
      return 'N';
    case 0xC7: case 0xE7:  // Ç ç
      return 'C';
    default:
      return c;
  }
}

// Letras y cifras forman palabras; lo demás (blancos, paréntesis, guiones...) las separa.
// Las letras de Windows-1252 fuera del alfabeto inglés que no se pliegan siguen siendo
// letras: no parten la palabra, aunque ninguna regla las lleve.
bool de_palabra(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c >= 0xC0) return c != 0xD7 && c != 0xF7;  // salvo × y ÷
  switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E:  // ƒ Š Œ Ž
    case 0x9A: case 0x9C: case 0x9E: case 0x9F:  // š œ ž Ÿ
      return true;
    default:
      return false;
  }
}

// El nombre plegado (mayúsculas, sin acentos, sin "." "º" "ª") y partido en palabras:
// "1º de C.F.G.M. (Sistemas)" da 1 DE CFGM SISTEMAS.
std::vector<std::string> palabras(std::string_view nombre) {
  std::vector<std::string> salida;
  std::string actual;
  for (char b : nombre) {
    const unsigned char c = plegar(static_cast<unsigned char>(b));
    if (c == 0) continue;
    if (de_palabra(c)) {
      actual += static_cast<char>(c);
    } else if (!actual.empty()) {
      salida.push_back(std::move(actual));
      actual.clear();
    }
  }
  if (!actual.empty()) salida.push_back(std::move(actual));
  return salida;
}

bool contiene_seguidas(const std::vector<std::string>& texto, const std::vector<std::string_view>& secuencia) {
  if (secuencia.size() > texto.size()) return false;
  for (std::size_t i = 0; i + secuencia.size() <= texto.size(); ++i) {
    std::size_t j = 0;
    while (j < secuencia.size() && texto[i + j] == secuencia[j]) ++j;
    if (j == secuencia.size()) return true;
  }
  return false;
}

std::optional<std::string_view> nivel_por_nombre(std::string_view nombre) {
  const std::vector<std::string> p = palabras(nombre);
  for (const ReglaNombre& regla : reglas_nombre())
    for (const auto& secuencia : regla.secuencias)
      if (contiene_seguidas(p, secuencia)) return regla.nivel;
  return std::nullopt;
}

}  // namespace

NivelDeCurso nivel_del_curso(std::int32_t clave, std::string_view nombre_cp1252) {
  const FilaNivel* fila = fila_de(clave);
  if (fila != nullptr && !fila->hasta_elegido) return {fila->nivel, OrigenNivel::tabla};
  if (auto n = nivel_por_nombre(nombre_cp1252)) return {*n, OrigenNivel::nombre};
  if (fila != nullptr) return {fila->nivel, OrigenNivel::fila_sin_nombre};
  return {kSinNivel, OrigenNivel::ninguno};
}

}  // namespace tts
