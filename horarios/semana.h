// SPDX-License-Identifier: EUPL-1.2
// Las entradas de un resultado, juntas con los nombres del origen: lo que hace falta para
// dibujar la semana de cada profesor, cada unidad y cada dependencia, y la lista de lo que
// conviene revisar antes de enviar el resultado.
//
// Cada entrada se guarda en pocos bytes (índices a profesores, materias, actividades,
// unidades y dependencias, el tramo y el día): la memoria crece con las entradas sólo en lo
// que las rejillas necesitan. Cada clave distinta se guarda una vez, con su nombre del
// origen o, si el origen no la conoce, con la clave como nombre. Las entradas que no caben
// en la rejilla (día o tramo que el origen no tiene) guardan además sus textos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "horarios/claves.h"
#include "horarios/lectura.h"
#include "horarios/origen.h"

namespace tts::horarios {

inline constexpr std::uint32_t kNinguno = UINT32_MAX;

// La actividad que la importación escribe en las entradas de clase (docencia).
inline constexpr std::string_view kActividadDocencia = "1";

// Los días de la semana, 1 (lunes) a 7 (domingo).
inline constexpr int kDiasSemana = 7;

enum class Clase : std::uint8_t { profesor, materia, actividad, unidad, dependencia, tramo };

// Un profesor, materia, actividad, unidad o dependencia que aparece en el resultado.
struct Elemento {
  std::string clave;   // la del resultado (UTF-8)
  std::string nombre;  // el del origen o, si no lo conoce, la clave (UTF-8)
  bool conocido = false;
};

struct Entrada {
  std::uint32_t profesor = kNinguno;
  std::uint32_t materia = kNinguno;      // kNinguno: sin materia
  std::uint32_t actividad = kNinguno;    // kNinguno: sin actividad
  std::uint32_t unidad = kNinguno;       // kNinguno: sin unidad
  std::uint32_t dependencia = kNinguno;  // kNinguno: sin dependencia

  // El tramo (índice en NombresOrigen::tramos(); kNinguno: fuera) y el día (1 a 7; 0: fuera),
  // juntos en cuatro bytes: el día en los tres bits bajos.
  std::uint32_t tramo() const { return (tramo_dia_ >> 3) == kSinTramo ? kNinguno : tramo_dia_ >> 3; }
  std::uint8_t dia() const { return static_cast<std::uint8_t>(tramo_dia_ & 7u); }
  // El tramo; uno de kMaxTramos o más (un origen así no cabría en memoria) no se guarda.
  void poner_tramo(std::uint32_t tramo) {
    tramo_dia_ = ((tramo < kMaxTramos ? tramo : kSinTramo) << 3) | dia();
  }
  void poner_dia(std::uint8_t dia) { tramo_dia_ = (tramo_dia_ & ~7u) | (dia & 7u); }
  bool en_rejilla() const { return dia() != 0 && tramo() != kNinguno; }

  static constexpr std::uint32_t kMaxTramos = (1u << 29) - 1;

 private:
  static constexpr std::uint32_t kSinTramo = kMaxTramos;
  std::uint32_t tramo_dia_ = kSinTramo << 3;
};

// Una entrada que pide explicación por su día o su tramo: los textos tal como vienen.
struct EntradaRara {
  enum class Motivo : std::uint8_t {
    dia,              // el día no es de 1 a 7
    sin_tramo,        // no tiene X_TRAMO
    tramo_desconocido,  // su X_TRAMO no es de ningún tramo del origen
    horas_distintas,  // su tramo es del origen pero sus horas no son las del tramo
  };
  std::uint32_t entrada = 0;
  Motivo motivo = Motivo::dia;
  std::string dia;     // N_DIASEMANA
  std::string tramo;   // X_TRAMO
  std::string horini;  // N_HORINI
  std::string horfin;  // N_HORFIN
};

// Una clave del resultado que el origen no conoce (o que falta donde hace falta: la
// materia de una entrada de docencia, la actividad de una entrada sin materia).
struct ClaveDesconocida {
  Clase clase = Clase::materia;
  std::string clave;                      // vacía: falta
  std::uint32_t elemento = kNinguno;      // índice en su lista (unidad o dependencia: tiene horario)
  std::size_t entradas = 0;
  std::vector<std::uint32_t> profesores;  // en cuyos horarios aparece, sin repetir, en orden de lectura
};

// Un profesor en dos o más dependencias a la vez. Las dependencias de todos los choques
// están seguidas en una sola lista (Semana::dependencias).
struct Choque {
  std::uint32_t profesor = 0;
  std::uint8_t dia = 0;
  std::uint32_t tramo = 0;
  std::uint32_t desde = 0;    // la primera de sus dependencias en la lista
  std::uint32_t cuantas = 0;  // distintas, en orden de nombre
};

// Un profesor del origen sin ninguna entrada en el resultado.
struct SinEntradas {
  std::string nombre;
  std::uint32_t profesor = kNinguno;  // índice en profesores() si el resultado lo tiene (sin entradas)
};

class Semana : public ReceptorResultado {
 public:
  explicit Semana(const NombresOrigen& origen);

