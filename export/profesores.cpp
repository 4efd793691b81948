// SPDX-License-Identifier: EUPL-1.2
// ExportarProfesores: lee el grupo EMPLEADOS y crea PROFT, una fila por empleado, con un
// código hecho de las iniciales de las tres partes del nombre, único entre los profesores.
// No necesita ningún paso antes.
#include <string>
#include <vector>

#include "export/exportacion.h"
#include "export/pasos.h"
#include "xml/sobre.h"

namespace tts {

void ExportarProfesores(ContextoExportacion& ctx) {
  const DefinicionCampo campos[] = {
      DefinicionCampo::caracter("ABREV", 4),       DefinicionCampo::caracter("NOMBRE", 40),
      DefinicionCampo::caracter("DEPART", 40),     DefinicionCampo::entero("DNI"),
      DefinicionCampo::caracter("X_EMPLEADO", 10), DefinicionCampo::caracter("F_TOMAPOS", 10)};
  pasos::TablaDelPaso proft(ctx, "PROFT", campos);
  ListaCodigos codigos(4, "Tabla PROFT, campo ABREV");
  Grupo grupo(ctx.documento, grupos::EMPLEADOS);
  Tabla& tabla = proft.tabla();
  for (const Registro& r : grupo.utilizables()) {
    // Las iniciales salen del texto sin recortar: un blanco inicial también cuenta.
    const std::string iniciales = r.primer_caracter(3) + r.primer_caracter(4) + r.primer_caracter(5);
    const std::string codigo = AsignarCodigoCorto(iniciales, codigos, 3);
    tabla.anadir();
    tabla.poner("ABREV", codigo);
    tabla.poner("NOMBRE", r.texto(3) + " " + r.texto(4) + ", " + r.texto(5));
    tabla.poner("X_EMPLEADO", r.texto(0));
    tabla.poner("F_TOMAPOS", r.texto(1));
    tabla.grabar();
  }
  grupo.anotar(ctx.informe);
  proft.cerrar();
  anotar_acortados(codigos, ctx.informe);
}

}  // namespace tts
