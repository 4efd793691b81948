// SPDX-License-Identifier: EUPL-1.2
// La página de horarios: una rejilla de la semana por elemento, compuesta con los trozos
// que se repiten escritos una vez.
#include "horarios/composicion.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tts::horarios::composicion {

void Pagina::rejillas(Vista v) {
  const Clase clase = clase_de(v);
  const auto& entradas = s_.entradas();
  // Las entradas de la vista repartidas por rejilla en el orden de las rejillas (un
  // recuento por rejilla y un solo paso); dentro de cada una, en el orden de su Clave.
  const std::size_t rejillas = lista(clase).size();
  std::vector<std::uint32_t> desde(rejillas + 1, 0);
  for (const Entrada& e : entradas)
    if (dueno(v, e) != kNinguno) ++desde[rango(clase, dueno(v, e)) + 1];
  for (std::size_t r = 0; r < rejillas; ++r) desde[r + 1] += desde[r];
  std::vector<std::uint32_t> orden(desde.back());
  {
    std::vector<std::uint32_t> siguiente(desde.begin(), desde.end() - 1);
    for (std::uint32_t i = 0; i < entradas.size(); ++i)
      if (dueno(v, entradas[i]) != kNinguno) orden[siguiente[rango(clase, dueno(v, entradas[i]))]++] = i;
  }
  std::vector<Clave> claves;
  std::vector<std::uint32_t> fuera;  // las de una rejilla que no caben en ella
  for (std::size_t r = 0; r < rejillas; ++r) {
    claves.clear();
    for (std::uint32_t k = desde[r]; k < desde[r + 1]; ++k) {
      const std::uint32_t i = orden[k];
      const Entrada& e = entradas[i];
      claves.push_back({(static_cast<std::uint64_t>(!e.en_rejilla()) << 40) | Clave::en_celda(e.tramo(), e.dia()),
                        (static_cast<std::uint64_t>(por_nombre(Clase::materia, e.materia)) << 32) |
                            por_nombre(Clase::actividad, e.actividad),
                        (static_cast<std::uint64_t>(rango(clase_fija(v), fijo(v, e))) << 32) |
                            rango(clase_lista(v), de_lista(v, e)),
                        i});
    }
    std::sort(claves.begin(), claves.end());
    rejilla(v, orden_[static_cast<std::size_t>(clase)][r], claves, fuera);
  }
}

// La rejilla de un elemento: su título y su cuenta con el escritor; la tabla, compuesta en
// un solo texto con los trozos ya escritos (trozo()) y puesta de una vez; debajo, lo que
// no cabe en ella. Las celdas (y la cabecera de cada fila) van sin su etiqueta de fin, que
// HTML pone sola ante la celda o la fila siguiente: la página es más ligera y el documento
// que ve el navegador, el mismo.
void Pagina::rejilla(Vista v, std::uint32_t elemento, std::span<const Clave> claves, std::vector<std::uint32_t>& fuera) {
  const Clase clase = clase_de(v);
  h_.abrir("section");
  h_.atributo("class", "horario");
  h_.atributo("id", id(clase, elemento));
  h_.abrir("h2");
  h_.texto(v == Vista::profesor ? "Profesor: " : v == Vista::unidad ? "Unidad: " : "Dependencia: ");
  nombre(clase, elemento, "span");
  h_.cerrar();
  h_.elemento("p", entradas_en_texto(claves.size()), "cuenta");

  const int dias = s_.ultimo_dia();
  std::string& tabla = tabla_;
  tabla.assign(cabeza_tabla());
  std::size_t k = 0;
  for (std::uint32_t t = 0; t < tramos_.size(); ++t) {
    tabla += fila(t);
    // Una fila sin entradas, de una vez.
    if (k == claves.size() || claves[k].cuando >= Clave::en_celda(t + 1, 0)) {
      tabla += celdas_vacias(dias);
      tabla += "</tr>\n";
      continue;
    }
    for (int d = 1; d <= dias; ++d) {
      const std::uint64_t aqui = Clave::en_celda(t, static_cast<std::uint8_t>(d));
      std::size_t fin = k;
      while (fin < claves.size() && claves[fin].cuando == aqui) ++fin;
      celda(tabla, v, elemento, static_cast<std::uint8_t>(d), t, claves.subspan(k, fin - k));
      k = fin;
    }
    tabla += "</tr>\n";
  }
  tabla += "</tbody></table>";
  h_.crudo(tabla);
  if (k < claves.size()) {
    fuera.clear();
    for (; k < claves.size(); ++k) fuera.push_back(claves[k].entrada);
    fuera_de_rejilla(v, fuera);
  }
  h_.cerrar();  // section
  h_.salto();
}

void Pagina::celda(std::string& tabla, Vista v, std::uint32_t elemento, std::uint8_t dia, std::uint32_t tramo,
           std::span<const Clave> aqui) {
  const bool choque =
      v == Vista::profesor && std::binary_search(choques_.begin(), choques_.end(), std::make_tuple(elemento, dia, tramo));
  tabla += choque ? "<td class=\"choque\">" : "<td>";
  for (std::size_t i = 0; i < aqui.size();) {
    std::size_t fin = i + 1;
    while (fin < aqui.size() && aqui[fin].mismo_bloque(aqui[i])) ++fin;
    bloque(tabla, v, aqui.subspan(i, fin - i));
    i = fin;
  }
}

