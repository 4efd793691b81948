// SPDX-License-Identifier: EUPL-1.2
// ExportarAulas: lee el grupo DEPENDENCIAS y crea AULAT, una fila por dependencia, con su
// código (el dato 0 o, si está vacío, el comienzo del nombre), único entre las aulas. No
// necesita ningún paso antes.
#include <string>
#include <vector>

#include "export/exportacion.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {

void ExportarAulas(ContextoExportacion& ctx) {
  const DefinicionCampo campos[] = {DefinicionCampo::caracter("ABREV", 4), DefinicionCampo::caracter("NOMBRE", 40),
                                    DefinicionCampo::caracter("EDIFICIO", 1), DefinicionCampo::entero("MAXALUM"),
                                    DefinicionCampo::caracter("DEPCENTRO", 10)};
  pasos::TablaDelPaso aulat(ctx, "AULAT", campos);
  ListaCodigos codigos(4, "Tabla AULAT, campo ABREV");
  Grupo grupo(ctx.documento, grupos::DEPENDENCIAS);
  Tabla& tabla = aulat.tabla();
  for (const Registro& r : grupo.utilizables()) {
    const std::string nombre = r.texto(1);
    std::string base = r.texto(0);
    if (base.empty()) base = pasos::inicio(nombre, 4);
    const std::string codigo = AsignarCodigoCorto(base, codigos, 2);
    tabla.anadir();
    tabla.poner("ABREV", codigo);
    tabla.poner("NOMBRE", nombre);
    tabla.poner("DEPCENTRO", "");
    tabla.grabar();
  }
  grupo.anotar(ctx.informe);
  aulat.cerrar();
  anotar_acortados(codigos, ctx.informe);
}

}  // namespace tts
