// Los siete pasos de la exportación: del archivo de la administración a las tablas de
// intercambio. Cada paso lee su grupo de registros del documento, crea su tabla con el
// procedimiento de tabla nueva en la carpeta del contexto y añade una fila por registro
// utilizable, en orden del documento. Los datos pasan de un paso a otro sólo por las
// tablas (y, entre los dos primeros, por las listas de códigos del contexto).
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

void ExportarMaterias(ContextoExportacion& ctx);
void ExportarActividades(ContextoExportacion& ctx);
void ExportarProfesores(ContextoExportacion& ctx);
void ExportarAulas(ContextoExportacion& ctx);
void ExportarCursosYUnidades(ContextoExportacion& ctx);
void ExportarAsignaciones(ContextoExportacion& ctx);
void ExportarTramos(ContextoExportacion& ctx);

// Texto HH:MM de una cuenta de minutos: horas por división entera hacia abajo, minutos el
// resto (0 a 59); cada parte con al menos dos cifras.
std::string texto_hora(std::int32_t minutos);

// Los siete en su orden.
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
