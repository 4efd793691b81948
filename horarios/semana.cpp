// SPDX-License-Identifier: EUPL-1.2
#include "horarios/semana.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "comun/texto.h"
#include "xml/sobre.h"

namespace tts::horarios {

namespace {

// Gives the position of a class in Semana's per-class arrays. Only the first five classes are used
// this way: Clase::tramo would give 5, which is one past the end of listas_, ultimas_ and
// indices_.
std::size_t lista(Clase clase) { return static_cast<std::size_t>(clase); }

// La clave como la guarda el origen: Windows-1252, recortada.
std::string en_origen(std::string_view utf8) { return texto_cp1252(utf8, true); }

}  // namespace

// Converts the text to Windows-1252, lowercases each byte and folds the byte groups in the switch
// to a plain letter; every other byte is kept as it is. The 0x7F after n is above every lowercase
// letter, so a key starting "nz" sorts before one starting "n\x7f".
std::string clave_de_orden(std::string_view utf8) {
  std::string clave;
  for (unsigned char c : utf8_a_cp1252(utf8)) {
    c = minuscula_cp1252(c);
    switch (c) {
      case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: clave += 'a'; break;
      case 0xE7: clave += 'c'; break;
      case 0xE8: case 0xE9: case 0xEA: case 0xEB: clave += 'e'; break;
      case 0xEC: case 0xED: case 0xEE: case 0xEF: clave += 'i'; break;
      case 0xF1: clave += "n\x7f"; break;  // la ñ va tras todas las palabras con n
      case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: clave += 'o'; break;
      case 0xF9: case 0xFA: case 0xFB: case 0xFC: clave += 'u'; break;
      case 0xFD: case 0xFF: clave += 'y'; break;
      default: clave += static_cast<char>(c);
    }
  }
  return clave;
}

// The arithmetic is done in 64 bits, so negating the lowest int32 cannot overflow. Example: -65
// gives absoluto 65, h 1 and resto 5, which makes "-01:05". Hours are not capped, so 6000 gives
// "100:00".
std::string hora(std::int32_t minutos) {
  const std::int64_t m = minutos;
  const std::int64_t absoluto = m < 0 ? -m : m;
  const std::int64_t h = absoluto / 60;
  const std::int64_t resto = absoluto % 60;
  return std::string(m < 0 ? "-" : "") + (h < 10 ? "0" : "") + std::to_string(h) + ":" + (resto < 10 ? "0" : "") +
         std::to_string(resto);
}

Semana::Semana(const NombresOrigen& origen) : origen_(origen) {}

const std::vector<Elemento>& Semana::elementos(Clase clase) const { return listas_[lista(clase)]; }

// The lookup has three levels: the last key asked for in this class, then the key table, and only
// for a new key the origin, reached through buscar with the key in the origin's encoding. Checking
// indice first stops the cache from answering before its first lookup. Each new element takes the
// next position, so indices follow first appearance and never change.
std::uint32_t Semana::elemento(Clase clase, std::string_view clave, Busqueda buscar) {
  Ultima& ultima = ultimas_[lista(clase)];
  if (ultima.indice != kNinguno && ultima.clave == clave) return ultima.indice;
  ultima.clave.assign(clave);
  auto& indices = indices_[lista(clase)];
  if (const auto hallado = indices.buscar(clave)) return ultima.indice = *hallado;
  auto& elementos = listas_[lista(clase)];
  const auto nombre = (origen_.*buscar)(en_origen(clave));
  const auto i = static_cast<std::uint32_t>(elementos.size());
  indices.anadir(clave, i);
  elementos.push_back({std::string(clave), std::string(nombre.value_or(clave)), nombre.has_value()});
  return ultima.indice = i;
}

// La materia se guarda por su clave y el nombre que le corresponde con el curso de la
// entrada: la misma clave con otro nombre en otro curso es otra materia en la página.
std::uint32_t Semana::materia(std::string_view curso, std::string_view clave) {
  // The cache and materia_en_curso_ both key on curso + 0x1f + clave; the separator keeps course
  // "ab" with key "c" apart from course "a" with key "bc". For a new pair the element is looked up
  // by clave + 0x1f + name. An element is appended only when anadir returns the new position. As a
  // result, courses that give a key the same name share one element.
  en_curso_.assign(curso);
  en_curso_ += '\x1f';
  en_curso_ += clave;
  Ultima& ultima = ultimas_[lista(Clase::materia)];
  if (ultima.indice != kNinguno && ultima.clave == en_curso_) return ultima.indice;
  ultima.clave = en_curso_;
  if (const auto hallado = materia_en_curso_.buscar(en_curso_)) return ultima.indice = *hallado;
  const auto nombre = origen_.materia(en_origen(curso), en_origen(clave));
  auto& indices = indices_[lista(Clase::materia)];
  auto& elementos = listas_[lista(Clase::materia)];
  std::string indice(clave);
  indice += '\x1f';
  if (nombre) indice += *nombre;
  const auto nueva = static_cast<std::uint32_t>(elementos.size());
  const std::uint32_t i = indices.anadir(indice, nueva);
  if (i == nueva) elementos.push_back({std::string(clave), std::string(nombre.value_or(clave)), nombre.has_value()});
  materia_en_curso_.anadir(en_curso_, i);
  return ultima.indice = i;
}

std::uint32_t Semana::tramo(std::string_view clave) {
  // Here the cache counts as valid when its key is non-empty, because a cached index can
  // legitimately be kNinguno for a tramo the origin lacks. The shown callers never pass an empty
  // key.
  if (!ultimo_tramo_.clave.empty() && ultimo_tramo_.clave == clave) return ultimo_tramo_.indice;
  ultimo_tramo_.clave.assign(clave);
  if (const auto hallado = tramos_.buscar(clave)) return ultimo_tramo_.indice = *hallado;
  const auto t = origen_.tramo(en_origen(clave));
  const std::uint32_t i = t ? static_cast<std::uint32_t>(*t) : kNinguno;
  tramos_.anadir(clave, i);
  return ultimo_tramo_.indice = i;
}

// Marks where a teacher's group of entries begins. acaba_profesor later stamps every entry from
// here to the end with that teacher, so the two calls must bracket each group.
void Semana::empieza_profesor() { primera_del_profesor_ = entradas_.size(); }

void Semana::entrada(const EntradaLeida& e) {
  Entrada n;
  if (!e.materia.empty()) n.materia = materia(e.curso, e.materia);
  if (!e.actividad.empty()) n.actividad = elemento(Clase::actividad, e.actividad, &NombresOrigen::actividad);
  if (!e.unidad.empty()) n.unidad = elemento(Clase::unidad, e.unidad, &NombresOrigen::unidad);
  if (!e.dependencia.empty()) n.dependencia = elemento(Clase::dependencia, e.dependencia, &NombresOrigen::dependencia);

  const auto dia = leer_entero(e.dia);
  const bool dia_valido = dia && *dia >= 1 && *dia <= kDiasSemana;
  // Only one reason is kept: the first that applies, in the order day, missing tramo, unknown
  // tramo, differing hours. Example: day "9" with an unknown tramo is recorded with reason dia.
  std::optional<EntradaRara::Motivo> motivo;
  if (!dia_valido) motivo = EntradaRara::Motivo::dia;
  if (e.tramo.empty()) {
    if (!motivo) motivo = EntradaRara::Motivo::sin_tramo;
  } else if (const std::uint32_t t_origen = tramo(e.tramo); t_origen != kNinguno) {
    n.poner_tramo(t_origen);
    const Tramo& t = origen_.tramos()[t_origen];
    const auto inicio = leer_entero(e.horini);
    const auto fin = leer_entero(e.horfin);
    // Hours are compared only when nothing else is wrong; a value that does not parse counts as
    // different.
    if (!motivo && (!inicio || !fin || *inicio != t.inicio || *fin != t.fin)) motivo = EntradaRara::Motivo::horas_distintas;
  } else if (!motivo) {
    motivo = EntradaRara::Motivo::tramo_desconocido;
  }
  if (dia_valido) n.poner_dia(static_cast<std::uint8_t>(*dia));
  // An entry keeps its day only if it also has a tramo. With day 3 and an unknown tramo, the day
  // goes back to 0.
  if (!n.en_rejilla()) n.poner_dia(0);
  // ultimo_dia_ starts at 5 and only grid entries raise it: one entry on day 6 gives every grid
  // six day columns.
  if (n.en_rejilla()) ultimo_dia_ = std::max(ultimo_dia_, static_cast<int>(n.dia()));
  // The index is the position the entry is about to take, so raras_ stays in entry order.
  if (motivo)
    raras_.push_back({static_cast<std::uint32_t>(entradas_.size()), *motivo, std::string(e.dia), std::string(e.tramo),
                      std::string(e.horini), std::string(e.horfin)});
  entradas_.push_back(n);
}

void Semana::acaba_profesor(std::string_view x_empleado) {
  // A group with an empty X_EMPLEADO still gets an element keyed by the empty string. Every such
  // group shares that element and its readable name.
  const std::uint32_t profesor = elemento(Clase::profesor, x_empleado, &NombresOrigen::profesor);
  // Un grupo de profesor sin X_EMPLEADO: su rejilla necesita algo que se lea.
  if (x_empleado.empty()) listas_[lista(Clase::profesor)][profesor].nombre = "(sin X_EMPLEADO)";
  for (std::size_t i = primera_del_profesor_; i < entradas_.size(); ++i) entradas_[i].profesor = profesor;
}

// Sort keys are computed once per element. Ties fall to the name, then the key, then the index, so
// the order is total and repeatable.
std::vector<std::uint32_t> Semana::en_orden(Clase clase) const {
  const auto& elementos = listas_[lista(clase)];
  std::vector<std::string> claves;
  claves.reserve(elementos.size());
  for (const Elemento& e : elementos) claves.push_back(clave_de_orden(e.nombre));
  std::vector<std::uint32_t> orden(elementos.size());
  std::iota(orden.begin(), orden.end(), std::uint32_t{0});
  std::sort(orden.begin(), orden.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tie(claves[a], elementos[a].nombre, elementos[a].clave, a) <
           std::tie(claves[b], elementos[b].nombre, elementos[b].clave, b);
  });
  return orden;
}

