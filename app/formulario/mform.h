// SPDX-License-Identifier: EUPL-1.2
// La descripción de la ventana principal MForm, una sola para las dos ventanas (Qt en Linux,
// Win32 en Windows): textos, sitios, colores, fuentes, orden de tabulación, contextos de
// ayuda, los glifos de los botones y los ajustes del diálogo "Archivo XML". Cada ventana
// sólo construye sus controles a partir de aquí y los une a sus acciones; las pruebas de
// ambas comparan con esto lo que la ventana muestra.
//
// Las medidas son píxeles a 96 puntos por pulgada; la ventana de Windows las escala con los
// puntos por pulgada de su monitor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tts {

// Un color: rojo, verde y azul, o uno de los colores del sistema.
struct Color {
  enum class Origen : std::uint8_t { rgb, cara_boton, texto_ventana };
  Origen origen = Origen::rgb;
  std::uint8_t r = 0, g = 0, b = 0;

  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {Origen::rgb, r, g, b}; }
  constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color kCaraBoton{Color::Origen::cara_boton};
inline constexpr Color kTextoVentana{Color::Origen::texto_ventana};
inline constexpr Color kBlanco = Color::rgb(255, 255, 255);
inline constexpr Color kRojo = Color::rgb(255, 0, 0);
inline constexpr Color kLima = Color::rgb(0, 255, 0);

struct Fuente {
  std::string_view familia;  // la de Windows; en Linux, la que tenga sus medidas
  int puntos = 0;
  int pixeles = 0;  // la altura de la letra a 96 puntos por pulgada
  bool negrita = false;
  constexpr bool operator==(const Fuente&) const = default;
};

inline constexpr Fuente kFuenteVentana{"MS Sans Serif", 8, 11, false};
inline constexpr Fuente kFuenteTitular{"Arial", 12, 16, true};
inline constexpr Fuente kFuenteVersion{"MS Sans Serif", 8, 11, true};

struct Rectangulo {
  int x = 0, y = 0, ancho = 0, alto = 0;
  constexpr bool operator==(const Rectangulo&) const = default;
};

// Degradado vertical de tres colores, de arriba abajo.
struct Degradado {
  Color inicio, medio, fin;
};

// Un glifo de botón de 16 × 16 píxeles dibujado con letras: cada letra es una tinta de la
// paleta y '.' es transparente.
struct Glifo {
  static constexpr int kLado = 16;
  struct Tinta {
    char letra;
    Color color;
  };
  std::array<std::string_view, kLado> filas;
  std::array<Tinta, 4> tintas;

