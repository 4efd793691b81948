// SPDX-License-Identifier: EUPL-1.2
// ExportarMaterias y ExportarActividades: la tabla ASIGNOMT de asignaturas y actividades.
// ExportarMaterias lee el grupo MATERIAS y crea ASIGNOMT; ExportarActividades, que va justo
// después, lee ACTIVIDADES y añade sus filas a la misma tabla, con las listas de códigos del
// contexto que deja la primera.
//
// Un registro escribe fila cuando su nombre, tal como lo guarda NOMBRE (40 caracteres sin
// blancos finales), no es, sin distinguir mayúsculas, el de ninguna fila escrita antes, de
// materias o de actividades. Su código largo son los primeros 8 caracteres del nombre,
// hechos únicos entre los largos (anchura 8, prefijo 7); su código corto, los primeros 4,
// únicos entre los cortos (anchura 4, prefijo 3). Así dos nombres que empiezan igual tienen
// cada uno su fila, y el paso de asignaciones encuentra cada materia por su nombre.
#include <string>
#include <vector>

#include "export/exportacion.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {
namespace {

constexpr std::size_t kAnchoNombre = 40;
constexpr std::size_t kAnchoCodigoLargo = 8;
constexpr std::size_t kAnchoCodigoCorto = 4;

const DefinicionCampo kCamposAsignomt[] = {
    DefinicionCampo::caracter("COD", 4), DefinicionCampo::caracter("CODLARGO", 8),
    DefinicionCampo::caracter("NOMBRE", 40), DefinicionCampo::caracter("MATERIA", 8),
    DefinicionCampo::caracter("CODTAREA", 12)};

// Escribe la fila del nombre si es nuevo; codtarea sólo para las actividades.
void anadir_si_nuevo(ContextoExportacion& ctx, Tabla& tabla, const std::string& nombre, const std::string* codtarea) {
  if (!ctx.nombres_con_fila.insert(pasos::almacenado(nombre, kAnchoNombre)).second) return;
  const std::string largo = AsignarCodigoCorto(pasos::inicio(nombre, kAnchoCodigoLargo), ctx.ListaCodigosLargos, 7);
  const std::string corto = AsignarCodigoCorto(pasos::inicio(nombre, kAnchoCodigoCorto), ctx.ListaCodigosCortos, 3);
  tabla.anadir();
  tabla.poner("COD", corto);
  tabla.poner("CODLARGO", largo);
  tabla.poner("NOMBRE", nombre);
  if (codtarea) tabla.poner("CODTAREA", *codtarea);
  tabla.grabar();
}

}  // namespace

void ExportarMaterias(ContextoExportacion& ctx) {
  pasos::TablaDelPaso asignomt(ctx, "ASIGNOMT", kCamposAsignomt);
  Grupo grupo(ctx.documento, grupos::MATERIAS);
  for (const Registro& r : grupo.utilizables()) anadir_si_nuevo(ctx, asignomt.tabla(), r.texto(2), nullptr);
  grupo.anotar(ctx.informe);
  asignomt.cerrar("materias");
}

void ExportarActividades(ContextoExportacion& ctx) {
  pasos::TablaDelPaso asignomt = pasos::TablaDelPaso::para_anadir(ctx, "ASIGNOMT");
  Grupo grupo(ctx.documento, grupos::ACTIVIDADES);
  for (const Registro& r : grupo.utilizables()) {
    const std::string codtarea = r.texto(1);
    anadir_si_nuevo(ctx, asignomt.tabla(), r.texto(2), &codtarea);
  }
  grupo.anotar(ctx.informe);
  asignomt.cerrar("actividades");
  anotar_acortados(ctx.ListaCodigosCortos, ctx.informe);
  anotar_acortados(ctx.ListaCodigosLargos, ctx.informe);
}

}  // namespace tts
