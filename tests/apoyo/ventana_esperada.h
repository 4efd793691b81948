// SPDX-License-Identifier: EUPL-1.2
// La ventana principal tal como debe ser, escrita aquí con sus números y textos: título,
// área de cliente, y de cada control su padre, su sitio (a 96 puntos por pulgada, relativo
// a su padre), su texto, su letra y los colores de los paneles. Las pruebas de las dos
// ventanas comparan con esto lo que la ventana muestra, no con la descripción de la que la
// ventana se construye: un cambio en ésa tiene que verse aquí.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tts::prueba {

struct Rgb {
  std::uint8_t r, g, b;
};

struct ControlEsperado {
  std::string_view nombre;
  std::string_view padre;
  int x, y, ancho, alto;
  std::string_view texto;  // '&' marca el acelerador
  std::string_view familia;  // la letra (vacía en los paneles)
  int puntos, pixeles;
  bool negrita;
  bool ajusta_palabras;  // etiqueta de ancho fijo que parte las líneas
  bool ajusta_tamano;    // etiqueta que toma el tamaño de su texto desde su esquina
  Rgb inicio, medio, fin;  // el degradado de un panel, de arriba abajo
};

inline constexpr std::string_view kTituloEsperado = "Exportar e importar datos entre Tamsel y Brelova";
inline constexpr int kAnchoEsperado = 632, kAltoEsperado = 266;
inline constexpr std::string_view kFamiliaVentana = "MS Sans Serif";
inline constexpr int kPuntosVentana = 8, kPixelesVentana = 11;
inline constexpr int kContextoEsperado = 3;

inline constexpr Rgb kSinColor{0, 0, 0};
inline constexpr Rgb kArenaEsperada{249, 211, 125}, kBlancoEsperado{255, 255, 255}, kCremaEsperada{255, 238, 221};

inline constexpr std::array<ControlEsperado, 10> kControlesEsperados{{
    {"Draw3D2", "MForm", 1, 0, 315, 169, "", "", 0, 0, false, false, false, kArenaEsperada, kBlancoEsperado,
     kCremaEsperada},
    {"Draw3D3", "MForm", 316, 0, 317, 169, "", "", 0, 0, false, false, false, kArenaEsperada, kBlancoEsperado,
     kCremaEsperada},
    {"Draw3D1", "MForm", 0, 168, 633, 97, "", "", 0, 0, false, false, false, {194, 205, 254}, {207, 242, 254},
     {204, 216, 230}},
    {"Label3", "Draw3D2", 24, 24, 265, 57, "Transformar datos desde Brelova hacia Tamsel ", "Arial", 12, 16, true, true,
     false, kSinColor, kSinColor, kSinColor},
    {"BExportar", "Draw3D2", 96, 120, 89, 25, "Aceptar", "MS Sans Serif", 8, 11, false, false, false, kSinColor,
     kSinColor, kSinColor},
    {"Label4", "Draw3D3", 8, 24, 305, 57, "Transformar datos desde Tamsel hacia Brelova", "Arial", 12, 16, true, true,
     false, kSinColor, kSinColor, kSinColor},
    {"BImportar", "Draw3D3", 96, 120, 89, 25, "Aceptar", "MS Sans Serif", 8, 11, false, false, false, kSinColor,
     kSinColor, kSinColor},
    {"Label1", "Draw3D1", 8, 72, 165, 13, "TransTamselBrelova V-1.0", "MS Sans Serif", 8, 11, true, false, true,
     kSinColor, kSinColor, kSinColor},
    {"BClose", "Draw3D1", 256, 32, 89, 25, "&Salir", "MS Sans Serif", 8, 11, false, false, false, kSinColor, kSinColor,
     kSinColor},
    {"Button1", "Draw3D1", 48, 40, 75, 25, "F1 Ayuda", "MS Sans Serif", 8, 11, false, false, false, kSinColor,
     kSinColor, kSinColor},
}};

// El color del texto de Label1 (los demás, el del texto de las ventanas del sistema).
inline constexpr Rgb kRojoVersion{255, 0, 0};

// El orden del tabulador: los botones de la franja de abajo y después los de la exportación y
// la importación.
inline constexpr std::array<std::string_view, 4> kTabulacionEsperada{"BClose", "Button1", "BExportar", "BImportar"};

}  // namespace tts::prueba
