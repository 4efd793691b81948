#include "horarios/origen.h"

#include <algorithm>
#include <numeric>

#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"

namespace tts::horarios {

namespace {

// Une las partes no vacías del nombre: "Apellido1 Apellido2, Nombre".
std::string nombre_de_profesor(const Registro& r) {
  std::string apellidos = r.texto(3);
  const std::string segundo = r.texto(4);
  if (!segundo.empty()) apellidos += (apellidos.empty() ? "" : " ") + segundo;
  const std::string nombre = r.texto(5);
  std::string completo = apellidos;
  if (!nombre.empty()) completo += (completo.empty() ? "" : ", ") + nombre;
  return cp1252_a_utf8(completo);
}

// Guarda el primero de cada clave: el nombre de un registro posterior con la misma clave no
// cuenta. Las claves vacías no se guardan.
void anotar(std::unordered_map<std::string, std::string>& nombres, std::string clave, std::string nombre_utf8) {
  if (clave.empty()) return;
  nombres.try_emplace(std::move(clave), std::move(nombre_utf8));
}

std::int32_t minutos_de_tramo(const Registro& r, int posicion, std::string_view que, std::string_view archivo) {
  const std::string texto = r.texto(posicion);
  if (const auto minutos = leer_entero(texto)) return *minutos;
  throw Error("El tramo «" + cp1252_a_utf8(r.texto(1)) + "» del archivo de origen «" + std::string(archivo) +
              "» (grupo TRAMOS_HORARIOS, registro " + std::to_string(r.indice() + 1) + ") tiene como hora de " +
              std::string(que) + " «" + cp1252_a_utf8(texto) +
              "», que no es un número de minutos. Corrija ese tramo en la administración y vuelva a sacar el "
              "archivo.");
}

}  // namespace

const std::vector<std::string_view>& NombresOrigen::grupos() {
  static const std::vector<std::string_view> kGrupos = {
      grupos::EMPLEADOS.seq, grupos::MATERIAS.seq,     grupos::ACTIVIDADES.seq,
      grupos::UNIDADES.seq,  grupos::DEPENDENCIAS.seq, grupos::TRAMOS_HORARIOS.seq};
  return kGrupos;
}

NombresOrigen NombresOrigen::leer(const std::filesystem::path& archivo) {
  const Sobre sobre = Sobre::leer(archivo, grupos());
  return NombresOrigen(sobre, texto_ruta(archivo));
}

NombresOrigen::NombresOrigen(const Sobre& sobre, std::string_view archivo) {
  const std::string nombre(archivo);
  if (!sobre.tiene_bloque())
    throw Error("El archivo de origen «" + nombre +
                "» no tiene el elemento /SERVICIO/BLOQUE_DATOS: no es un archivo de la administración. Elija como "
                "origen el archivo XML de la administración del que salió el resultado.");

  const Grupo empleados(sobre, grupos::EMPLEADOS);
  for (const Registro& r : empleados.utilizables()) {
    std::string clave = r.texto(0);
    if (clave.empty() || profesores_por_clave_.count(clave) > 0) continue;
    std::string completo = nombre_de_profesor(r);
    profesores_por_clave_.emplace(clave, completo);
    profesores_.push_back({std::move(clave), std::move(completo)});
  }
  const Grupo materias(sobre, grupos::MATERIAS);
  for (const Registro& r : materias.utilizables()) {
    const std::string curso = r.texto(0);
    const std::string clave = r.texto(1);
    const std::string nombre_materia = cp1252_a_utf8(r.texto(2));
    if (clave.empty()) continue;
    anotar(materias_en_curso_, curso + '\x1f' + clave, nombre_materia);
    anotar(materias_, clave, nombre_materia);
  }
  const Grupo actividades(sobre, grupos::ACTIVIDADES);
  for (const Registro& r : actividades.utilizables())
    anotar(actividades_, r.texto(1), cp1252_a_utf8(r.texto(2)));
  const Grupo unidades(sobre, grupos::UNIDADES);
  for (const Registro& r : unidades.utilizables())
    anotar(unidades_, r.texto(0), cp1252_a_utf8(r.texto(1)));
  const Grupo dependencias(sobre, grupos::DEPENDENCIAS);
  for (const Registro& r : dependencias.utilizables())
    anotar(dependencias_, r.texto(0), cp1252_a_utf8(r.texto(1)));

  std::vector<Tramo> leidos;
  const Grupo tramos(sobre, grupos::TRAMOS_HORARIOS);
  for (const Registro& r : tramos.utilizables()) {
    Tramo t;
    t.clave = r.texto(0);
    t.texto = cp1252_a_utf8(r.texto(1));
    t.inicio = minutos_de_tramo(r, 2, "inicio", nombre);
    t.fin = minutos_de_tramo(r, 3, "fin", nombre);
    if (t.clave.empty() || tramo_por_clave_.count(t.clave) > 0) continue;
    tramo_por_clave_.emplace(t.clave, 0);
    leidos.push_back(std::move(t));
  }
  if (leidos.empty())
    throw Error("El archivo de origen «" + nombre +
                "» no tiene tramos horarios (grupo TRAMOS_HORARIOS), que son las filas de cada horario. Elija como "
                "origen el archivo XML de la administración del que salió el resultado.");
  std::vector<std::size_t> orden(leidos.size());
  std::iota(orden.begin(), orden.end(), std::size_t{0});
  std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
    if (leidos[a].inicio != leidos[b].inicio) return leidos[a].inicio < leidos[b].inicio;
    return leidos[a].fin < leidos[b].fin;
  });
  for (std::size_t i : orden) {
    tramo_por_clave_[leidos[i].clave] = tramos_.size();
    tramos_.push_back(std::move(leidos[i]));
  }
}

const std::string* NombresOrigen::buscar(const Nombres& nombres, std::string_view clave) {
  const auto hallado = nombres.find(std::string(clave));
  return hallado == nombres.end() ? nullptr : &hallado->second;
}

const std::string* NombresOrigen::profesor(std::string_view clave) const { return buscar(profesores_por_clave_, clave); }

const std::string* NombresOrigen::materia(std::string_view curso, std::string_view clave) const {
  std::string en_curso(curso);
  en_curso += '\x1f';
  en_curso += clave;
  if (const auto* n = buscar(materias_en_curso_, en_curso)) return n;
  return buscar(materias_, clave);
}

const std::string* NombresOrigen::actividad(std::string_view clave) const { return buscar(actividades_, clave); }
const std::string* NombresOrigen::unidad(std::string_view clave) const { return buscar(unidades_, clave); }
const std::string* NombresOrigen::dependencia(std::string_view clave) const { return buscar(dependencias_, clave); }

std::optional<std::size_t> NombresOrigen::tramo(std::string_view clave) const {
  const auto hallado = tramo_por_clave_.find(std::string(clave));
  if (hallado == tramo_por_clave_.end()) return std::nullopt;
  return hallado->second;
}

}  // namespace tts::horarios
