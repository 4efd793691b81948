// SPDX-License-Identifier: EUPL-1.2
// La composición de la página de horarios (horarios/pagina.h), repartida por oficios: lo
// común, la cabeza y los textos de las entradas (pagina.cpp); lo que conviene revisar y el
// índice (revision.cpp); las rejillas de la semana y sus trozos escritos una vez
// (rejillas.cpp). Sólo para horarios/.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "horarios/escritor_html.h"
#include "horarios/pagina.h"
#include "horarios/semana.h"

namespace tts::horarios::composicion {

inline constexpr std::array<const char*, kDiasSemana + 1> kDias = {"",        "Lunes",   "Martes", "Miércoles",
                                                             "Jueves", "Viernes", "Sábado", "Domingo"};
inline constexpr std::array<const char*, kDiasSemana + 1> kDiasMinuscula = {"",        "lunes",   "martes", "miércoles",
                                                                     "jueves", "viernes", "sábado", "domingo"};

enum class Vista { profesor, unidad, dependencia };

inline Clase clase_de(Vista v) {
  switch (v) {
    case Vista::profesor: return Clase::profesor;
    case Vista::unidad: return Clase::unidad;
    case Vista::dependencia: return Clase::dependencia;
  }
  return Clase::profesor;
}

inline std::string entradas_en_texto(std::size_t n) { return std::to_string(n) + (n == 1 ? " entrada" : " entradas"); }

inline std::string entre_comillas(std::string_view texto) { return "«" + std::string(texto) + "»"; }

class Pagina {
 public:
  Pagina(const Semana& semana, const DatosPagina& datos, EscritorHtml& html);

  void escribir();

 private:
  const std::vector<Elemento>& lista(Clase c) const { return s_.elementos(c); }
  std::uint32_t rango(Clase c, std::uint32_t i) const {
    return i == kNinguno ? kNinguno : rango_[static_cast<std::size_t>(c)][i];
  }

  static const char* prefijo(Clase c) {
    switch (c) {
      case Clase::profesor: return "p";
      case Clase::unidad: return "u";
      case Clase::dependencia: return "d";
      default: return "";
    }
  }
  std::uint32_t por_nombre(Clase c, std::uint32_t i) const {
    return i == kNinguno ? kNinguno : mismo_nombre_[static_cast<std::size_t>(c)][i];
  }
  std::string id(Clase c, std::uint32_t i) const { return prefijo(c) + std::to_string(rango(c, i) + 1); }

  std::string cuentas() const;

  void cabeza();

  // El nombre de un elemento en un elemento HTML; si el origen no lo conoce, su clave,
  // señalada (clase x).
  void nombre(Clase c, std::uint32_t i, const char* etiqueta);

  // Un enlace a la rejilla de un elemento, con su nombre (o su clave, señalada).
  void enlace(Clase c, std::uint32_t i) { h_.crudo(enlace_en(c, i)); }

  // El mismo enlace, escrito una vez (trozo()).
  std::string_view enlace_en(Clase c, std::uint32_t i);

  // Una lista de enlaces en orden de nombre: "A", "A y B", "A, B y C"; los nombres de
  // profesor, que llevan coma, separados por punto y coma.
  void enlaces(Clase c, std::vector<std::uint32_t> elementos);

  // Lo que se hace: la materia, o la actividad si no la hay.
  std::string que_en_texto(const Entrada& e) const;
  bool que_conocido(const Entrada& e) const;

  // Lo que hace una entrada, en una línea: "Matemáticas, E1A, B002" (desde el profesor).
  std::string entrada_en_texto(const Entrada& e) const;

  std::string tramo_en_texto(std::uint32_t t) const;

  // Cuándo es una entrada rara, con sus textos: "día «9», Tramo 1 (08:25–09:20)".
  std::string momento(const EntradaRara& r) const;

  // -------------------------------------------------------------------------------------
  // Lo que conviene revisar

  void caso(const char* id, const std::string& titulo, std::size_t cuantos);

  void revisar();
  // Cada caso, con su lista si la tiene.
  void revisar_choques();
  void revisar_desconocidas();
  void revisar_fuera();
  void revisar_sin_entradas();

  void desconocida(const ClaveDesconocida& d);

  // -------------------------------------------------------------------------------------
  // Índice

  void indice();

  // -------------------------------------------------------------------------------------
  // Rejillas

  // De quién es la rejilla de una entrada en una vista, qué va fijo en su bloque y qué va
  // en su lista.
  static std::uint32_t dueno(Vista v, const Entrada& e) {
    switch (v) {
      case Vista::profesor: return e.profesor;
      case Vista::unidad: return e.unidad;
      case Vista::dependencia: return e.dependencia;
    }
    return kNinguno;
  }
  static Clase clase_fija(Vista v) { return v == Vista::dependencia ? Clase::profesor : Clase::dependencia; }
  static std::uint32_t fijo(Vista v, const Entrada& e) { return v == Vista::dependencia ? e.profesor : e.dependencia; }
  static Clase clase_lista(Vista v) { return v == Vista::unidad ? Clase::profesor : Clase::unidad; }
  static std::uint32_t de_lista(Vista v, const Entrada& e) { return v == Vista::unidad ? e.profesor : e.unidad; }