// Each part appends to its lists without clearing them, so a second call would add everything
// again. Every entry must already be stamped with its teacher.
void Semana::revisar() {
  revisar_desconocidas();
  revisar_choques();
  revisar_sin_entradas();
}

void Semana::revisar_desconocidas() {
  // Claves que el origen no conoce, y las que faltan donde hacen falta. Las de un elemento se
  // encuentran por él; las que faltan y los tramos que no están en el origen, por su clave.
  std::array<std::vector<std::uint32_t>, 5> de_elemento;  // por clase: índice en desconocidas_, o kNinguno
  std::map<std::pair<Clase, std::string>, std::uint32_t> de_clave;
  std::unordered_set<std::uint64_t> con_profesor;  // (desconocida, profesor) ya anotados
  // contar adds one entry to record d and notes its teacher only once. The packed pair d << 32 |
  // profesor catches a teacher seen before when another teacher came in between.
  const auto contar = [&](std::uint32_t d, std::uint32_t profesor) {
    ClaveDesconocida& desconocida = desconocidas_[d];
    ++desconocida.entradas;
    // Las entradas de un profesor van seguidas: casi siempre es el último anotado.
    if (!desconocida.profesores.empty() && desconocida.profesores.back() == profesor) return;
    if (con_profesor.insert((static_cast<std::uint64_t>(d) << 32) | profesor).second)
      desconocida.profesores.push_back(profesor);
  };
  // Handles records found by text rather than by element: missing keys (empty) and tramos the
  // origin lacks. try_emplace yields one record per class and key, created on first sight with
  // elemento kNinguno.
  const auto anotar = [&](Clase clase, const std::string& clave, std::uint32_t profesor) {
    const auto [hallado, nueva] = de_clave.try_emplace({clase, clave}, static_cast<std::uint32_t>(desconocidas_.size()));
    if (nueva) desconocidas_.push_back({clase, clave, kNinguno, 0, {}});
    contar(hallado->second, profesor);
  };
  const auto si_desconocido = [&](Clase clase, std::uint32_t elemento, std::uint32_t profesor) {
    if (elemento == kNinguno) return;
    const Elemento& e = listas_[lista(clase)][elemento];
    if (e.conocido) return;
    auto& de = de_elemento[lista(clase)];
    if (de.empty()) de.assign(listas_[lista(clase)].size(), kNinguno);
    if (de[elemento] == kNinguno) {
      de[elemento] = static_cast<std::uint32_t>(desconocidas_.size());
      desconocidas_.push_back({clase, e.clave, elemento, 0, {}});
    }
    contar(de[elemento], profesor);
  };
  for (const Entrada& e : entradas_) {
    si_desconocido(Clase::profesor, e.profesor, e.profesor);
    si_desconocido(Clase::materia, e.materia, e.profesor);
    si_desconocido(Clase::actividad, e.actividad, e.profesor);
    si_desconocido(Clase::unidad, e.unidad, e.profesor);
    si_desconocido(Clase::dependencia, e.dependencia, e.profesor);
    // An entry with neither materia nor actividad counts as a missing actividad. One without
    // materia but with the docencia actividad counts as a missing materia.
    if (e.materia == kNinguno && e.actividad == kNinguno) {
      anotar(Clase::actividad, "", e.profesor);
    } else if (e.materia == kNinguno && listas_[lista(Clase::actividad)][e.actividad].clave == kActividadDocencia) {
      anotar(Clase::materia, "", e.profesor);
    }
  }
  // Every rare entry with a non-empty unknown tramo is counted, whatever its recorded reason.
  for (const EntradaRara& r : raras_)
    if (!r.tramo.empty() && tramo(r.tramo) == kNinguno) anotar(Clase::tramo, r.tramo, entradas_[r.entrada].profesor);
  // En orden de clase y, dentro, de clave.
  std::stable_sort(desconocidas_.begin(), desconocidas_.end(), [](const ClaveDesconocida& a, const ClaveDesconocida& b) {
    return std::tie(a.clase, a.clave) < std::tie(b.clase, b.clave);
  });
}

