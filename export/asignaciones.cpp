// SPDX-License-Identifier: EUPL-1.2
// ExportarAsignaciones: lee otra vez el grupo MATERIAS y crea ASIGT, una fila por materia
// ofrecida en un curso y unidad de ese curso. Necesita antes ExportarMaterias y
// ExportarActividades (ASIGNOMT) y ExportarCursosYUnidades (GRUPOST), que lee por sus
// componentes persistentes; responde a las dos búsquedas con índices hechos una vez, que
// dan la primera fila que casa en orden de grabación, como lo haría un recorrido desde la
// primera fila.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "export/exportacion.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {
namespace {

struct Unidad {
  std::string abrev, nivel, curso, grupo;
};

// Cierra los dos componentes que abre el paso en cualquier salida; en la normal el paso los
// cierra antes él mismo, para que un error al cerrar llegue al usuario.
class CierreDelPaso {
 public:
  explicit CierreDelPaso(Componentes& c) : c_(c) {}
  ~CierreDelPaso() {
    try {
      c_.wwTableGrupos.cerrar();
    } catch (...) {
    }
    try {
      c_.wwTableNomAsg.cerrar();
    } catch (...) {
    }
  }
  CierreDelPaso(const CierreDelPaso&) = delete;
  CierreDelPaso& operator=(const CierreDelPaso&) = delete;

 private:
  Componentes& c_;
};

const DefinicionCampo kCamposAsigt[] = {
    DefinicionCampo::caracter("CASIG", 4),  DefinicionCampo::caracter("CPROF", 4),
    DefinicionCampo::caracter("CGRUP", 4),  DefinicionCampo::caracter("CAULA", 4),
    DefinicionCampo::caracter("TURNO", 1),  DefinicionCampo::caracter("NIVEL", 5),
    DefinicionCampo::caracter("CURSO", 3),  DefinicionCampo::caracter("GRUPO", 2),
    DefinicionCampo::flotante("HORAS"),     DefinicionCampo::caracter("SESIONES", 20),
    DefinicionCampo::caracter("CLAVE", 10), DefinicionCampo::caracter("CLAVECURSO", 10),
    DefinicionCampo::caracter("TAREA", 10)};

// Unidades de cada curso, en orden de GRUPOST; la clave de curso se compara exacta.
std::unordered_map<std::string, std::vector<Unidad>> unidades_por_curso(Tabla& grupost) {
  std::unordered_map<std::string, std::vector<Unidad>> unidades_de;
  for (grupost.primero(); !grupost.fin(); grupost.siguiente())
    unidades_de[grupost.texto("CLAVECURSO")].push_back(
        {grupost.texto("ABREV"), grupost.texto("NIVEL"), grupost.texto("CURSO"), grupost.texto("GRUPO")});
  return unidades_de;
}

// Código de cada nombre guardado, sin distinguir mayúsculas: el de la primera fila.
using CodigoDeNombre = std::unordered_map<std::string, std::string, DispersionSinMayusculas, IgualSinMayusculas>;
CodigoDeNombre codigos_por_nombre(Tabla& asignomt) {
  CodigoDeNombre codigo_de;
  for (asignomt.primero(); !asignomt.fin(); asignomt.siguiente())
    codigo_de.try_emplace(asignomt.texto("NOMBRE"), asignomt.texto("COD"));
  return codigo_de;
}

void anadir_fila(Tabla& asigt, const std::string& casig, const Unidad& u, const std::string& clave,
                 const std::string& clave_curso) {
  asigt.anadir();
  asigt.poner("CASIG", casig);
  asigt.poner("CGRUP", u.abrev);
  asigt.poner("CAULA", "");
  asigt.poner("TURNO", "");
  asigt.poner("NIVEL", u.nivel);
  asigt.poner("CURSO", u.curso);
  asigt.poner("GRUPO", u.grupo);
  asigt.poner_flotante("HORAS", 4.0);
  asigt.poner("SESIONES", "1111");
  asigt.poner("CLAVE", clave);
  asigt.poner("CLAVECURSO", clave_curso);
  asigt.grabar();
}

// Lo que el informe dice de las materias que no dan asignaciones.
struct SinAsignaciones {
  pasos::ListaBreve sin_fila;             // su nombre no está en ASIGNOMT
  pasos::ListaBreve cursos_sin_unidades;  // su curso no tiene unidades en GRUPOST
  std::set<std::string> cursos_vistos;

  void anotar(Informe& informe) const {
    if (!sin_fila.vacia())
      informe.avisa(fmt::format("ASIGT: {} {} sin fila en ASIGNOMT, sin asignaciones: {}", sin_fila.cuantos(),
                                sin_fila.cuantos() == 1 ? "materia" : "materias", sin_fila.texto()));
    if (!cursos_sin_unidades.vacia())
      informe.informa(fmt::format("ASIGT: {} {} sin unidades en GRUPOST, sus materias no dan asignaciones: {}",
                                  cursos_sin_unidades.cuantos(),
                                  cursos_sin_unidades.cuantos() == 1 ? "curso" : "cursos",
                                  cursos_sin_unidades.texto()));
  }
};

// Una fila por materia y unidad de su curso.
void escribir_asignaciones(const Grupo& materias, const CodigoDeNombre& codigo_de,
                           const std::unordered_map<std::string, std::vector<Unidad>>& unidades_de, Tabla& asigt,
                           SinAsignaciones& sin) {
  for (const Registro& r : materias.utilizables()) {
    const std::string clave_curso = r.texto(0);
    const std::string nombre = r.texto(2);
    const auto cod = codigo_de.find(pasos::almacenado(nombre, 40));
    if (cod == codigo_de.end() || cod->second.empty()) {
      sin.sin_fila.anadir(nombre);
      continue;
    }
    const auto unidades = unidades_de.find(clave_curso);
    if (unidades == unidades_de.end()) {
      if (sin.cursos_vistos.insert(clave_curso).second) sin.cursos_sin_unidades.anadir(clave_curso);
      continue;
    }
    const std::string clave = r.texto(1);
    for (const Unidad& u : unidades->second) anadir_fila(asigt, cod->second, u, clave, clave_curso);
  }
}

}  // namespace

void ExportarAsignaciones(ContextoExportacion& ctx) {
  pasos::TablaDelPaso asigt(ctx, "ASIGT", kCamposAsigt);
  CierreDelPaso cierre(ctx.componentes);
  ctx.componentes.wwTableGrupos.abrir(ctx.carpeta);
  ctx.componentes.wwTableNomAsg.abrir(ctx.carpeta);
  const auto unidades_de = unidades_por_curso(ctx.componentes.wwTableGrupos.tabla());
  const CodigoDeNombre codigo_de = codigos_por_nombre(ctx.componentes.wwTableNomAsg.tabla());

  // Las notas de lectura de MATERIAS ya las dio el paso de materias.
  SinAsignaciones sin;
  escribir_asignaciones(Grupo(ctx.documento, grupos::MATERIAS), codigo_de, unidades_de, asigt.tabla(), sin);
  ctx.componentes.wwTableGrupos.cerrar();
  ctx.componentes.wwTableNomAsg.cerrar();
  asigt.cerrar();
  sin.anotar(ctx.informe);
}

}  // namespace tts
