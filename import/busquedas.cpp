// SPDX-License-Identifier: EUPL-1.2
#include "import/busquedas.h"

#include <fmt/format.h>

#include "comun/error.h"
#include "comun/texto.h"
#include "import/importacion.h"

namespace tts::busquedas {

namespace {

// Cuántos ejemplos de cada búsqueda sin resultado lleva el informe.
constexpr std::size_t kEjemplos = 5;

// La clave de un par de textos, sin que dos pares distintos den la misma: la longitud del
// primero delante.
std::string clave_par(std::string_view a, std::string_view b) {
  // The first byte is the low byte of a's length and the second is the next byte. That way ("ab",
  // "c") gives 2, 0, 'a', 'b', 'c', while ("a", "bc") gives 1, 0, 'a', 'b', 'c'.
  std::string k;
  k.reserve(2 + a.size() + b.size());
  k.push_back(static_cast<char>(a.size() & 0xFF));
  k.push_back(static_cast<char>(a.size() >> 8 & 0xFF));
  k.append(a);
  k.append(b);
  return k;
}

// The cache is filled from hora_en_minutos on the first call and returned as is on every later
// call. Any Error from the conversion leaves the cache empty.
const std::string& en_minutos(std::optional<std::string>& cache, const std::string& hora) {
  if (!cache) cache = hora_en_minutos(hora);
  return *cache;
}

// Sin tramo, las horas vacías: "0" minutos.
const std::string kSinHora = "0";

}  // namespace

std::string cuenta(std::size_t n, std::string_view singular, std::string_view plural) {
  // For example, cuenta(1, "entrada", "entradas") gives "1 entrada" and cuenta(0, ...) gives "0
  // entradas".
  return fmt::format("{} {}", n, n == 1 ? singular : plural);
}

std::string lista_ejemplos(const std::vector<std::string>& ejemplos, std::size_t total, std::string_view separador) {
  std::string lista;
  for (std::size_t i = 0; i < ejemplos.size(); ++i) {
    // " y " goes before the last example only when every example is shown. Three examples with
    // total 3 give "a; b y c", and with total 7 they give "a; b; c" followed by " y 4 más".
    if (i > 0) lista += (i + 1 == ejemplos.size() && total == ejemplos.size()) ? std::string_view(" y ") : separador;
    lista += ejemplos[i];
  }
  if (total > ejemplos.size()) lista += fmt::format(" y {} más", total - ejemplos.size());
  return lista;
}

// The text is always read. A failed integer read is kept as its message, so building an entry
// never throws over a bad number.
EnteroDeCampo::EnteroDeCampo(const Tabla& tabla, std::string_view campo) : texto_(tabla.texto(campo)) {
  try {
    valor_ = tabla.entero(campo);
  } catch (const Error& e) {
    error_ = e.what();
  }
}

std::int32_t EnteroDeCampo::valor() const {
  // This throws the saved table message again at the point where the number is actually needed.
  if (!valor_) throw Error(error_);
  return *valor_;
}

EntradaSoluc leer_entrada(const Tabla& soluc) {
  return {EnteroDeCampo(soluc, "DIA"), EnteroDeCampo(soluc, "HORA"), soluc.texto("ASIG"), soluc.texto("CODGRUPO"),
          soluc.texto("AULA")};
}

void Faltas::anotar(std::string ejemplo) {
  // The old count is compared before the increment, so every call is counted but only the first
  // kEjemplos examples are kept.
  if (cuantas++ < kEjemplos) ejemplos.push_back(std::move(ejemplo));
}

namespace {

void avisar_faltas(Informe& informe, const Faltas& f, std::string_view que, std::string_view consecuencia) {
  if (f.cuantas == 0) return;
  informe.avisa(fmt::format("{} {}; {}: {}.", cuenta(f.cuantas, "entrada", "entradas"), que, consecuencia,
                            lista_ejemplos(f.ejemplos, f.cuantas, "; ")));
}

}  // namespace

void FaltasBusquedas::avisar(Informe& informe) const {
  // Entries without a group and activities that have a unit go to the report as information, not
  // as warnings, because they are not lookup failures.
  if (sin_grupo > 0)
    informe.informa(fmt::format("{} sin unidad (CODGRUPO vacío), de actividades que no son clases: "
                                "X_UNIDAD, X_OFERTAMATRIG y X_MATERIAOMG quedan vacíos.",
                                cuenta(sin_grupo, "entrada", "entradas")));
  if (actividad_con_unidad > 0)
    informe.informa(fmt::format("{} de actividades con unidad y sin asignación en ASIGT: X_OFERTAMATRIG es el "
                                "CLAVECURSO de su unidad en GRUPOST y X_MATERIAOMG queda vacío.",
                                cuenta(actividad_con_unidad, "entrada", "entradas")));
  avisar_faltas(informe, asignacion, "sin asignación en ASIGT (CASIG y CGRUP)",
                "X_MATERIAOMG queda vacío y X_OFERTAMATRIG es el CLAVECURSO de su unidad en GRUPOST, o vacío "
                "si tampoco la hay");
  avisar_faltas(informe, actividad, "sin fila en ASIGNOMT (COD)", "X_ACTIVIDAD queda en 1");
  avisar_faltas(informe, tramo, "sin tramo en DIASHORAST (DIHO)",
                "N_DIASEMANA y X_TRAMO quedan vacíos y N_HORINI y N_HORFIN en 0");
  avisar_faltas(informe, unidad, "sin unidad en GRUPOST (ABREV)", "X_UNIDAD queda vacío");
}

Indices::Indices(Componentes& c) {
  Tabla& asigt = c.wwTableAsig.tabla();
  // try_emplace leaves an existing key alone, so each key keeps its first record in table order.
  for (asigt.primero(); !asigt.fin(); asigt.siguiente())
    asignaciones_.try_emplace(clave_par(asigt.texto("CASIG"), asigt.texto("CGRUP")),
                              Asignacion{asigt.texto("CLAVE"), asigt.texto("CLAVECURSO")});
  Tabla& asignomt = c.wwTableNomAsg.tabla();
  for (asignomt.primero(); !asignomt.fin(); asignomt.siguiente())
    actividades_.try_emplace(asignomt.texto("COD"), asignomt.texto("CODTAREA"));
  Tabla& tramos = c.wwTableTramos.tabla();
  for (tramos.primero(); !tramos.fin(); tramos.siguiente())
    tramos_.try_emplace(tramos.texto("DIHO"), Tramo{tramos.texto("DIA"), tramos.texto("CODDIHO"),
                                                    tramos.texto("HORADESDE"), tramos.texto("HORAHASTA"), {}, {}});
  Tabla& grupost = c.wwTableGrupos.tabla();
  for (grupost.primero(); !grupost.fin(); grupost.siguiente())
    unidades_.try_emplace(grupost.texto("ABREV"), Unidad{grupost.texto("CLAVE"), grupost.texto("CLAVECURSO")});
}

ValoresEntrada Indices::buscar(const EntradaSoluc& e, std::string_view abrev, FaltasBusquedas* faltas) const {
  // An hour that is not an integer throws here, before any lookup or count has been recorded.
  const std::string hora = std::to_string(e.hora.valor());
  // When faltas is null, the lookups still run but nothing is recorded.
  const auto falta = [&](Faltas FaltasBusquedas::*cual, const std::string& que) {
    if (faltas == nullptr) return;
    (faltas->*cual).anotar(fmt::format("profesor {}, día {}, hora {} ({})", cp1252_a_utf8(abrev),
                                       cp1252_a_utf8(e.dia.texto()), hora, que));
  };

  ValoresEntrada v;
  // The start and end times default to "0" minutes, which is the value an entry without a tramo
  // keeps.
  v.horini = v.horfin = kSinHora;
  const bool sin_grupo = recortar(e.codgrupo).empty();
  // A group made only of blanks counts as having no group.
  if (sin_grupo && faltas != nullptr) ++faltas->sin_grupo;
  const auto asignacion = asignaciones_.find(clave_par(e.asig, e.codgrupo));
  const bool con_asignacion = asignacion != asignaciones_.end();
  if (con_asignacion) {
    v.clave = asignacion->second.clave;
    v.clavecurso = asignacion->second.clavecurso;
  }
  if (auto a = actividades_.find(e.asig); a != actividades_.end())
    v.codtarea = a->second;
  else
    falta(&FaltasBusquedas::actividad, fmt::format("ASIG '{}'", cp1252_a_utf8(e.asig)));
  // The DIHO key joins the raw DIA text with the parsed hour. For example, DIA "2" and HORA 3 give
  // "23".
  const std::string clave_tramo = e.dia.texto() + hora;
  if (auto t = tramos_.find(clave_tramo); t != tramos_.end()) {
    v.dia = t->second.dia;
    v.coddiho = t->second.coddiho;
    // The first entry that uses a tramo converts its times, and later entries reuse them. A time
    // that cannot be converted throws here.
    v.horini = en_minutos(t->second.horini, t->second.horadesde);
    v.horfin = en_minutos(t->second.horfin, t->second.horahasta);
  } else {
    falta(&FaltasBusquedas::tramo, fmt::format("DIHO '{}'", cp1252_a_utf8(clave_tramo)));
  }
  // A blank classroom leaves aula empty.
  if (!recortar(e.aula).empty()) v.aula = e.aula;
  const auto unidad = unidades_.find(e.codgrupo);
  const bool con_unidad = unidad != unidades_.end();
  if (con_unidad) {
    v.unidad = unidad->second.clave;
    // The unit's course is used only when there is no assignment, so an assignment's course always
    // wins.
    if (!con_asignacion) v.clavecurso = unidad->second.clavecurso;
  } else if (!sin_grupo) {
    falta(&FaltasBusquedas::unidad, fmt::format("CODGRUPO '{}'", cp1252_a_utf8(e.codgrupo)));
  }

  if (!con_asignacion && !sin_grupo) {
    // Una actividad (CODTAREA no en blanco) con su unidad no tiene asignación que faltar.
    if (con_unidad && !recortar(v.codtarea).empty()) {
      if (faltas != nullptr) ++faltas->actividad_con_unidad;
    } else {
      falta(&FaltasBusquedas::asignacion,
            fmt::format("ASIG '{}', CODGRUPO '{}'", cp1252_a_utf8(e.asig), cp1252_a_utf8(e.codgrupo)));
    }
  }
  return v;
}

}  // namespace tts::busquedas