  void empieza_profesor() override;
  void entrada(const EntradaLeida& entrada) override;
  void acaba_profesor(std::string_view x_empleado) override;

  // Tras la lectura: busca los choques, las claves desconocidas y los profesores sin
  // entradas.
  void revisar();

  const NombresOrigen& origen() const { return origen_; }
  // En trozos: crecer no copia lo leído ni necesita el doble de memoria.
  const std::deque<Entrada>& entradas() const { return entradas_; }
  const std::vector<Elemento>& elementos(Clase clase) const;
  const std::vector<EntradaRara>& raras() const { return raras_; }
  const std::vector<ClaveDesconocida>& desconocidas() const { return desconocidas_; }
  const std::vector<Choque>& choques() const { return choques_; }
  std::span<const std::uint32_t> dependencias(const Choque& choque) const {
    return std::span<const std::uint32_t>(dependencias_de_choques_).subspan(choque.desde, choque.cuantas);
  }
  const std::vector<SinEntradas>& sin_entradas() const { return sin_entradas_; }
  // Celdas (profesor, día, tramo) con varias entradas en una sola dependencia: clases
  // compartidas, que no son choques.
  std::size_t compartidas() const { return compartidas_; }
  // El día más alto de las entradas de la rejilla, al menos 5 (viernes).
  int ultimo_dia() const { return ultimo_dia_; }

  // Los índices de los elementos de una clase en orden de nombre (sin distinguir mayúsculas
  // ni acentos; a igualdad, por la clave).
  std::vector<std::uint32_t> en_orden(Clase clase) const;

 private:
  using Busqueda = std::optional<std::string_view> (NombresOrigen::*)(std::string_view) const;

  // El índice del elemento de esa clave, que se crea la primera vez con el nombre que le da
  // el origen (buscar).
  std::uint32_t elemento(Clase clase, std::string_view clave, Busqueda buscar);
  std::uint32_t materia(std::string_view curso, std::string_view clave);
  std::uint32_t tramo(std::string_view clave);
  // Las tres partes de revisar(): las claves que el origen no conoce, los choques (y las
  // clases compartidas) y los profesores del origen sin entradas.
  void revisar_desconocidas();
  void revisar_choques();
  void revisar_sin_entradas();

  // La última clave buscada de una clase y lo que dio: las entradas seguidas de un profesor
  // suelen repetir unidad, materia, actividad y dependencia.
  struct Ultima {
    std::string clave;
    std::uint32_t indice = kNinguno;
  };

  const NombresOrigen& origen_;
  std::vector<Elemento> listas_[5];  // profesor, materia, actividad, unidad, dependencia
  Ultima ultimas_[5];                // por clase; la de materia, por curso y clave
  Ultima ultimo_tramo_;
  std::string en_curso_;             // curso + '\x1f' + clave de la materia que se busca
  // Por clave del resultado (UTF-8); las materias, por clave y nombre.
  TablaClaves indices_[5];
  TablaClaves materia_en_curso_;  // curso + '\x1f' + clave -> materia
  TablaClaves tramos_;            // clave del resultado -> índice en los tramos del origen, o kNinguno
  std::deque<Entrada> entradas_;
  std::vector<EntradaRara> raras_;
  std::size_t primera_del_profesor_ = 0;
  std::vector<ClaveDesconocida> desconocidas_;
  std::vector<Choque> choques_;
  std::vector<std::uint32_t> dependencias_de_choques_;
  std::vector<SinEntradas> sin_entradas_;
  std::size_t compartidas_ = 0;
  int ultimo_dia_ = 5;
};

// La clave con que se ordenan los nombres: en minúsculas y sin acentos (la ñ, tras la n).
std::string clave_de_orden(std::string_view utf8);

// "08:25" de 505 minutos; los negativos, con su signo.
std::string hora(std::int32_t minutos);

}  // namespace tts::horarios