void Semana::revisar_choques() {
  // Choques y clases compartidas: las entradas de la rejilla por profesor (repartidas con un
  // recuento, en el orden de lectura) y, dentro de cada profesor, por día y tramo.
  const std::size_t profesores = listas_[lista(Clase::profesor)].size();
  // This is a counting sort by teacher: desde[p] is where teacher p's entries start in orden.
  // Example: teachers 0 and 1 with 2 and 3 grid entries give desde {0, 2, 5}. Indexing by
  // e.profesor + 1 needs every entry already stamped.
  std::vector<std::uint32_t> desde(profesores + 1, 0);
  for (const Entrada& e : entradas_)
    if (e.en_rejilla()) ++desde[e.profesor + 1];
  for (std::size_t p = 0; p < profesores; ++p) desde[p + 1] += desde[p];
  std::vector<std::uint32_t> orden(desde.back());
  {
    std::vector<std::uint32_t> siguiente(desde.begin(), desde.end() - 1);
    for (std::uint32_t i = 0; i < entradas_.size(); ++i)
      if (entradas_[i].en_rejilla()) orden[siguiente[entradas_[i].profesor]++] = i;
  }
  const auto momento = [&](std::uint32_t i) {
    const Entrada& e = entradas_[i];
    return (static_cast<std::uint64_t>(e.dia()) << 32) | e.tramo();
  };
  const auto celda = [&](std::uint32_t i) {
    const Entrada& e = entradas_[i];
    return std::make_tuple(e.profesor, e.dia(), e.tramo());
  };
  // Within a teacher, entries are sorted by day and then tramo, with the entry index breaking ties
  // so reading order is kept inside a cell.
  for (std::size_t p = 0; p < profesores; ++p)
    std::sort(orden.begin() + desde[p], orden.begin() + desde[p + 1], [&](std::uint32_t a, std::uint32_t b) {
      return std::make_pair(momento(a), a) < std::make_pair(momento(b), b);
    });
  std::vector<std::string> orden_dependencias;
  for (const Elemento& d : listas_[lista(Clase::dependencia)]) orden_dependencias.push_back(clave_de_orden(d.nombre));
  std::vector<std::uint32_t> dependencias;
  // Each run of equal (teacher, day, tramo) is one cell. Two or more distinct dependencies make a
  // choque; otherwise, two or more entries make a shared class. Example: entries in A, A and B
  // make a choque with [A, B]. Entries in A plus one with no dependency count as shared, since
  // entries without a dependency are ignored here.
  for (std::size_t i = 0; i < orden.size();) {
    std::size_t fin = i;
    dependencias.clear();
    while (fin < orden.size() && celda(orden[fin]) == celda(orden[i])) {
      const std::uint32_t d = entradas_[orden[fin]].dependencia;
      if (d != kNinguno && std::find(dependencias.begin(), dependencias.end(), d) == dependencias.end())
        dependencias.push_back(d);
      ++fin;
    }
    if (dependencias.size() > 1) {
      std::sort(dependencias.begin(), dependencias.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(orden_dependencias[a], a) < std::tie(orden_dependencias[b], b);
      });
      const Entrada& e = entradas_[orden[i]];
      choques_.push_back({e.profesor, e.dia(), e.tramo(), static_cast<std::uint32_t>(dependencias_de_choques_.size()),
                          static_cast<std::uint32_t>(dependencias.size())});
      dependencias_de_choques_.insert(dependencias_de_choques_.end(), dependencias.begin(), dependencias.end());
    } else if (fin - i > 1) {
      ++compartidas_;
    }
    i = fin;
  }
}

