// SPDX-License-Identifier: EUPL-1.2
// ExportarCursosYUnidades: lee los grupos CURSOS_DEL_CENTRO y UNIDADES y crea CURSOST, un
// curso por fila con su nivel educativo (por su clave o por su nombre, export/niveles.h), y
// GRUPOST, una unidad por fila con su código y el nivel y el número de curso de su curso. No
// necesita ningún paso antes; ExportarAsignaciones lee después GRUPOST.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "comun/texto.h"
#include "export/exportacion.h"
#include "export/niveles.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {
namespace {

struct NivelYCurso {
  std::string nivel;
  std::string curso;
};

// Los cursos cuyo nivel no sale de la tabla de claves, para el informe: los que lo toman de
// su nombre, por nivel (en el orden en que aparece cada nivel), y los que quedan en "NIV".
// Se nombran todos, por su clave y su nombre.
class NivelesSinTabla {
 public:
  void anotar(const NivelDeCurso& n, std::string_view clave, std::string_view nombre) {
    std::string curso =
        cp1252_a_utf8(clave) + (nombre.empty() ? std::string(" (sin nombre)") : " '" + cp1252_a_utf8(nombre) + "'");
    if (n.origen == OrigenNivel::ninguno) {
      sin_nivel_.push_back(std::move(curso));
    } else if (n.origen == OrigenNivel::nombre) {
      auto it = por_nombre_.begin();
      while (it != por_nombre_.end() && it->first != n.nivel) ++it;
      if (it == por_nombre_.end()) it = por_nombre_.insert(it, {n.nivel, {}});
      it->second.push_back(std::move(curso));
    }
  }

  void volcar(Informe& informe) const {
    for (const auto& [nivel, cursos] : por_nombre_)
      informe.informa(fmt::format("CURSOST: nivel {} por el nombre del curso en {}: {}", nivel,
                                  cuenta(cursos.size()), lista(cursos)));
    if (!sin_nivel_.empty())
      informe.avisa(fmt::format("CURSOST: {} con nivel \"NIV\", sin nivel conocido ni por su clave ni por su "
                                "nombre: {}",
                                cuenta(sin_nivel_.size()), lista(sin_nivel_)));
  }

 private:
  static std::string cuenta(std::size_t n) { return fmt::format("{} {}", n, n == 1 ? "curso" : "cursos"); }
  // "a, b y c".
  static std::string lista(const std::vector<std::string>& cursos) {
    std::string salida;
    for (std::size_t i = 0; i < cursos.size(); ++i) {
      if (i > 0) salida += i + 1 == cursos.size() ? " y " : ", ";
      salida += cursos[i];
    }
    return salida;
  }

