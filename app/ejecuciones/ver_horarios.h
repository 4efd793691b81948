// SPDX-License-Identifier: EUPL-1.2
// «Ver los horarios»: tras una importación correcta, la caja del final ofrece ver la página de
// horarios (horarios/horarios.h) del resultado que se acaba de escribir, con el navegador, sin
// dejar nada junto al resultado ni en la carpeta de trabajo.
//
// La página va a una carpeta de la utilidad dentro de la carpeta temporal del usuario
// (carpeta_paginas), con un nombre fijo para cada resultado (nombre_pagina_horarios): pulsar
// otra vez, o tras otra importación del mismo archivo, la sobrescribe, y resultados distintos
// no se pisan. No se borra al cerrar la ventana: el navegador la lee cuando arranca, quizá
// después de que la utilidad haya acabado (en modo anfitrión acaba enseguida), y el usuario
// puede volver a abrirla; el sistema la borra con sus demás temporales.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/ejecuciones/interfaz.h"

namespace tts {

inline constexpr std::string_view kVerLosHorarios = "Ver los horarios";

// La carpeta de las páginas dentro de `temporal` o, si está vacía, dentro de la carpeta
// temporal del usuario (en Linux, la de su sesión, XDG_RUNTIME_DIR, o la del sistema). Se crea
// si no existe, y sólo el usuario puede leerla y escribir en ella. Error con una frase que la
// nombra si no se puede crear o si ya existe y no es sólo del usuario.
std::filesystem::path carpeta_paginas(const std::filesystem::path& temporal);

// El nombre de la página de un resultado: el suyo sin extensión (como mucho 64 bytes) y una
// marca de 8 cifras hexadecimales sacada de su ruta completa, con .html
// ("ResultadoTamsocentro-1f0c9a2b.html"). Siempre el mismo para la misma ruta.
std::filesystem::path nombre_pagina_horarios(const std::filesystem::path& resultado);

// Escribe la página del resultado con los nombres del origen en la carpeta de las páginas y
// la abre (abrir_pagina), con el cursor de espera mientras se escribe. Si no se puede escribir
// lo dice por Interfaz::error y no abre nada; si nada la abre, lo dice como la ayuda.
void ver_horarios(Interfaz& interfaz, const std::filesystem::path& resultado, const std::filesystem::path& origen,
                  const std::filesystem::path& temporal);

}  // namespace tts
