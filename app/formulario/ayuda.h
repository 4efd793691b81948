// La ayuda: el archivo "\TAMDIR\BRELOVA.HLP" del programa de horarios, desde la raíz de la
// unidad actual, donde existe; si no, la página de ayuda propia de la utilidad, que viaja con
// ella. F1 pide el contexto 3 y el botón "F1 Ayuda" el índice (la página propia es una sola y
// no tiene contextos). En POSIX la ruta se resuelve como las demás rutas de Windows. El
// archivo elegido lo abre el programa que el escritorio tenga para él; sólo cuando no hay
// ninguno de los dos se queja la utilidad.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/formulario/mform.h"  // kContextoAyuda

namespace tts {

inline constexpr std::string_view kArchivoAyuda = "\\TAMDIR\\BRELOVA.HLP";
// El nombre de la página propia, el mismo junto al ejecutable y en la carpeta de datos.
inline constexpr std::string_view kPaginaAyuda = "TransTamsoBrelova-ayuda.html";

// Lo que se pide al escritorio.
struct PeticionAyuda {
  std::filesystem::path archivo;  // ya resuelto
  int contexto = 0;               // 0: el índice
  bool propia = false;            // la página de la utilidad, no el archivo del programa de horarios
};

// Dónde se busca la página propia, en este orden: junto al ejecutable (Windows, y la
// construcción) y en share/transtamsobrelova al lado de su carpeta bin (Linux instalado).
std::vector<std::filesystem::path> paginas_ayuda(const std::filesystem::path& carpeta_programa);

// Lo que se abre para una petición de ayuda: el archivo de ayuda si existe; si no, la primera
// de las páginas que exista. Nada, si no existe ninguno. Se busca de nuevo en cada petición.
std::optional<PeticionAyuda> elegir_ayuda(const std::filesystem::path& archivo,
                                          const std::vector<std::filesystem::path>& paginas, int contexto);

// La queja cuando no existe ni el archivo de ayuda ni ninguna página propia.
std::string queja_ayuda(const std::filesystem::path& archivo, const std::vector<std::filesystem::path>& paginas);

class Interfaz;

// Una petición de ayuda de las dos ventanas: busca "\TAMDIR\BRELOVA.HLP" (resuelto como las
// demás rutas de Windows) y, si falta, la página propia; abre lo que encuentre con abrir, o
// se queja por interfaz si no hay nada.
void pedir_ayuda(Interfaz& interfaz, const std::vector<std::filesystem::path>& paginas,
                 const std::function<void(const PeticionAyuda&)>& abrir, int contexto);

}  // namespace tts
