// SPDX-License-Identifier: EUPL-1.2
#include "export/exportacion.h"

#include <array>

#include <fmt/format.h>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tables/carpeta.h"
#include "xml/sobre.h"

namespace tts {

// The order is needed: ExportarActividades appends to the ASIGNOMT that ExportarMaterias creates
// and reuses the context's code lists, and ExportarAsignaciones reads ASIGNOMT and GRUPOST. Only
// ErrorArchivo is caught and passed to relanzar_en_la_carpeta_de_trabajo; any other exception
// leaves exportar_todo unchanged.
void exportar_todo(ContextoExportacion& ctx) {
  try {
    ExportarMaterias(ctx);
    ExportarActividades(ctx);
    ExportarProfesores(ctx);
    ExportarAulas(ctx);
    ExportarCursosYUnidades(ctx);
    ExportarAsignaciones(ctx);
    ExportarTramos(ctx);
  } catch (const ErrorArchivo& e) {
    // Las tablas se escriben en la preparación, que el usuario no conoce.
    relanzar_en_la_carpeta_de_trabajo(e);
  }
}

namespace {

// Cada grupo que leen los pasos y lo que pasa en las tablas cuando no trae ningún registro.
struct GrupoExportado {
  const DefinicionGrupo* grupo;
  const char* consecuencia;
};
// The seven groups the steps read, in the order exportar_todo calls them, each with the text that
// tells which table stays empty.
const std::array<GrupoExportado, 7> kGruposExportados{{
    {&grupos::MATERIAS, "la tabla ASIGT queda vacía y ASIGNOMT sin asignaturas"},
    {&grupos::ACTIVIDADES, "la tabla ASIGNOMT queda sin actividades"},
    {&grupos::EMPLEADOS, "la tabla PROFT queda vacía"},
    {&grupos::DEPENDENCIAS, "la tabla AULAT queda vacía"},
    {&grupos::CURSOS_DEL_CENTRO, "la tabla CURSOST queda vacía"},
    {&grupos::UNIDADES, "las tablas GRUPOST y ASIGT quedan vacías"},
    {&grupos::TRAMOS_HORARIOS, "las tablas DIASHORAST y DIASHORAST2 quedan vacías"},
}};

// El resultado de una importación se llama así y está junto al archivo de la administración.
constexpr std::string_view kPrefijoResultado = "ResultadoTamso";

}  // namespace

void revisar_origen(const Sobre& sobre, const std::filesystem::path& archivo, Informe& informe) {
  // Warnings go to a local report first, so the caller's report gets none of them when the
  // function throws.
  Informe avisos;
  bool alguno = false;
  std::string nombres;
  for (const auto& g : kGruposExportados) {
    const std::string_view seq = g.grupo->seq;
    nombres += (nombres.empty() ? "" : ", ") + std::string(seq);
    // A group with any usable record sets alguno; otherwise hay_grupo tells a missing group from
    // one that is present but has no usable record.
    if (!Grupo(sobre, *g.grupo).utilizables().empty()) {
      alguno = true;
    } else if (!sobre.hay_grupo(seq)) {
      avisos.avisa(fmt::format("El archivo no tiene el grupo {}: {}.", seq, g.consecuencia));
    } else {
      avisos.avisa(fmt::format("El grupo {} del archivo no tiene ningún registro con datos: {}.", seq, g.consecuencia));
    }
  }
  if (!alguno) {
    const std::string nombre = texto_ruta(archivo.filename());
    // A name counts as an import result when it starts with kPrefijoResultado, ignoring case:
    // "resultadotamso_2.xml" matches. The size test skips names shorter than the prefix.
    const bool resultado = nombre.size() >= kPrefijoResultado.size() &&
                           iguales_sin_mayusculas(utf8_a_cp1252(nombre.substr(0, kPrefijoResultado.size())),
                                                  kPrefijoResultado);
    throw Error(fmt::format(
        "El archivo «{}» no tiene datos que exportar: ninguno de los grupos {} tiene registros. {}Elija el archivo XML "
        "que exportó la administración. Las tablas de la carpeta de trabajo quedan como estaban.",
        texto_ruta(archivo), nombres,
        resultado ? "Parece el resultado de una importación, no el archivo de la administración. "
                  : "Puede que no sea el archivo que exportó la administración. "));
  }
  // Reached only when some group had data, so warnings and the Error never both appear.
  for (const auto& nota : avisos.notas()) informe.avisa(nota.texto);
}

}  // namespace tts