  // El color del píxel (x, y); nada si es transparente.
  constexpr std::optional<Color> pixel(int x, int y) const {
    const char letra = filas[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    for (const auto& tinta : tintas) {
      if (tinta.letra == letra) return tinta.color;
    }
    return std::nullopt;
  }
};

// La marca de los botones de aceptar.
inline constexpr Glifo kGlifoAceptar{{
                                         "................",
                                         "................",
                                         "................",
                                         "............gg..",
                                         "...........gGGg.",
                                         "..........gGGg..",
                                         ".........gGGg...",
                                         "..gg....gGGg....",
                                         ".gGGg..gGGg.....",
                                         "..gGGggGGg......",
                                         "...gGGGGg.......",
                                         "....gGGg........",
                                         ".....gg.........",
                                         "................",
                                         "................",
                                         "................",
                                     },
                                     {{{'G', Color::rgb(0, 128, 0)},
                                       {'g', Color::rgb(96, 176, 96)},
                                       {},
                                       {}}}};

// La puerta abierta en su marco del botón de salir.
inline constexpr Glifo kGlifoSalir{{
                                       "................",
                                       "...KKKKKKKKKK...",
                                       "...KOOWWWWWWK...",
                                       "...KOOOOWWWWK...",
                                       "...KOOOOOOWWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOYYKWK...",
                                       "...KOOOOYYKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KOOOOOOKWK...",
                                       "...KKKKKKKKKK...",
                                       "................",
                                   },
                                   {{{'K', Color::rgb(64, 64, 64)},
                                     {'O', Color::rgb(128, 128, 0)},
                                     {'W', kBlanco},
                                     {'Y', Color::rgb(255, 255, 0)}}}};

enum class Clase { panel, etiqueta, boton };

// Lo que hace un botón al pulsarse.
enum class Accion { ninguna, exportar, importar, cerrar, ayuda };

// Cómo se ajusta una etiqueta a su texto.
enum class Ajuste { ninguno, palabras, tamano };

inline constexpr int kContextoAyuda = 3;

struct Control {
  std::string_view nombre;
  Clase clase;
  std::string_view padre;  // "MForm" o el panel que lo contiene
  Rectangulo sitio;        // relativo a su padre
  std::string_view texto;  // '&' marca el acelerador
  Fuente fuente = kFuenteVentana;
  Color color = kTextoVentana;  // el del texto; en los paneles, el del panel
  Degradado degradado = {};     // sólo los paneles
  Ajuste ajuste = Ajuste::ninguno;
  const Glifo* glifo = nullptr;
  Accion accion = Accion::ninguna;
  int contexto = 0;  // contexto de ayuda; 0: el de su padre
};

struct Ventana {
  std::string_view nombre;
  std::string_view titulo;
  int ancho = 0, alto = 0;  // el área de cliente
  Fuente fuente;
  Color fondo;
  Color texto;
  int contexto = 0;
};

inline constexpr Ventana kVentana{"MForm", "Exportar e importar datos entre Tamsel y Brelova", 632, 266,
                                  kFuenteVentana, kCaraBoton, kTextoVentana, kContextoAyuda};

inline constexpr Color kArena = Color::rgb(249, 211, 125);
inline constexpr Color kCrema = Color::rgb(255, 238, 221);
inline constexpr Color kGrisAzulado = Color::rgb(204, 216, 230);

// Los controles en el orden en que se crean, que es el de tabulación: la franja de abajo
// (primero en el orden y encima de la última fila de los otros dos paneles), después la
// exportación y la importación. Un panel va antes que lo que contiene.
inline constexpr std::array<Control, 10> kControles{{
    {.nombre = "Draw3D1",
     .clase = Clase::panel,
     .padre = "MForm",
     .sitio = {0, 168, 633, 97},
     .texto = {},
     .color = kGrisAzulado,
     .degradado = {Color::rgb(194, 205, 254), Color::rgb(207, 242, 254), kGrisAzulado},
     .contexto = kContextoAyuda},
    {.nombre = "Label1",
     .clase = Clase::etiqueta,
     .padre = "Draw3D1",
     .sitio = {8, 72, 165, 13},
     .texto = "TransTamselBrelova V-1.0",
     .fuente = kFuenteVersion,
     .color = kRojo,
     .ajuste = Ajuste::tamano},
    {.nombre = "BClose",
     .clase = Clase::boton,
     .padre = "Draw3D1",
     .sitio = {256, 32, 89, 25},
     .texto = "&Salir",
     .glifo = &kGlifoSalir,
     .accion = Accion::cerrar,
     .contexto = kContextoAyuda},
    {.nombre = "Button1",
     .clase = Clase::boton,
     .padre = "Draw3D1",
     .sitio = {48, 40, 75, 25},
     .texto = "F1 Ayuda",
     .accion = Accion::ayuda,
     .contexto = kContextoAyuda},
    {.nombre = "Draw3D2",
     .clase = Clase::panel,
     .padre = "MForm",
     .sitio = {1, 0, 315, 169},
     .texto = {},
     .color = kLima,
     .degradado = {kArena, kBlanco, kCrema},
     .contexto = kContextoAyuda},
    {.nombre = "Label3",
     .clase = Clase::etiqueta,
     .padre = "Draw3D2",
     .sitio = {24, 24, 265, 57},
     .texto = "Transformar datos desde Brelova hacia Tamsel ",
     .fuente = kFuenteTitular,
     .ajuste = Ajuste::palabras},
    {.nombre = "BExportar",
     .clase = Clase::boton,
     .padre = "Draw3D2",
     .sitio = {96, 120, 89, 25},
     .texto = "Aceptar",
     .glifo = &kGlifoAceptar,
     .accion = Accion::exportar,
     .contexto = kContextoAyuda},
    {.nombre = "Draw3D3",
     .clase = Clase::panel,
     .padre = "MForm",
     .sitio = {316, 0, 317, 169},
     .texto = {},
     .color = kLima,
     .degradado = {kArena, kBlanco, kCrema},
     .contexto = kContextoAyuda},
    {.nombre = "Label4",
     .clase = Clase::etiqueta,
     .padre = "Draw3D3",
     .sitio = {8, 24, 305, 57},
     .texto = "Transformar datos desde Tamsel hacia Brelova",
     .fuente = kFuenteTitular,
     .ajuste = Ajuste::palabras},
    {.nombre = "BImportar",
     .clase = Clase::boton,
     .padre = "Draw3D3",
     .sitio = {96, 120, 89, 25},
     .texto = "Aceptar",
     .glifo = &kGlifoAceptar,
     .accion = Accion::importar,
     .contexto = kContextoAyuda},
}};

// El control con ese nombre (las pruebas y las ventanas lo buscan por él).
constexpr const Control* control_mform(std::string_view nombre) {
  for (const auto& c : kControles) {
    if (c.nombre == nombre) return &c;
  }
  return nullptr;
}

// El diálogo "Archivo XML" que comparten las dos ejecuciones.
struct DialogoArchivo {
  std::string_view titulo;
  std::string_view filtro_nombre;  // lo que se ve en la lista de tipos
  std::string_view filtro;         // el patrón
  std::string_view extension;      // la que se añade a un nombre tecleado sin ninguna
  std::string_view carpeta;        // la carpeta inicial
};

inline constexpr DialogoArchivo kDialogoXML{"Archivo XML", "*.xml", "*.xml", "xml", "c:\\qtemp\\sauce"};

}  // namespace tts
