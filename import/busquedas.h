// SPDX-License-Identifier: EUPL-1.2
// Las búsquedas de la importación: para cada entrada de SOLUC, su asignación en ASIGT, su
// fila de actividad en ASIGNOMT, su tramo en DIASHORAST y su unidad en GRUPOST. Cada tabla se
// lee una vez y se guarda, para cada clave, el primer registro que la lleva: la misma
// respuesta que un recorrido desde la primera fila, con las claves comparadas exactas. Las
// búsquedas que no encuentran nada se cuentan para el informe, con las primeras entradas
// afectadas. Sólo para import/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "comun/informe.h"
#include "import/resultado.h"
#include "tables/componentes.h"

namespace tts::busquedas {

// Textos de las notas del informe: "3 entradas" (o "1 entrada"), y "a; b y c", o "a; b; c y
// 4 más" si hay más de los que se muestran.
std::string cuenta(std::size_t n, std::string_view singular, std::string_view plural);
std::string lista_ejemplos(const std::vector<std::string>& ejemplos, std::size_t total, std::string_view separador);

// Un campo leído como entero, con las reglas de la tabla (Tabla::entero). Sólo al usar el
// valor puede fallar la lectura: el Error de la tabla se guarda y sale entonces.
class EnteroDeCampo {
 public:
  EnteroDeCampo(const Tabla& tabla, std::string_view campo);
  const std::string& texto() const { return texto_; }
  std::int32_t valor() const;

 private:
  std::string texto_;
  std::optional<std::int32_t> valor_;
  std::string error_;
};

// Lo que la importación lee de un registro de SOLUC.
struct EntradaSoluc {
  EnteroDeCampo dia;
  EnteroDeCampo hora;
  std::string asig;
  std::string codgrupo;
  std::string aula;
};
EntradaSoluc leer_entrada(const Tabla& soluc);

// Búsquedas sin resultado de un tipo: cuántas y las primeras.
struct Faltas {
  std::size_t cuantas = 0;
  std::vector<std::string> ejemplos;
  void anotar(std::string ejemplo);
};

// Las búsquedas sin resultado de una ejecución, por tabla.
struct FaltasBusquedas {
  Faltas asignacion, actividad, tramo, unidad;
  // Entradas sin unidad (CODGRUPO vacío): actividades que no son clases. No tienen asignación
  // ni unidad que buscar, y no se avisan como faltas.
  std::size_t sin_grupo = 0;
  // Actividades con su unidad (una tutoría, por ejemplo): no tienen fila en ASIGT, y su curso
  // es el de la unidad. Tampoco son faltas.
  std::size_t actividad_con_unidad = 0;

  void avisar(Informe& informe) const;
};

// Los índices de las cuatro tablas, hechos una vez por ejecución.
class Indices {
 public:
  explicit Indices(Componentes& componentes);

  // Los valores de una entrada con día, en el orden de las búsquedas: asignación, fila de
  // actividad, tramo, aula y unidad. Todos empiezan vacíos. Una entrada sin asignación toma
  // el curso (X_OFERTAMATRIG) de su unidad, si la encuentra. Las búsquedas que no encuentran
  // nada se anotan en faltas, si se da, con el profesor abrev. Error si la hora de la entrada
  // no es un entero, o si la de su tramo no es una hora.
  ValoresEntrada buscar(const EntradaSoluc& e, std::string_view abrev, FaltasBusquedas* faltas) const;

 private:
  struct Asignacion {
    std::string clave, clavecurso;
  };
  struct Unidad {
    std::string clave, clavecurso;
  };
  // Las horas en minutos se calculan la primera vez que una entrada usa el tramo.
  struct Tramo {
    std::string dia, coddiho, horadesde, horahasta;
    mutable std::optional<std::string> horini, horfin;
  };

  std::unordered_map<std::string, Asignacion> asignaciones_;  // clave_par(CASIG, CGRUP)
  std::unordered_map<std::string, std::string> actividades_;  // COD -> CODTAREA
  std::unordered_map<std::string, Tramo> tramos_;             // DIHO
  std::unordered_map<std::string, Unidad> unidades_;          // ABREV
};

}  // namespace tts::busquedas