  // La clave de orden de una entrada en su rejilla: cuándo (tramo y día; las de fuera
  // detrás), qué (materia y actividad por su nombre) y con quién (lo fijo y la lista, por su
  // puesto). Las de un mismo cuándo van en la misma celda; las de un mismo qué y lo mismo
  // fijo, en el mismo bloque.
  struct Clave {
    std::uint64_t cuando, que, quien;
    std::uint32_t entrada;
    bool operator<(const Clave& o) const {
      return std::tie(cuando, que, quien, entrada) < std::tie(o.cuando, o.que, o.quien, o.entrada);
    }
    static std::uint64_t en_celda(std::uint32_t tramo, std::uint8_t dia) {
      return (static_cast<std::uint64_t>(tramo) << 8) | dia;
    }
    bool mismo_bloque(const Clave& o) const { return que == o.que && quien >> 32 == o.quien >> 32; }
  };

  void rejillas(Vista v);

  // La rejilla de un elemento: su título y su cuenta con el escritor; la tabla, compuesta en
  // un solo texto con los trozos ya escritos (trozo()) y puesta de una vez; debajo, lo que
  // no cabe en ella. Las celdas (y la cabecera de cada fila) van sin su etiqueta de fin, que
  // HTML pone sola ante la celda o la fila siguiente: la página es más ligera y el documento
  // que ve el navegador, el mismo.
  void rejilla(Vista v, std::uint32_t elemento, std::span<const Clave> claves, std::vector<std::uint32_t>& fuera);

  void celda(std::string& tabla, Vista v, std::uint32_t elemento, std::uint8_t dia, std::uint32_t tramo,
             std::span<const Clave> aqui);

  // Las entradas de una celda con los mismos nombres de materia y actividad y lo mismo fijo
  // de la vista.
  void bloque(std::string& tabla, Vista v, std::span<const Clave> juntas);

  // Celdas vacías seguidas.
  std::string_view celdas_vacias(int cuantas);

  // -------------------------------------------------------------------------------------
  // Trozos de las rejillas que se repiten, escritos una vez con el escritor en memoria (que
  // los escapa) y guardados seguidos en trozos_.

  // Los bytes de un trozo en el almacén; vacío: aún no escrito (ninguno lo está).
  using Trozo = std::string_view;
  using Trozos = std::array<std::vector<Trozo>, 5>;  // por clase, uno por elemento

  // Donde se guardan los trozos, en bloques que no se mueven: crecer no copia lo guardado ni
  // pide el doble de memoria, y cada trozo sigue donde está.
  class Almacen {
   public:
    std::string_view guardar(std::string_view bytes) {
      if (bytes.size() > libre_) {
        tamano_ = std::max(kBloque, bytes.size());
        bloques_.push_back(std::make_unique<char[]>(tamano_));
        libre_ = tamano_;
      }
      char* destino = bloques_.back().get() + (tamano_ - libre_);
      std::copy(bytes.begin(), bytes.end(), destino);
      libre_ -= bytes.size();
      return {destino, bytes.size()};
    }

   private:
    static constexpr std::size_t kBloque = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> bloques_;
    std::size_t tamano_ = 0;  // el del último bloque
    std::size_t libre_ = 0;   // lo que queda libre en él
  };

  template <class Escribir>
  std::string_view trozo(Trozo& t, Escribir&& escribir) {
    if (t.empty()) {
      escribir(memoria_);
      hecho_.clear();
      memoria_.recoger(hecho_);
      t = almacen_.guardar(hecho_);
    }
    return t;
  }

  // El nombre de un elemento en span (en la lista de un bloque) o en em (lo fijo), como
  // nombre().
  std::string_view nombre_en(Clase c, std::uint32_t i, bool fijo);

  // Lo que se hace en un bloque, en negrita (señalado si el origen no lo conoce). Se guarda
  // por materia (la última posición: sin materia) y, dentro, por actividad: una materia
  // suele ir con una sola.
  std::string_view que(const Entrada& e);

  // El principio de la fila de un tramo: su nombre y sus horas.
  std::string_view fila(std::uint32_t t);

  // La tabla hasta su primera fila: la cabecera con los días.
  std::string_view cabeza_tabla();

  void fuera_de_rejilla(Vista v, std::span<const std::uint32_t> fuera);

  const Semana& s_;
  const DatosPagina& datos_;
  EscritorHtml& h_;
  const std::vector<Tramo>& tramos_;
  std::array<std::vector<std::uint32_t>, 5> orden_;  // por clase, los elementos en orden de nombre
  std::array<std::vector<std::uint32_t>, 5> rango_;  // por clase, la posición de cada elemento en orden_
  std::array<std::vector<std::uint32_t>, 5> mismo_nombre_;  // por clase, el puesto del primero con su nombre
  std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint32_t>> choques_;  // profesor, día, tramo
  std::vector<std::string> horas_;  // "08:00–08:55" de cada tramo
  EscritorHtml memoria_;             // el de los trozos
  Almacen almacen_;                  // los trozos escritos
  std::string hecho_;                // el último trozo, antes de guardarlo
  Trozos span_, em_;                 // nombres en span (la lista de un bloque) y en em (lo fijo)
  Trozos enlaces_;                   // enlaces a la rejilla de cada elemento
  std::vector<std::vector<std::pair<std::uint32_t, Trozo>>> que_;  // por materia, cada actividad
  std::vector<Trozo> filas_;         // por tramo
  Trozo cabeza_tabla_;
  std::string tabla_;                // la tabla de la rejilla que se escribe
  std::string vacias_;               // celdas vacías seguidas
};

}  // namespace tts::horarios::composicion
