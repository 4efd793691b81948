// SPDX-License-Identifier: EUPL-1.2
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
  // Fields 3, 4 and 5 are joined so that a separator goes in only between non-empty parts: for
  // example "", "López", "Ana" gives "López, Ana". The whole text is converted from Windows-1252
  // to UTF-8 once it has been joined.
  std::string apellidos = r.texto(3);
  const std::string segundo = r.texto(4);
  if (!segundo.empty()) apellidos += (apellidos.empty() ? "" : " ") + segundo;
  const std::string nombre = r.texto(5);
  std::string completo = apellidos;
  if (!nombre.empty()) completo += (completo.empty() ? "" : ", ") + nombre;
  return cp1252_a_utf8(completo);
}

// Returns the minutes stored at the given field position, or throws an Error naming the tramo's
// text, the file and the 1-based record number (r.indice() + 1) when that field is not an integer.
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
  // Built on first use and shared by every call. leer passes this list to Sobre::leer, so it has
  // to cover every group the constructor opens.
  static const std::vector<std::string_view> kGrupos = {
      grupos::EMPLEADOS.seq, grupos::MATERIAS.seq,     grupos::ACTIVIDADES.seq,
      grupos::UNIDADES.seq,  grupos::DEPENDENCIAS.seq, grupos::TRAMOS_HORARIOS.seq};
  return kGrupos;
}

NombresOrigen NombresOrigen::leer(const std::filesystem::path& archivo) {
  const Sobre sobre = Sobre::leer(archivo, grupos());
  return NombresOrigen(sobre, texto_ruta(archivo));
}

// Appends to textos_ and returns only the offset and the length. A view taken at this point could
// dangle after a later append reallocates the buffer.
NombresOrigen::Texto NombresOrigen::guardar(std::string_view t) {
  const Texto guardado{textos_.size(), t.size()};
  textos_.append(t);
  return guardado;
}

// The new name's index would be i, the next slot in nombres_. When anadir returns something other
// than i, the key already had a name, so nothing is stored and the first record's name is kept.
bool NombresOrigen::anotar(Nombres& nombres, std::string_view clave, std::string_view nombre_utf8) {
  if (clave.empty()) return false;
  const auto i = static_cast<std::uint32_t>(nombres_.size());
  if (nombres.anadir(clave, i) != i) return false;
  nombres_.push_back(guardar(nombre_utf8));
  return true;
}

std::optional<std::string_view> NombresOrigen::buscar(const Nombres& nombres, std::string_view clave) const {
  if (const auto i = nombres.buscar(clave)) return texto(nombres_[*i]);
  return std::nullopt;
}

NombresOrigen::NombresOrigen(const Sobre& sobre, std::string_view archivo) {
  const std::string nombre_archivo(archivo);
  if (!sobre.tiene_bloque())
    throw Error("El archivo de origen «" + nombre_archivo +
                "» no tiene el elemento /SERVICIO/BLOQUE_DATOS: no es un archivo de la administración. Elija como "
                "origen el archivo XML de la administración del que salió el resultado.");

  // Los profesores, además, en el orden del grupo, una vez cada clave.
  const Grupo empleados(sobre, grupos::EMPLEADOS);
  // Each pair is the offset of the key in textos_ plus an index into nombres_. Views cannot be
  // made here, because textos_ is still growing.
  std::vector<std::pair<Texto, std::uint32_t>> profesores;  // clave y nombre
  for (const Registro& r : empleados.utilizables()) {
    const std::string clave = r.texto(0);
    if (anotar(profesores_por_clave_, clave, nombre_de_profesor(r)))
      profesores.emplace_back(guardar(clave), static_cast<std::uint32_t>(nombres_.size() - 1));
  }

  const Grupo materias(sobre, grupos::MATERIAS);
  for (const Registro& r : materias.utilizables()) {
    const std::string curso = r.texto(0);
    const std::string clave_materia = r.texto(1);
    if (clave_materia.empty()) continue;
    const std::string nombre_materia = cp1252_a_utf8(r.texto(2));
    // The curso and the materia key are joined by the '\x1f' separator, so "1ESO" + "MAT" gives
    // "1ESO\x1fMAT". The same name is also stored under the bare key, which is the fallback that
    // materia() uses.
    anotar(materias_en_curso_, curso + '\x1f' + clave_materia, nombre_materia);
    anotar(materias_, clave_materia, nombre_materia);
  }
  // clave and nombre_grupo are the field positions of the key and of the name in each record of
  // the group.
  const auto leer_nombres = [&](Nombres& nombres, const DefinicionGrupo& def, int clave, int nombre_grupo) {
    const Grupo grupo(sobre, def);
    for (const Registro& r : grupo.utilizables()) anotar(nombres, r.texto(clave), cp1252_a_utf8(r.texto(nombre_grupo)));
  };
  leer_nombres(actividades_, grupos::ACTIVIDADES, 1, 2);
  leer_nombres(unidades_, grupos::UNIDADES, 0, 1);
  leer_nombres(dependencias_, grupos::DEPENDENCIAS, 0, 1);
  // This may reallocate textos_. For that reason profesores_ turns offsets into string_views only
  // after this call.
  textos_.shrink_to_fit();
  // Con textos_ ya acabado.
  profesores_.reserve(profesores.size());
  for (const auto& [clave, nombre] : profesores) profesores_.push_back({texto(clave), texto(nombres_[nombre])});

  leer_tramos(sobre, nombre_archivo);
}