void Semana::revisar_sin_entradas() {
  // Profesores del origen sin entradas: los que el resultado no tiene y los que tiene sin
  // ninguna entrada.
  std::vector<std::size_t> por_profesor(listas_[lista(Clase::profesor)].size(), 0);
  // Every entry is counted here, whether it is inside the grid or not.
  for (const Entrada& e : entradas_) ++por_profesor[e.profesor];
  const auto& indices = indices_[lista(Clase::profesor)];
  for (const ProfesorOrigen& p : origen_.profesores()) {
    // Origin keys are Windows-1252 while the tables hold UTF-8, hence the conversion. A teacher
    // found with zero entries can only come from a group that read no entries.
    const auto hallado = indices.buscar(cp1252_a_utf8(p.clave));
    if (!hallado) {
      sin_entradas_.push_back({std::string(p.nombre), kNinguno});
    } else if (por_profesor[*hallado] == 0) {
      sin_entradas_.push_back({std::string(p.nombre), *hallado});
    }
  }
  // Por nombre (su clave de orden, calculada una vez) y, a igualdad, en el orden del origen.
  std::vector<std::pair<std::string, std::size_t>> claves;
  claves.reserve(sin_entradas_.size());
  for (std::size_t i = 0; i < sin_entradas_.size(); ++i) claves.emplace_back(clave_de_orden(sin_entradas_[i].nombre), i);
  // The pairs sort by key and then by position, so equal names keep the origin's order; the
  // records are then moved into that order.
  std::sort(claves.begin(), claves.end());
  std::vector<SinEntradas> ordenados;
  ordenados.reserve(sin_entradas_.size());
  for (const auto& [clave, i] : claves) ordenados.push_back(std::move(sin_entradas_[i]));
  sin_entradas_ = std::move(ordenados);
}

}  // namespace tts::horarios
