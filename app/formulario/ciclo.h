// Lo que las dos ventanas hacen igual al crearse y al cerrarse, sin depender de ninguna: el
// modo anfitrión que piden los argumentos y la bandera que queda al cerrar. Cada ventana pone
// lo suyo: centrarse, meterse en la ventana anfitriona, cerrarse o no.
#pragma once

#include <cstdint>
#include <filesystem>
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

}  // namespace tts