// Los tramos, sin claves repetidas, en el orden de sus horas (a igualdad, en el del grupo).
void NombresOrigen::leer_tramos(const Sobre& sobre, const std::string& nombre_archivo) {
  std::vector<Tramo> leidos;
  const Grupo tramos(sobre, grupos::TRAMOS_HORARIOS);
  for (const Registro& r : tramos.utilizables()) {
    Tramo t;
    t.clave = r.texto(0);
    t.texto = cp1252_a_utf8(r.texto(1));
    // The hours are parsed before the check for an empty or repeated key. A skipped record with
    // hours that are not numbers still throws.
    t.inicio = minutos_de_tramo(r, 2, "inicio", nombre_archivo);
    t.fin = minutos_de_tramo(r, 3, "fin", nombre_archivo);
    if (t.clave.empty() || tramo_por_clave_.count(t.clave) > 0) continue;
    // The 0 only marks the key as seen. Its real position is written after sorting.
    tramo_por_clave_.emplace(t.clave, 0);
    leidos.push_back(std::move(t));
  }
  if (leidos.empty())
    throw Error("El archivo de origen «" + nombre_archivo +
                "» no tiene tramos horarios (grupo TRAMOS_HORARIOS), que son las filas de cada horario. Elija como "
                "origen el archivo XML de la administración del que salió el resultado.");
  std::vector<std::size_t> orden(leidos.size());
  std::iota(orden.begin(), orden.end(), std::size_t{0});
  // The sort works on indices so that leidos is not moved. stable_sort keeps document order for
  // tramos with equal start and end: (480,535) at document index 2 goes before (480,535) at index
  // 5.
  std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
    if (leidos[a].inicio != leidos[b].inicio) return leidos[a].inicio < leidos[b].inicio;
    return leidos[a].fin < leidos[b].fin;
  });
  for (std::size_t i : orden) {
    // Replaces the placeholder with the tramo's final position in tramos_.
    tramo_por_clave_[leidos[i].clave] = tramos_.size();
    tramos_.push_back(std::move(leidos[i]));
  }
}

std::optional<std::string_view> NombresOrigen::profesor(std::string_view clave_buscada) const {
  return buscar(profesores_por_clave_, clave_buscada);
}

std::optional<std::string_view> NombresOrigen::materia(std::string_view curso, std::string_view clave_buscada) const {
  std::string en_curso;
  en_curso.reserve(curso.size() + 1 + clave_buscada.size());
  en_curso.append(curso);
  en_curso += '\x1f';
  en_curso.append(clave_buscada);
  // Tries the curso-qualified key first. If no record paired this curso with this materia, the
  // lookup falls back to the first name seen for the bare key.
  if (const auto n = buscar(materias_en_curso_, en_curso)) return n;
  return buscar(materias_, clave_buscada);
}

std::optional<std::string_view> NombresOrigen::actividad(std::string_view c) const { return buscar(actividades_, c); }
std::optional<std::string_view> NombresOrigen::unidad(std::string_view c) const { return buscar(unidades_, c); }
std::optional<std::string_view> NombresOrigen::dependencia(std::string_view c) const { return buscar(dependencias_, c); }

std::optional<std::size_t> NombresOrigen::tramo(std::string_view clave_buscada) const {
  // A temporary std::string is built because the map's find takes a std::string key.
  const auto hallado = tramo_por_clave_.find(std::string(clave_buscada));
  if (hallado == tramo_por_clave_.end()) return std::nullopt;
  return hallado->second;
}

}  // namespace tts::horarios
