// SPDX-License-Identifier: EUPL-1.2
// La importación: recorre PROFT profesor a profesor y, de cada uno, sus entradas de SOLUC,
// une cada entrada con ASIGT, ASIGNOMT, DIASHORAST y GRUPOST y escribe el documento de
// resultado a medida que lo construye. Del origen sólo lee lo que el resultado toma de él:
// el año académico y lo que tiene fuera de su raíz. El curso de una entrada es el de su
// asignación y, si no la tiene (una actividad con unidad, como una tutoría), el de su unidad.
// Las búsquedas se contestan con índices hechos una vez por ejecución que devuelven el
// primer registro que casa en orden de registro, la misma respuesta que un recorrido.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "comun/informe.h"
#include "tables/componentes.h"
#include "xml/sobre.h"

namespace tts {

// El año académico del documento: el dato 0 recortado del último registro de
// ANNO_ACADEMICO que tenga datos; sin registros, el primer dato propio del grupo (C_ANNO si
// los datos llevan nombre). Error si falta o no son sólo cifras decimales; archivo, si se da,
// sale en el mensaje.
std::string anno_academico(const Sobre& origen, std::string_view archivo = "");

// El grupo de los horarios que escribe la importación: sólo un resultado lo tiene.
inline constexpr std::string_view kGrupoHorarios = "HORARIOS_REGULARES";

// Los grupos que la importación lee del origen (del de los horarios, sólo si está).
inline constexpr std::string_view kGruposImportacion[] = {"ANNO_ACADEMICO", kGrupoHorarios};

// Error si el origen leído es un resultado (tiene kGrupoHorarios) y no el archivo de la
// administración: dice que no se ha escrito nada.
void rechazar_resultado(const Sobre& origen, const std::filesystem::path& archivo);

// Lee el origen en flujo: lo que la importación toma de él (Sobre::leer con sus grupos y lo
// que tiene fuera de la raíz). Error si no es XML bien formado o si es un resultado.
Sobre leer_origen(const std::filesystem::path& origen);

// "ResultadoTamso" + nombre del origen, en la carpeta del origen.
std::filesystem::path ruta_resultado(const std::filesystem::path& origen);

// El sello de tiempo "dd/MM/yyyy HH:mm:ss" de un instante, en hora local.
std::string sello_tiempo(std::chrono::system_clock::time_point instante);

struct ResultadoImportacion {
  std::filesystem::path archivo;  // el resultado escrito
  std::size_t profesores = 0;
  std::size_t entradas = 0;
};

// Con los ocho componentes ya abiertos y el origen leído (leer_origen; su prólogo pasa al
// resultado): escribe el resultado en un temporal de la carpeta del origen a medida que lo
// construye, y lo renombra sobre el nombre del resultado sólo cuando está completo. Antes
// de escribir nada comprueba el sobre (/SERVICIO/BLOQUE_DATOS), el año académico y que las
// tablas tengan los campos que se leen ("wwTableSoluc: No se encuentra el campo 'DIA'"); un
// Error en cualquier punto deja sin escribir el resultado y como estaba uno anterior. Anota en el informe lo escrito,
// los registros de SOLUC sin día o de un PROF que no es de ningún profesor, y las
// búsquedas sin resultado con las primeras entradas afectadas. No cierra los componentes.
ResultadoImportacion importar(Sobre& origen_leido, Componentes& componentes, const std::filesystem::path& origen,
                              Informe& informe, std::chrono::system_clock::time_point instante);

}  // namespace tts
