// SPDX-License-Identifier: EUPL-1.2
// Los siete pasos de la exportación: del archivo de la administración a las tablas de
// intercambio. Cada paso lee su grupo de registros del documento, crea su tabla con el
// procedimiento de tabla nueva en la carpeta del contexto, abierta, le añade una fila por
// registro utilizable, en orden del documento, y la cierra. Los datos pasan de un paso a
// otro sólo por las tablas (y, entre los dos primeros, por las listas de códigos del
// contexto).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "comun/informe.h"
#include "comun/texto.h"
#include "export/codigos.h"
#include "tables/componentes.h"
#include "xml/sobre.h"

namespace tts {

struct ContextoExportacion {
  ContextoExportacion(const Sobre& d, std::filesystem::path c, Informe& i, Componentes& comp)
      : documento(d), carpeta(std::move(c)), informe(i), componentes(comp) {}

  const Sobre& documento;         // el archivo leído: los grupos de kGruposExportacion
  std::filesystem::path carpeta;  // donde se crean las tablas (la de preparación)
  Informe& informe;
  Componentes& componentes;       // wwTableGrupos y wwTableNomAsg, que el paso 6 abre en `carpeta`

  // Las listas que comparten asignaturas y actividades; cada exportación las crea vacías.
  ListaCodigos ListaCodigosCortos{4, "Tabla ASIGNOMT, campo COD"};
  ListaCodigos ListaCodigosLargos{8, "Tabla ASIGNOMT, campo CODLARGO"};
  // Nombres ya con fila en ASIGNOMT (como se guardan: 40 caracteres sin blancos finales).
  std::unordered_set<std::string, DispersionSinMayusculas, IgualSinMayusculas> nombres_con_fila;
};

// Los siete pasos, en el orden en que los llama exportar_todo. Cada uno lee del documento
// sólo su grupo y crea sus tablas en ctx.carpeta, que quedan cerradas y completas al acabar;
// un Error deja a medias la tabla que escribía. Lo que necesita cada uno de los anteriores:

// Lee MATERIAS; crea ASIGNOMT (COD, CODLARGO, NOMBRE) y llena las listas de códigos del
// contexto. No necesita nada antes.
void ExportarMaterias(ContextoExportacion& ctx);
// Lee ACTIVIDADES; añade a ASIGNOMT sus filas (con CODTAREA). Necesita ExportarMaterias
// justo antes, con el mismo contexto: su ASIGNOMT y sus listas de códigos.
void ExportarActividades(ContextoExportacion& ctx);
// Lee EMPLEADOS; crea PROFT. No necesita nada antes.
void ExportarProfesores(ContextoExportacion& ctx);
// Lee DEPENDENCIAS; crea AULAT. No necesita nada antes.
void ExportarAulas(ContextoExportacion& ctx);
// Lee CURSOS_DEL_CENTRO y UNIDADES; crea CURSOST y GRUPOST. No necesita nada antes.
void ExportarCursosYUnidades(ContextoExportacion& ctx);
// Lee MATERIAS, y ASIGNOMT y GRUPOST por los componentes wwTableNomAsg y wwTableGrupos, que
// abre en ctx.carpeta y cierra al acabar; crea ASIGT. Necesita antes ExportarMaterias,
// ExportarActividades y ExportarCursosYUnidades.
void ExportarAsignaciones(ContextoExportacion& ctx);
// Lee TRAMOS_HORARIOS; crea DIASHORAST2 (con su índice ORDEN) y DIASHORAST. No necesita
// nada antes.
void ExportarTramos(ContextoExportacion& ctx);

// Texto HH:MM de una cuenta de minutos: horas por división entera hacia abajo, minutos el
// resto (0 a 59); cada parte con al menos dos cifras.
std::string texto_hora(std::int32_t minutos);

// Los siete en su orden. Un fallo de archivo en la carpeta de preparación se dice con la
// carpeta de trabajo (relanzar_en_la_carpeta_de_trabajo).
void exportar_todo(ContextoExportacion& ctx);

// Los grupos que leen los siete pasos: lo único que se guarda del archivo.
inline constexpr std::string_view kGruposExportacion[] = {"MATERIAS",          "ACTIVIDADES", "EMPLEADOS",
                                                           "DEPENDENCIAS",      "CURSOS_DEL_CENTRO", "UNIDADES",
                                                           "TRAMOS_HORARIOS"};

// Antes de tocar ninguna tabla: que el archivo tenga algo que exportar. Error que nombra el
// archivo si ninguno de los siete grupos que leen los pasos tiene un registro utilizable
// (otro XML, el resultado de una importación...). Si alguno lo tiene, un aviso por cada
// grupo que falta o no tiene ninguno, con la tabla que queda vacía por ello.
void revisar_origen(const Sobre& sobre, const std::filesystem::path& archivo, Informe& informe);

// Las tablas que escribe la exportación (sin SOLUC), en el orden en que se sustituyen.
inline constexpr const char* kTablasExportacion[] = {"ASIGNOMT", "PROFT",  "AULAT",      "CURSOST",
                                                      "GRUPOST",  "ASIGT", "DIASHORAST", "DIASHORAST2"};

}  // namespace tts
