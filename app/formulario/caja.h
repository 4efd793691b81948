// SPDX-License-Identifier: EUPL-1.2
// La caja de los mensajes y la vista del parte, una sola descripción para las dos ventanas
// (Qt en Linux, Win32 en Windows): el icono, los textos, los botones en su orden y lo que
// hace cada uno, y el sitio de la vista del parte en el monitor. Cada ventana sólo dibuja
// esto con sus controles.
//
// La caja lleva "Aceptar", que la cierra; "Ver el parte" si la ejecución dejó parte, que abre
// la vista sin cerrarla; y después los botones de las acciones de más (AccionMensaje), que
// tampoco la cierran. Si el parte tiene avisos, la caja dice cuántos.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/ejecuciones/interfaz.h"
#include "app/formulario/mform.h"  // Rectangulo

namespace tts {

class Informe;

inline constexpr std::string_view kAceptar = "Aceptar";
inline constexpr std::string_view kVerParte = "Ver el parte";
inline constexpr std::string_view kCerrar = "Cerrar";
inline constexpr std::string_view kTituloParte = "TransTamsoBrelova: parte de la ejecución";

enum class Icono { informacion, aviso, error };

struct BotonCaja {
  enum class Hace { cerrar, ver_parte, accion };
  std::string texto;
  Hace hace = Hace::cerrar;
  std::size_t accion = 0;  // con Hace::accion, cuál de las acciones de más
};

struct Caja {
  Icono icono = Icono::informacion;
  std::string titulo;   // el de la aplicación
  std::string texto;    // el mensaje
  std::string avisos;   // "El parte tiene 2 avisos."; vacío si no tiene ninguno
  std::vector<BotonCaja> botones;  // en su orden; el primero, "Aceptar", es el de omisión
};

// La caja de un mensaje (Interfaz::mensaje, mensaje_final) o de un error (Interfaz::error).
// "No existe archivo" lleva el icono de aviso: no se hizo nada.
Caja describir_caja(bool es_error, std::string_view texto, const Informe* informe,
                    const std::vector<AccionMensaje>& acciones = {});

// Lo que dice la caja de los avisos del parte.
std::string texto_avisos(std::size_t avisos);

// El texto de la vista: los avisos (con "Aviso: ") y luego las demás notas, cada grupo en
// su orden, una por línea.
std::string texto_parte(const Informe& informe);

// El área de cliente de la vista del parte a 96 puntos por pulgada: la de partida y la menor
// a la que se deja encoger. Se lee de entrada sin cambiarla de tamaño.
inline constexpr int kAnchoParte = 800, kAltoParte = 480;
inline constexpr int kAnchoMinimoParte = 640, kAltoMinimoParte = 360;

// Dónde va la vista del parte: en el área de trabajo del monitor en que está la caja (sin la
// barra de tareas), a ppp puntos por pulgada, sabiendo cuánto añaden su borde y su título al
// área de cliente. La ventana entera (no sólo su área de cliente) cabe siempre en el área de
// trabajo, centrada en ella; su mínimo, también.
struct SitioParte {
  Rectangulo ventana;         // la ventana entera, con su borde
  int ancho_minimo = 0;       // de la ventana entera
  int alto_minimo = 0;
};
SitioParte sitio_parte(const Rectangulo& trabajo, int ppp, int ancho_marco, int alto_marco);

}  // namespace tts
