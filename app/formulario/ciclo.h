// SPDX-License-Identifier: EUPL-1.2
// Lo que las dos ventanas hacen igual al crearse, al pulsar un botón de ejecución y al
// cerrarse, sin depender de ninguna: el modo anfitrión que piden los argumentos, la ejecución
// y la bandera que queda al cerrar. Cada ventana pone lo suyo: centrarse, meterse en la
// ventana anfitriona, cerrarse o no.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"

namespace tts {

// Al crearse la ventana: ResultadoTransformacion vuelve a 0 y, en modo anfitrión, el
// manejador de la ventana anfitriona en la que meterse. Nada sin modo anfitrión, o con un
// manejador que no es válido, que se dice por Interfaz::error: la ventana sigue siendo una
// ventana corriente.
std::optional<std::uint32_t> al_crear_ventana(Estado& estado, Interfaz& interfaz,
                                              const std::vector<std::string>& argumentos);

// Al cerrarse la ventana: en modo anfitrión escribe la bandera con el resultado. false si no
// se pudo escribir, que se dice por Interfaz::error: entonces la ventana no se cierra.
bool al_cerrar_ventana(const Estado& estado, Interfaz& interfaz, const std::filesystem::path& bandera);

// La ejecución que pide un botón (exportar: la exportación): la que da sustituta, si la hay
// (las pruebas), o la de verdad sobre la carpeta de trabajo, con las páginas de «Ver los
// horarios» en temporal (Ejecuciones::temporal).
Final ejecutar_desde_ventana(Estado& estado, Interfaz& interfaz, const std::function<Final(bool)>& sustituta,
                             const std::filesystem::path& temporal, bool exportar);

}  // namespace tts
