// SPDX-License-Identifier: EUPL-1.2
// La vista del parte en Win32: una ventana modal que se puede agrandar, con todo el parte (los
// avisos primero) en un texto de sólo lectura con barra de desplazamiento, y "Cerrar". Cabe
// entera en el área de trabajo del monitor de su dueña, a los puntos por pulgada de ese
// monitor (app/formulario/caja.h: sitio_parte), y se vuelve a medir si pasa a otro monitor.
#pragma once

#include <windows.h>

namespace tts {

class Informe;

// El identificador del texto del parte dentro de la vista.
inline constexpr int kIdTextoParte = 1001;

// Muestra la vista sobre dueña y vuelve cuando se cierra.
void mostrar_parte(HWND duena, const Informe& informe);

}  // namespace tts
