// SPDX-License-Identifier: EUPL-1.2
// Draw3D: el panel de degradado de la ventana en Win32. Pinta de arriba abajo un degradado
// vertical de tres colores (inicio, medio y fin, con GradientFill) a través de un mapa de
// bits fuera de pantalla, que se rehace sólo cuando cambia el tamaño; debajo queda el color
// del panel. Contiene controles (WS_EX_CONTROLPARENT) y pasa a su padre las órdenes de los
// botones y los colores de las etiquetas, que se pintan transparentes sobre el degradado.
#pragma once

#include <windows.h>

#include "app/formulario/mform.h"

namespace tts {

inline constexpr wchar_t kClaseDraw3D[] = L"TDraw3D";

// Registra la clase de ventana (una vez por proceso).
void registrar_draw3d(HINSTANCE instancia);

// Crea el panel con el degradado y el color del control de la descripción.
HWND crear_draw3d(HWND padre, const Control& control, RECT sitio, int id, HINSTANCE instancia);

// El COLORREF de un color de la descripción.
COLORREF colorref(const Color& color);

}  // namespace tts