// Las entradas de una celda con los mismos nombres de materia y actividad y lo mismo fijo
// de la vista.
void Pagina::bloque(std::string& tabla, Vista v, std::span<const Clave> juntas) {
  const auto& entradas = s_.entradas();
  const Entrada& e = entradas[juntas.front().entrada];
  tabla += e.materia == kNinguno ? "<div class=\"c a\">" : "<div class=\"c\">";
  tabla += que(e);
  for (const Clave& c : juntas) {
    const std::uint32_t de = de_lista(v, entradas[c.entrada]);
    if (de != kNinguno) tabla += nombre_en(clase_lista(v), de, false);
  }
  if (fijo(v, e) != kNinguno) tabla += nombre_en(clase_fija(v), fijo(v, e), true);
  tabla += "</div>";
}

// Celdas vacías seguidas.
std::string_view Pagina::celdas_vacias(int cuantas) {
  static constexpr std::string_view kVacia = "<td>";
  while (vacias_.size() < kVacia.size() * static_cast<std::size_t>(cuantas)) vacias_ += kVacia;
  return std::string_view(vacias_).substr(0, kVacia.size() * static_cast<std::size_t>(cuantas));
}

// El nombre de un elemento en span (en la lista de un bloque) o en em (lo fijo), como
// nombre().
std::string_view Pagina::nombre_en(Clase c, std::uint32_t i, bool fijo) {
  auto& suyos = (fijo ? em_ : span_)[static_cast<std::size_t>(c)];
  if (suyos.empty()) suyos.resize(lista(c).size());
  return trozo(suyos[i], [&](EscritorHtml& m) {
    const Elemento& e = lista(c)[i];
    m.abrir(fijo ? "em" : "span");
    if (!e.conocido) m.atributo("class", "x");
    m.texto(e.nombre);
    m.cerrar();
  });
}

// Lo que se hace en un bloque, en negrita (señalado si el origen no lo conoce). Se guarda
// por materia (la última posición: sin materia) y, dentro, por actividad: una materia
// suele ir con una sola.
std::string_view Pagina::que(const Entrada& e) {
  if (que_.empty()) que_.resize(lista(Clase::materia).size() + 1);
  auto& de_materia = que_[e.materia == kNinguno ? que_.size() - 1 : e.materia];
  auto hallado = std::find_if(de_materia.begin(), de_materia.end(), [&](const auto& q) { return q.first == e.actividad; });
  if (hallado == de_materia.end()) hallado = de_materia.insert(de_materia.end(), {e.actividad, Trozo{}});
  return trozo(hallado->second, [&](EscritorHtml& m) {
    m.abrir("b");
    if (!que_conocido(e)) m.atributo("class", "x");
    m.texto(que_en_texto(e));
    m.cerrar();
  });
}

// El principio de la fila de un tramo: su nombre y sus horas.
std::string_view Pagina::fila(std::uint32_t t) {
  if (filas_.empty()) filas_.resize(tramos_.size());
  return trozo(filas_[t], [&](EscritorHtml& m) {
    m.crudo("<tr><th>");
    m.texto(tramos_[t].texto);
    m.elemento("small", horas_[t]);
  });
}

// La tabla hasta su primera fila: la cabecera con los días.
std::string_view Pagina::cabeza_tabla() {
  return trozo(cabeza_tabla_, [&](EscritorHtml& m) {
    m.crudo("<table class=\"semana\"><thead><tr>");
    m.elemento("th", "Tramo", "esquina");
    for (int d = 1; d <= s_.ultimo_dia(); ++d) m.elemento("th", kDias[static_cast<std::size_t>(d)]);
    m.crudo("</tr></thead><tbody>\n");
  });
}

void Pagina::fuera_de_rejilla(Vista v, std::span<const std::uint32_t> fuera) {
  const auto& entradas = s_.entradas();
  const auto& raras = s_.raras();
  h_.abrir("div");
  h_.atributo("class", "fuera");
  h_.elemento("h3", "Fuera de la rejilla: " + entradas_en_texto(fuera.size()));
  h_.abrir("ul");
  for (std::uint32_t i : fuera) {
    // Las raras están en el orden de las entradas.
    const auto r = std::lower_bound(raras.begin(), raras.end(), i,
                                    [](const EntradaRara& a, std::uint32_t b) { return a.entrada < b; });
    const Entrada& e = entradas[i];
    h_.abrir("li");
    h_.texto(momento(*r) + ": " + entrada_en_texto(e));
    if (v != Vista::profesor) {
      h_.texto(", ");
      enlace(Clase::profesor, e.profesor);
    }
    h_.cerrar();
  }
  h_.cerrar();
  h_.cerrar();
}

}  // namespace tts::horarios::composicion
