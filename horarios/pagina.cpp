// SPDX-License-Identifier: EUPL-1.2
// La página de horarios: lo común de su composición, la cabeza y los textos de las entradas.
#include "horarios/composicion.h"

#include <algorithm>
#include <string>
#include <vector>

#include "comun/archivos.h"
#include "comun/texto.h"

namespace tts::horarios::composicion {

namespace {

// Los estilos de la página. El escritor escapa «<», «>», «&» y las comillas dobles, que
// dentro de <style> no se desharían: no los lleva (las comillas, simples).
constexpr std::string_view kEstilo =
    "body{font-family:'Liberation Sans',Arial,Helvetica,sans-serif;font-size:12px;color:#1a1a1a;margin:16px 24px}"
    "h1{font-size:20px;margin:0 0 4px}h2{font-size:16px;margin:0 0 6px}h3{font-size:13px;margin:10px 0 4px}"
    "p{margin:4px 0}a{color:#0b4f8a}"
    "#revisar{border:2px solid #c47f00;background:#fff8e6;padding:6px 12px 10px;margin:12px 0}"
    "#revisar ul{margin:2px 0 4px;padding-left:20px}#revisar .ninguno{color:#2d6a2d;margin-left:20px}"
    "#revisar .nota{color:#444;margin-top:10px}"
    "ul.indice{columns:15em;list-style:none;padding:0;margin:0 0 6px}ul.indice li{break-inside:avoid}"
    "section.horario{break-before:page;page-break-before:always;margin-top:28px}"
    ".cuenta{color:#444}"
    "table.semana{border-collapse:collapse;width:100%;table-layout:fixed}"
    ".semana th,.semana td{border:1px solid #9aa4ad;padding:2px 3px;vertical-align:top;text-align:left}"
    ".semana thead th{background:#dde3e8;text-align:center}.semana thead th.esquina{width:92px}"
    ".semana tbody th{background:#eef1f3}"
    ".semana small{display:block;font-size:11px;font-weight:normal;color:#444}"
    ".c{background:#e3eefb;border-left:3px solid #3d7cc9;padding:1px 3px;margin:1px 0}"
    ".c.a{background:#eeeeee;border-left-color:#999999}"
    ".c b,.c em{display:block}.c em{font-style:normal}.c span+span::before{content:' · '}"
    "td.choque{background:#f9c9c9}"
    ".x{color:#b00000;font-style:italic}"
    ".fuera{margin-top:6px}.fuera ul{margin:2px 0;padding-left:20px}"
    // Al imprimir, cada rejilla empieza hoja y, si cabe, entera en ella.
    "@page{size:A4;margin:8mm}"
    "@media print{body{margin:0;font-size:9px}.semana th,.semana td{padding:0 2px}.semana small{font-size:8px}"
    ".c{margin:0}section.horario{margin-top:0}table.semana{break-inside:avoid}#revisar{break-inside:avoid-page}}";

constexpr bool sin_lo_que_se_escapa(std::string_view texto) {
  for (char c : texto)
    if (c == '<' || c == '>' || c == '&' || c == '"') return false;
  return true;
}
static_assert(sin_lo_que_se_escapa(kEstilo));

}  // namespace

Pagina::Pagina(const Semana& semana, const DatosPagina& datos, EscritorHtml& html)
    : s_(semana), datos_(datos), h_(html), tramos_(semana.origen().tramos()) {
  for (Clase clase : {Clase::profesor, Clase::materia, Clase::actividad, Clase::unidad, Clase::dependencia}) {
    const auto i = static_cast<std::size_t>(clase);
    orden_[i] = semana.en_orden(clase);
    rango_[i].assign(orden_[i].size(), 0);
    for (std::uint32_t r = 0; r < orden_[i].size(); ++r) rango_[i][orden_[i][r]] = r;
    // Los que se llaman igual comparten el puesto del primero: en una celda, la misma
    // materia con otra clave (de otro curso) va en el mismo bloque.
    mismo_nombre_[i].assign(orden_[i].size(), 0);
    for (std::uint32_t r = 0; r < orden_[i].size(); ++r) {
      const Elemento& e = semana.elementos(clase)[orden_[i][r]];
      const Elemento* anterior = r > 0 ? &semana.elementos(clase)[orden_[i][r - 1]] : nullptr;
      mismo_nombre_[i][orden_[i][r]] = anterior != nullptr && anterior->nombre == e.nombre &&
                                               anterior->conocido == e.conocido
                                           ? mismo_nombre_[i][orden_[i][r - 1]]
                                           : r;
    }
  }
  for (const Choque& c : semana.choques()) choques_.emplace_back(c.profesor, c.dia, c.tramo);
  for (const Tramo& t : tramos_) horas_.push_back(hora(t.inicio) + "–" + hora(t.fin));
  std::sort(choques_.begin(), choques_.end());
}

void Pagina::escribir() {
  h_.abrir("html");
  h_.atributo("lang", "es");
  h_.salto();
  cabeza();
  h_.abrir("body");
  h_.salto();
  h_.elemento("h1", "Horarios del resultado " + entre_comillas(datos_.resultado));
  h_.abrir("p");
  h_.texto("Con los nombres, las claves y los tramos horarios del archivo de la administración " +
           entre_comillas(datos_.origen) + ".");
  if (!datos_.fecha.empty()) h_.texto(" El resultado lleva la fecha " + datos_.fecha + ".");
  h_.cerrar();
  h_.elemento("p", cuentas(), "cuenta");
  h_.salto();
  revisar();
  indice();
  for (Vista v : {Vista::profesor, Vista::unidad, Vista::dependencia}) rejillas(v);
  h_.cerrar();  // body
  h_.salto();
  h_.cerrar();  // html
}

std::string Pagina::cuentas() const {
  const auto n = [&](Clase c, const char* uno, const char* varios) {
    const std::size_t k = lista(c).size();
    return std::to_string(k) + " " + (k == 1 ? uno : varios);
  };
  return n(Clase::profesor, "profesor", "profesores") + ", " + n(Clase::unidad, "unidad", "unidades") + " y " +
         n(Clase::dependencia, "dependencia", "dependencias") + "; " + entradas_en_texto(s_.entradas().size()) + ".";
}

void Pagina::cabeza() {
  h_.abrir("head");
  h_.abrir("meta");
  h_.atributo("charset", "utf-8");
  h_.cerrar_vacio();
  h_.elemento("title", "Horarios de " + datos_.resultado);
  h_.elemento("style", kEstilo);
  h_.cerrar();
  h_.salto();
}

// El nombre de un elemento en un elemento HTML; si el origen no lo conoce, su clave,
// señalada (clase x).
void Pagina::nombre(Clase c, std::uint32_t i, const char* etiqueta) {
  const Elemento& e = lista(c)[i];
  h_.abrir(etiqueta);
  if (!e.conocido) h_.atributo("class", "x");
  h_.texto(e.nombre);
  h_.cerrar();
}

// El mismo enlace, escrito una vez (trozo()).
std::string_view Pagina::enlace_en(Clase c, std::uint32_t i) {
  auto& suyos = enlaces_[static_cast<std::size_t>(c)];
  if (suyos.empty()) suyos.resize(lista(c).size());
  return trozo(suyos[i], [&](EscritorHtml& m) {
    const Elemento& e = lista(c)[i];
    m.abrir("a");
    m.atributo("href", "#" + id(c, i));
    if (!e.conocido) m.atributo("class", "x");
    m.texto(e.conocido ? e.nombre : entre_comillas(e.nombre));
    m.cerrar();
  });
}

// Una lista de enlaces en orden de nombre: "A", "A y B", "A, B y C"; los nombres de
// profesor, que llevan coma, separados por punto y coma.
void Pagina::enlaces(Clase c, std::vector<std::uint32_t> elementos) {
  std::sort(elementos.begin(), elementos.end(),
            [&](std::uint32_t a, std::uint32_t b) { return rango(c, a) < rango(c, b); });
  for (std::size_t k = 0; k < elementos.size(); ++k) {
    if (k > 0) h_.texto(k + 1 == elementos.size() ? " y " : c == Clase::profesor ? "; " : ", ");
    enlace(c, elementos[k]);
  }
}

// Lo que se hace: la materia, o la actividad si no la hay.
std::string Pagina::que_en_texto(const Entrada& e) const {
  if (e.materia != kNinguno) {
    std::string t = lista(Clase::materia)[e.materia].nombre;
    if (e.actividad != kNinguno && lista(Clase::actividad)[e.actividad].clave != kActividadDocencia)
      t += " (" + lista(Clase::actividad)[e.actividad].nombre + ")";
    return t;
  }
  if (e.actividad == kNinguno) return "(sin materia ni actividad)";
  const Elemento& a = lista(Clase::actividad)[e.actividad];
  return a.clave == kActividadDocencia ? a.nombre + " (sin materia)" : a.nombre;
}

bool Pagina::que_conocido(const Entrada& e) const {
  if (e.materia != kNinguno) {
    if (!lista(Clase::materia)[e.materia].conocido) return false;
  } else if (e.actividad == kNinguno || lista(Clase::actividad)[e.actividad].clave == kActividadDocencia) {
    return false;
  }
  return e.actividad == kNinguno || lista(Clase::actividad)[e.actividad].conocido;
}

// Lo que hace una entrada, en una línea: "Matemáticas, E1A, B002" (desde el profesor).
std::string Pagina::entrada_en_texto(const Entrada& e) const {
  std::string t = que_en_texto(e);
  if (e.unidad != kNinguno) t += ", " + lista(Clase::unidad)[e.unidad].nombre;
  if (e.dependencia != kNinguno) t += ", " + lista(Clase::dependencia)[e.dependencia].nombre;
  return t;
}

std::string Pagina::tramo_en_texto(std::uint32_t t) const {
  const Tramo& tramo = tramos_[t];
  return tramo.texto + " (" + hora(tramo.inicio) + "–" + hora(tramo.fin) + ")";
}

// Cuándo es una entrada rara, con sus textos: "día «9», Tramo 1 (08:25–09:20)".
std::string Pagina::momento(const EntradaRara& r) const {
  std::string t;
  const auto dia = leer_entero(r.dia);
  if (dia && *dia >= 1 && *dia <= kDiasSemana) {
    t = kDiasMinuscula[static_cast<std::size_t>(*dia)];
  } else {
    t = r.dia.empty() ? std::string("sin día") : "día " + entre_comillas(r.dia);
  }
  const auto ini = leer_entero(r.horini);
  const auto fin = leer_entero(r.horfin);
  const std::string horas = (ini ? hora(*ini) : entre_comillas(r.horini)) + "–" + (fin ? hora(*fin) : entre_comillas(r.horfin));
  const Entrada& e = s_.entradas()[r.entrada];
  t += ", ";
  if (r.tramo.empty()) {
    t += "sin tramo (horas " + horas + ")";
  } else if (e.tramo() != kNinguno) {
    t += tramo_en_texto(e.tramo());
    if (r.motivo == EntradaRara::Motivo::horas_distintas) t += ", con las horas " + horas + ", que no son las del tramo";
  } else {
    t += "tramo " + entre_comillas(r.tramo) + " (horas " + horas + ")";
  }
  return t;
}

}  // namespace tts::horarios::composicion

namespace tts::horarios {

void escribir_pagina(const Semana& semana, const DatosPagina& datos, ArchivoEnEscritura& salida) {
  EscritorHtml html(salida);
  composicion::Pagina(semana, datos, html).escribir();
  html.terminar();
}

}  // namespace tts::horarios
