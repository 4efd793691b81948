// SPDX-License-Identifier: EUPL-1.2
// El nivel educativo de un curso (NIVEL de CURSOST y de GRUPOST): por su clave numérica,
// con la tabla de intervalos de claves, y por su nombre donde la tabla no lo sabe.
//
// La tabla reparte las claves de la administración antigua, que llegan hasta 111958. Las de
// hoy empiezan hacia 200000 y no caen en ninguna fila; para ellas manda el nombre del curso
// ("1º de C.F.G.M. (Sistemas)" es CFGM). Cuatro filas sólo se conocen por su clave más baja
// y su clave más alta es una elección nuestra: en ellas también manda el nombre, y la fila
// sólo cuando el nombre no dice ningún nivel. Sin fila ni nombre que lo diga, "NIV".
#pragma once

#include <cstdint>
#include <string_view>

namespace tts {

// De dónde sale el nivel de un curso.
enum class OrigenNivel {
  tabla,            // una fila de la tabla de claves
  nombre,           // el nombre del curso
  fila_sin_nombre,  // una fila de clave más alta elegida, sin nivel en el nombre
  ninguno,          // ni la tabla ni el nombre: "NIV"
};

struct NivelDeCurso {
  std::string_view nivel;
  OrigenNivel origen;
};

inline constexpr std::string_view kSinNivel = "NIV";

// El nivel de un curso por su clave y su nombre (dato 1 del registro, recortado, en
// Windows-1252). Sin nombre, el de la tabla o "NIV".
NivelDeCurso nivel_del_curso(std::int32_t clave, std::string_view nombre_cp1252);

}  // namespace tts
