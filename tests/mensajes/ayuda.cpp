// SPDX-License-Identifier: EUPL-1.2
#include "tests/mensajes/ayuda.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace {

// "…" is several bytes in UTF-8, so piezas_de matches and skips it by its byte length, never as
// one char.
constexpr std::string_view kPuntos = "…";

// leer_ayuda uses this table both to count class markers and to look up a class. A class added
// here is counted and parsed together, which keeps the two numbers it compares in step.
const std::pair<std::string_view, Clase> kClases[] = {
    {"aviso", Clase::aviso}, {"nota", Clase::nota}, {"error", Clase::error}, {"mensaje", Clase::mensaje}};

std::string sin_etiquetas(const std::string& html) {
  std::string texto = std::regex_replace(html, std::regex("<[^>]*>"), "");
  // "&amp;" comes last so that an encoded "&amp;lt;" turns into the text "&lt;" and is not decoded
  // a second time into "<".
  const std::pair<std::string_view, std::string_view> entidades[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entidad, caracter] : entidades)
    for (std::size_t p; (p = texto.find(entidad)) != std::string::npos;) texto.replace(p, entidad.size(), caracter);
  return texto;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "Año" is four bytes but
// three characters. These counts set fijas, which ranks the matches.
std::size_t caracteres(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool minuscula(char c) { return c >= 'a' && c <= 'z'; }
// Any byte with its high bit set counts as a letter, so an accented letter just before "(es)"
// still marks an optional plural.
bool letra(char c) { return minuscula(c) || (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80) != 0; }

// Las palabras como piezas: fijas, "…" y los plurales que pueden estar o no.
std::vector<Pieza> piezas_de(std::string_view palabras) {
  std::vector<Pieza> piezas;
  // Joins fixed text into the last piece when that piece is also fixed, so "registro" becomes one
  // fixed piece, not eight pieces of one byte.
  auto fija = [&](std::string_view t) {
    if (t.empty()) return;
    if (piezas.empty() || piezas.back().tipo != Pieza::Tipo::fija) piezas.push_back({Pieza::Tipo::fija, ""});
    piezas.back().texto += t;
  };
  for (std::size_t i = 0; i < palabras.size();) {
    if (palabras.compare(i, kPuntos.size(), kPuntos) == 0) {
      // Two "…" in a row make a single wildcard, since a second wildcard could match nothing the
      // first could not.
      if (piezas.empty() || piezas.back().tipo != Pieza::Tipo::cualquiera)
        piezas.push_back({Pieza::Tipo::cualquiera, ""});
      i += kPuntos.size();
      continue;
    }
    // Only one or two lowercase letters right after a letter count as optional. "registro(s)"
    // gives fixed "registro" plus optional "s", while "(a)" after a space, "(abc)", "(S)" or an
    // unclosed "(" stay literal text.
    if (palabras[i] == '(' && i > 0 && letra(palabras[i - 1])) {
      const std::size_t cierre = palabras.find(')', i);
      const std::string_view dentro = cierre == std::string_view::npos ? "" : palabras.substr(i + 1, cierre - i - 1);
      if (!dentro.empty() && dentro.size() <= 2 && std::all_of(dentro.begin(), dentro.end(), minuscula)) {
        piezas.push_back({Pieza::Tipo::opcional, std::string(dentro)});
        i = cierre + 1;
        continue;
      }
    }
    fija(palabras.substr(i, 1));
    ++i;
  }
  return piezas;
}

}  // namespace

