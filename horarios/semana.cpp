#include "horarios/semana.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "comun/texto.h"
#include "xml/sobre.h"

namespace tts::horarios {

namespace {

std::size_t lista(Clase clase) { return static_cast<std::size_t>(clase); }

// La clave como la guarda el origen: Windows-1252, recortada.
std::string en_origen(std::string_view utf8) { return texto_cp1252(utf8, true); }

}  // namespace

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

std::uint32_t Semana::elemento(Clase clase, std::string_view clave, Busqueda buscar) {
  auto& indices = indices_[lista(clase)];
  if (const auto hallado = indices.find(clave); hallado != indices.end()) return hallado->second;
  auto& elementos = listas_[lista(clase)];
  const std::string* nombre = (origen_.*buscar)(en_origen(clave));
  const auto i = static_cast<std::uint32_t>(elementos.size());
  indices.emplace(std::string(clave), i);
  elementos.push_back({std::string(clave), nombre ? *nombre : std::string(clave), nombre != nullptr});
  return i;
}

// La materia se guarda por su clave y el nombre que le corresponde con el curso de la
// entrada: la misma clave con otro nombre en otro curso es otra materia en la página.
std::uint32_t Semana::materia(std::string_view curso, std::string_view clave) {
  std::string en_curso(curso);
  en_curso += '\x1f';
  en_curso += clave;
  if (const auto hallado = materia_en_curso_.find(en_curso); hallado != materia_en_curso_.end()) return hallado->second;
  const std::string* nombre = origen_.materia(en_origen(curso), en_origen(clave));
  auto& indices = indices_[lista(Clase::materia)];
  auto& elementos = listas_[lista(Clase::materia)];
  std::string indice(clave);
  indice += '\x1f';
  if (nombre != nullptr) indice += *nombre;
  const auto [hallado, nuevo] = indices.try_emplace(std::move(indice), static_cast<std::uint32_t>(elementos.size()));
  if (nuevo) elementos.push_back({std::string(clave), nombre ? *nombre : std::string(clave), nombre != nullptr});
  materia_en_curso_.emplace(std::move(en_curso), hallado->second);
  return hallado->second;
}

std::uint32_t Semana::tramo(std::string_view clave) {
  if (const auto hallado = tramos_.find(clave); hallado != tramos_.end()) return hallado->second;
  const auto t = origen_.tramo(en_origen(clave));
  const std::uint32_t i = t ? static_cast<std::uint32_t>(*t) : kNinguno;
  tramos_.emplace(std::string(clave), i);
  return i;
}

void Semana::empieza_profesor() { primera_del_profesor_ = entradas_.size(); }

void Semana::entrada(const EntradaLeida& e) {
  Entrada n;
  if (!e.materia.empty()) n.materia = materia(e.curso, e.materia);
  if (!e.actividad.empty()) n.actividad = elemento(Clase::actividad, e.actividad, &NombresOrigen::actividad);
  if (!e.unidad.empty()) n.unidad = elemento(Clase::unidad, e.unidad, &NombresOrigen::unidad);
  if (!e.dependencia.empty()) n.dependencia = elemento(Clase::dependencia, e.dependencia, &NombresOrigen::dependencia);

  const auto dia = leer_entero(e.dia);
  const bool dia_valido = dia && *dia >= 1 && *dia <= kDiasSemana;
  std::optional<EntradaRara::Motivo> motivo;
  if (!dia_valido) motivo = EntradaRara::Motivo::dia;
  if (e.tramo.empty()) {
    if (!motivo) motivo = EntradaRara::Motivo::sin_tramo;
  } else if (const std::uint32_t t_origen = tramo(e.tramo); t_origen != kNinguno) {
    n.tramo = t_origen;
    const Tramo& t = origen_.tramos()[t_origen];
    const auto inicio = leer_entero(e.horini);
    const auto fin = leer_entero(e.horfin);
    if (!motivo && (!inicio || !fin || *inicio != t.inicio || *fin != t.fin)) motivo = EntradaRara::Motivo::horas_distintas;
  } else if (!motivo) {
    motivo = EntradaRara::Motivo::tramo_desconocido;
  }
  if (dia_valido) n.dia = static_cast<std::uint8_t>(*dia);
  if (!n.en_rejilla()) n.dia = 0;
  if (n.en_rejilla()) ultimo_dia_ = std::max(ultimo_dia_, static_cast<int>(n.dia));
  if (motivo)
    raras_.push_back({static_cast<std::uint32_t>(entradas_.size()), *motivo, std::string(e.dia), std::string(e.tramo),
                      std::string(e.horini), std::string(e.horfin)});
  entradas_.push_back(n);
}

void Semana::acaba_profesor(std::string_view x_empleado) {
  const std::uint32_t profesor = elemento(Clase::profesor, x_empleado, &NombresOrigen::profesor);
  // Un grupo de profesor sin X_EMPLEADO: su rejilla necesita algo que se lea.
  if (x_empleado.empty()) listas_[lista(Clase::profesor)][profesor].nombre = "(sin X_EMPLEADO)";
  for (std::size_t i = primera_del_profesor_; i < entradas_.size(); ++i) entradas_[i].profesor = profesor;
}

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

void Semana::revisar() {
  // Claves que el origen no conoce, y las que faltan donde hacen falta.
  std::map<std::pair<Clase, std::string>, std::size_t> vistas;
  const auto anotar = [&](Clase clase, const std::string& clave, std::uint32_t elemento, std::uint32_t profesor) {
    const auto [hallado, nueva] = vistas.try_emplace({clase, clave}, desconocidas_.size());
    if (nueva) desconocidas_.push_back({clase, clave, elemento, 0, {}});
    ClaveDesconocida& d = desconocidas_[hallado->second];
    ++d.entradas;
    if (std::find(d.profesores.begin(), d.profesores.end(), profesor) == d.profesores.end())
      d.profesores.push_back(profesor);
  };
  const auto si_desconocido = [&](Clase clase, std::uint32_t elemento, std::uint32_t profesor) {
    if (elemento == kNinguno) return;
    const Elemento& e = listas_[lista(clase)][elemento];
    if (!e.conocido) anotar(clase, e.clave, elemento, profesor);
  };
  for (const Entrada& e : entradas_) {
    si_desconocido(Clase::profesor, e.profesor, e.profesor);
    si_desconocido(Clase::materia, e.materia, e.profesor);
    si_desconocido(Clase::actividad, e.actividad, e.profesor);
    si_desconocido(Clase::unidad, e.unidad, e.profesor);
    si_desconocido(Clase::dependencia, e.dependencia, e.profesor);
    if (e.materia == kNinguno && e.actividad == kNinguno) {
      anotar(Clase::actividad, "", kNinguno, e.profesor);
    } else if (e.materia == kNinguno && listas_[lista(Clase::actividad)][e.actividad].clave == kActividadDocencia) {
      anotar(Clase::materia, "", kNinguno, e.profesor);
    }
  }
  for (const EntradaRara& r : raras_)
    if (!r.tramo.empty() && tramo(r.tramo) == kNinguno)
      anotar(Clase::tramo, r.tramo, kNinguno, entradas_[r.entrada].profesor);
  // En orden de clase y, dentro, de clave.
  std::stable_sort(desconocidas_.begin(), desconocidas_.end(), [](const ClaveDesconocida& a, const ClaveDesconocida& b) {
    return std::tie(a.clase, a.clave) < std::tie(b.clase, b.clave);
  });

  // Choques y clases compartidas: las entradas de la rejilla por profesor, día y tramo.
  std::vector<std::uint32_t> orden;
  orden.reserve(entradas_.size());
  for (std::uint32_t i = 0; i < entradas_.size(); ++i)
    if (entradas_[i].en_rejilla()) orden.push_back(i);
  const auto celda = [&](std::uint32_t i) {
    const Entrada& e = entradas_[i];
    return std::make_tuple(e.profesor, e.dia, e.tramo);
  };
  std::sort(orden.begin(), orden.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::make_pair(celda(a), a) < std::make_pair(celda(b), b);
  });
  std::vector<std::string> orden_dependencias;
  for (const Elemento& d : listas_[lista(Clase::dependencia)]) orden_dependencias.push_back(clave_de_orden(d.nombre));
  for (std::size_t i = 0; i < orden.size();) {
    std::size_t fin = i;
    std::vector<std::uint32_t> dependencias;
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
      choques_.push_back({e.profesor, e.dia, e.tramo, static_cast<std::uint32_t>(dependencias_de_choques_.size()),
                          static_cast<std::uint32_t>(dependencias.size())});
      dependencias_de_choques_.insert(dependencias_de_choques_.end(), dependencias.begin(), dependencias.end());
    } else if (fin - i > 1) {
      ++compartidas_;
    }
    i = fin;
  }

  // Profesores del origen sin entradas: los que el resultado no tiene y los que tiene sin
  // ninguna entrada.
  std::vector<std::size_t> por_profesor(listas_[lista(Clase::profesor)].size(), 0);
  for (const Entrada& e : entradas_) ++por_profesor[e.profesor];
  const auto& indices = indices_[lista(Clase::profesor)];
  for (const ProfesorOrigen& p : origen_.profesores()) {
    const auto hallado = indices.find(cp1252_a_utf8(p.clave));
    if (hallado == indices.end()) {
      sin_entradas_.push_back({p.nombre, kNinguno});
    } else if (por_profesor[hallado->second] == 0) {
      sin_entradas_.push_back({p.nombre, hallado->second});
    }
  }
  std::stable_sort(sin_entradas_.begin(), sin_entradas_.end(), [](const SinEntradas& a, const SinEntradas& b) {
    return clave_de_orden(a.nombre) < clave_de_orden(b.nombre);
  });
}

}  // namespace tts::horarios
