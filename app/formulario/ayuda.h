// SPDX-License-Identifier: EUPL-1.2
// La ayuda: el archivo "\TAMDIR\BRELOVA.HLP" del programa de horarios, desde la raíz de la
// unidad actual, donde existe; si no, o si nada lo abre, la página de ayuda propia de la
// utilidad, que viaja con ella. El botón "F1 Ayuda" y la tecla F1 abren lo mismo: ni la
// página propia (una sola) ni el programa que abre el archivo de ayuda reciben un contexto.
// Lo abre el programa que el escritorio tenga para cada uno (Interfaz::abrir); cuando no
// existe ninguno de los dos, o no hay con qué abrirlos, la utilidad lo dice.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tts {

inline constexpr std::string_view kArchivoAyuda = "\\TAMDIR\\BRELOVA.HLP";
// El nombre de la página propia, el mismo junto al ejecutable y en la carpeta de datos.
inline constexpr std::string_view kPaginaAyuda = "TransTamsoBrelova-ayuda.html";

// Dónde se busca la página propia, en este orden: junto al ejecutable (Windows, y la
// construcción) y en share/transtamsobrelova al lado de su carpeta bin (Linux instalado).
std::vector<std::filesystem::path> paginas_ayuda(const std::filesystem::path& carpeta_programa);

// Lo que se intenta abrir, en este orden: el archivo de ayuda si existe y la primera de las
// páginas que exista. Vacío si no existe ninguno. Se busca de nuevo en cada petición.
std::vector<std::filesystem::path> candidatos_ayuda(const std::filesystem::path& archivo,
                                                    const std::vector<std::filesystem::path>& paginas);

// La queja cuando no existe ni el archivo de ayuda ni ninguna página propia.
std::string queja_ayuda(const std::filesystem::path& archivo, const std::vector<std::filesystem::path>& paginas);

// La queja cuando existen pero nada los abre: nombra lo que se intentó.
std::string queja_ayuda_sin_abrir(const std::filesystem::path& archivo,
                                  const std::vector<std::filesystem::path>& intentados);

class Interfaz;

// Una petición de ayuda de las dos ventanas: busca "\TAMDIR\BRELOVA.HLP" (resuelto como las
// demás rutas de Windows) y la página propia, abre el primero que se deje y, si no existe
// ninguno o no se abre ninguno, lo dice por Interfaz::error.
void pedir_ayuda(Interfaz& interfaz, const std::vector<std::filesystem::path>& paginas);

}  // namespace tts