// Reads the page line by line. On each line every class="…" marker of a known class is counted,
// and at most one element of the form <dt|td id class>…</dt|td> is turned into an entry. If the
// marker count differs from the number of entries, an element is broken: it spans lines, shares a
// line with another, or has tags that do not match. In that case the function throws, and it also
// throws on a repeated id.
std::vector<EntradaAyuda> leer_ayuda(const std::filesystem::path& pagina) {
  const std::string texto = leer_archivo(pagina);
  const std::regex forma(R"re(<(dt|td) id="([a-z0-9-]+)" class="([a-z]+)">(.*)</(dt|td)>)re");
  std::vector<EntradaAyuda> entradas;
  std::set<std::string> claves;
  std::size_t con_clase = 0;
  std::istringstream lineas(texto);
  for (std::string linea; std::getline(lineas, linea);) {
    for (const auto& [nombre, clase] : kClases) {
      const std::string marca = "class=\"" + std::string(nombre) + "\"";
      for (std::size_t p = linea.find(marca); p != std::string::npos; p = linea.find(marca, p + 1)) ++con_clase;
    }
    std::smatch m;
    if (!std::regex_search(linea, m, forma)) continue;
    const auto clase =
        std::find_if(std::begin(kClases), std::end(kClases), [&](const auto& c) { return c.first == m[3].str(); });
    // An element with unknown class text was never counted, so skipping it keeps the totals even.
    // Mismatched tags were counted, so skipping them makes the final check throw.
    if (clase == std::end(kClases) || m[1] != m[5]) continue;
    EntradaAyuda e{m[2].str(), clase->second, sin_etiquetas(m[4].str()), {}, 0};
    e.piezas = piezas_de(e.palabras);
    // fijas counts only fixed characters. Optional letters and wildcards add nothing, so a more
    // literal pattern ranks higher.
    for (const Pieza& p : e.piezas)
      if (p.tipo == Pieza::Tipo::fija) e.fijas += caracteres(p.texto);
    if (!claves.insert(e.clave).second)
      throw std::runtime_error("la clave «" + e.clave + "» está repetida en la ayuda");
    entradas.push_back(std::move(e));
  }
  if (con_clase != entradas.size())
    throw std::runtime_error("la ayuda tiene " + std::to_string(con_clase) + " elementos de entrada y sólo " +
                             std::to_string(entradas.size()) + " tienen la forma <dt id=\"…\" class=\"…\">…</dt>");
  return entradas;
}

// Memoized recursion over (piece i, byte j), which bounds the work to (pieces+1)*(bytes+1) states.
// A fixed piece must match at j. An optional piece is tried first with its text, then without. A
// wildcard tries every end k, including k = j, so it may match nothing. For example, "…
// registro(s)" matches both "3 registros" and "3 registro".
bool casa(const EntradaAyuda& entrada, std::string_view linea) {
  const auto& piezas = entrada.piezas;
  // resuelto[i][j]: 0 sin mirar, 1 casa, 2 no casa; las piezas desde i con la línea desde j.
  std::vector<std::vector<unsigned char>> resuelto(piezas.size() + 1, std::vector<unsigned char>(linea.size() + 1, 0));
  std::function<bool(std::size_t, std::size_t)> desde = [&](std::size_t i, std::size_t j) -> bool {
    // A match counts only when every piece is used up exactly at the end of the line, so trailing
    // text makes the match fail.
    if (i == piezas.size()) return j == linea.size();
    unsigned char& r = resuelto[i][j];
    if (r != 0) return r == 1;
    const Pieza& p = piezas[i];
    const bool empieza = linea.substr(j).starts_with(p.texto);
    bool si = false;
    switch (p.tipo) {
      case Pieza::Tipo::fija: si = empieza && desde(i + 1, j + p.texto.size()); break;
      case Pieza::Tipo::opcional: si = (empieza && desde(i + 1, j + p.texto.size())) || desde(i + 1, j); break;
      case Pieza::Tipo::cualquiera:
        for (std::size_t k = j; k <= linea.size() && !si; ++k) si = desde(i + 1, k);
        break;
    }
    r = si ? 1 : 2;
    return si;
  };
  return desde(0, 0);
}

std::vector<const EntradaAyuda*> entradas_de(const std::vector<EntradaAyuda>& entradas,
                                             std::initializer_list<Clase> clases, std::string_view linea) {
  std::vector<const EntradaAyuda*> casan;
  for (const EntradaAyuda& e : entradas)
    if (std::find(clases.begin(), clases.end(), e.clase) != clases.end() && casa(e, linea)) casan.push_back(&e);
  // stable_sort keeps page order among equal fijas. The caller treats a tie between the first two
  // results as an ambiguous line.
  std::stable_sort(casan.begin(), casan.end(), [](const auto* a, const auto* b) { return a->fijas > b->fijas; });
  return casan;
}

}  // namespace tts::prueba
