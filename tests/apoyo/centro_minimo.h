// SPDX-License-Identifier: EUPL-1.2
// Un centro mínimo para las pruebas que exportan e importan de verdad: el archivo de la
// administración (un curso, una unidad, una materia, una profesora y un tramo; sin
// dependencias) y una SOLUC que casa con las tablas que da su exportación.
#pragma once

#include <filesystem>

#include "tables/tabla.h"

namespace tts::prueba {

// En UTF-8; se guarda como dice su declaración (ISO-8859-1).
inline constexpr const char* kCentroMinimo = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<SERVICIO modulo="HORARIOS" tipo="E" autor="X" fecha="01/01/2024 10:00:00">
  <BLOQUE_DATOS>
    <grupo_datos seq="ANNO_ACADEMICO">
      <dato nombre_dato="C_ANNO">2023</dato>
    </grupo_datos>
    <grupo_datos seq="CURSOS_DEL_CENTRO" registros="1">
      <grupo_datos seq="CURSO_1">
        <dato nombre_dato="X_OFERTAMATRIG">212306</dato>
        <dato nombre_dato="D_OFERTAMATRIG">1 de ESO</dato>
      </grupo_datos>
    </grupo_datos>
    <grupo_datos seq="UNIDADES" registros="1">
      <grupo_datos seq="UNIDAD_1">
        <dato nombre_dato="X_UNIDAD">27301856</dato>
        <dato nombre_dato="T_NOMBRE">1ESOA</dato>
        <dato nombre_dato="X_OFERTAMATRIG">212306</dato>
      </grupo_datos>
    </grupo_datos>
    <grupo_datos seq="MATERIAS" registros="1">
      <grupo_datos seq="MATERIA_1">
        <dato nombre_dato="X_OFERTAMATRIG">212306</dato>
        <dato nombre_dato="D_MATERIAC">Lengua</dato>
        <dato nombre_dato="X_MATERIAOMG">3408911</dato>
        <dato nombre_dato="N_HORAS">4</dato>
      </grupo_datos>
    </grupo_datos>
    <grupo_datos seq="EMPLEADOS" registros="1">
      <grupo_datos seq="EMPLEADO_1">
        <dato nombre_dato="X_EMPLEADO">1269328</dato>
        <dato nombre_dato="F_TOMAPOS">01/09/1996</dato>
        <dato nombre_dato="X_PUESTO">1</dato>
        <dato nombre_dato="APELLIDO1">García</dato>
        <dato nombre_dato="APELLIDO2">López</dato>
        <dato nombre_dato="NOMBRE">Ana</dato>
      </grupo_datos>
    </grupo_datos>
    <grupo_datos seq="TRAMOS_HORARIOS" registros="1">
      <grupo_datos seq="TRAMO_1">
        <dato nombre_dato="X_TRAMO">837716</dato>
        <dato nombre_dato="T_HORCEN">1ª</dato>
        <dato nombre_dato="N_INICIO">510</dato>
        <dato nombre_dato="N_FIN">565</dato>
      </grupo_datos>
    </grupo_datos>
  </BLOQUE_DATOS>
</SERVICIO>
)";

// SOLUC con una clase del único profesor, en el día 1 y la hora 1, más una sin día.
inline void escribir_soluc(const std::filesystem::path& carpeta) {
  const DefinicionCampo campos[] = {DefinicionCampo::caracter("PROF", 4), DefinicionCampo::entero("DIA"),
                                    DefinicionCampo::entero("HORA"), DefinicionCampo::caracter("ASIG", 4),
                                    DefinicionCampo::caracter("CODGRUPO", 4), DefinicionCampo::caracter("AULA", 4)};
  Tabla::crear(carpeta / "SOLUC.DBF", campos);
  auto t = Tabla::abrir(carpeta / "SOLUC.DBF", Modo::exclusivo);
  for (int dia : {1, 0}) {
    t.anadir();
    t.poner("PROF", "GLA");
    t.poner("DIA", dia);
    t.poner("HORA", 1);
    t.poner("ASIG", "Leng");
    t.poner("CODGRUPO", "1ESO");
    t.poner("AULA", "A1");
    t.grabar();
  }
  t.cerrar();
}

}  // namespace tts::prueba