  std::vector<std::pair<std::string_view, std::vector<std::string>>> por_nombre_;
  std::vector<std::string> sin_nivel_;
};

const DefinicionCampo kCamposCursost[] = {
    DefinicionCampo::caracter("ABREV", 3), DefinicionCampo::caracter("TURNO", 1), DefinicionCampo::caracter("NIVEL", 5),
    DefinicionCampo::caracter("CURSO", 3), DefinicionCampo::caracter("CLAVE", 10)};
const DefinicionCampo kCamposGrupost[] = {
    DefinicionCampo::caracter("ABREV", 4),      DefinicionCampo::caracter("TURNO", 1),
    DefinicionCampo::caracter("NIVEL", 5),      DefinicionCampo::caracter("CURSO", 3),
    DefinicionCampo::caracter("GRUPO", 2),      DefinicionCampo::caracter("CLAVE", 10),
    DefinicionCampo::caracter("CLAVECURSO", 10)};

// El nivel y el número de curso de cada clave de curso, tal como la devuelve CLAVE: los del
// primer curso de esa clave, la misma respuesta que recorrer CURSOST desde su primera fila.
using PorClave = std::unordered_map<std::string, NivelYCurso>;

// Una fila de CURSOST por curso, con su nivel por la clave o por el nombre.
PorClave escribir_cursos(ContextoExportacion& ctx, const Grupo& cursos, Tabla& cursost, NivelesSinTabla& sin_tabla) {
  PorClave por_clave;
  for (const Registro& r : cursos.utilizables()) {
    const std::string clave = r.texto(0);
    const std::int32_t k =
        pasos::entero_del_registro(clave, "CURSOS_DEL_CENTRO", r.indice(), "la clave del curso", ctx.informe);
    const std::string nombre = r.texto(1);
    const NivelDeCurso n = nivel_del_curso(k, nombre);
    const std::string curso(pasos::inicio(nombre, 1));
    sin_tabla.anotar(n, clave, nombre);
    cursost.anadir();
    cursost.poner("CLAVE", clave);
    cursost.poner("NIVEL", n.nivel);
    cursost.poner("CURSO", curso);
    cursost.grabar();
    por_clave.try_emplace(pasos::almacenado(clave, 10),
                          NivelYCurso{pasos::almacenado(n.nivel, 5), pasos::almacenado(curso, 3)});
  }
  return por_clave;
}

// Una fila de GRUPOST por unidad, con el nivel y el curso de su curso (en blanco, y en la
// lista sin_curso, si su curso no está), la última letra de su nombre y su código.
void escribir_unidades(const Grupo& unidades, const PorClave& por_clave, Tabla& grupost, pasos::ListaBreve& sin_curso,
                       ListaCodigos& codigos) {
  for (const Registro& r : unidades.utilizables()) {
    const std::string nombre = r.texto(1);
    const std::string clave_curso = r.texto(2);
    NivelYCurso encontrado;
    if (auto it = por_clave.find(clave_curso); it != por_clave.end())
      encontrado = it->second;
    else
      sin_curso.anadir(nombre + " (curso " + clave_curso + ")");
    const std::string grupo = nombre.empty() ? std::string() : nombre.substr(nombre.size() - 1);
    const std::string codigo = AsignarCodigoCorto(recortar(pasos::inicio(nombre, 4)), codigos, 3);
    grupost.anadir();
    grupost.poner("ABREV", codigo);
    grupost.poner("TURNO", "");
    grupost.poner("NIVEL", encontrado.nivel);
    grupost.poner("CURSO", encontrado.curso);
    grupost.poner("GRUPO", grupo);
    grupost.poner("CLAVE", r.texto(0));
    grupost.poner("CLAVECURSO", clave_curso);
    grupost.grabar();
  }
}

}  // namespace

void ExportarCursosYUnidades(ContextoExportacion& ctx) {
  pasos::TablaDelPaso cursost(ctx, "CURSOST", kCamposCursost);
  pasos::TablaDelPaso grupost(ctx, "GRUPOST", kCamposGrupost);
  NivelesSinTabla sin_tabla;
  Grupo cursos(ctx.documento, grupos::CURSOS_DEL_CENTRO);
  const PorClave por_clave = escribir_cursos(ctx, cursos, cursost.tabla(), sin_tabla);
  cursos.anotar(ctx.informe);

  pasos::ListaBreve sin_curso;
  ListaCodigos codigos(4, "Tabla GRUPOST, campo ABREV");
  Grupo unidades(ctx.documento, grupos::UNIDADES);
  escribir_unidades(unidades, por_clave, grupost.tabla(), sin_curso, codigos);
  unidades.anotar(ctx.informe);

  cursost.cerrar();
  sin_tabla.volcar(ctx.informe);
  grupost.cerrar();
  if (!sin_curso.vacia())
    ctx.informe.avisa(fmt::format("GRUPOST: {} {} sin su curso en CURSOST, con NIVEL y CURSO en blanco: {}",
                                  sin_curso.cuantos(), sin_curso.cuantos() == 1 ? "unidad" : "unidades",
                                  sin_curso.texto()));
  anotar_acortados(codigos, ctx.informe);
}

}  // namespace tts
