// SPDX-License-Identifier: EUPL-1.2
#include "app/formulario/ayuda.h"

#include <system_error>

#include "app/ejecuciones/interfaz.h"
#include "comun/rutas.h"

namespace tts {

namespace fs = std::filesystem;

namespace {

// The `error_code` overload makes a missing path or an unreadable one return false instead of
// throwing. A directory also gives false.
bool es_archivo(const fs::path& ruta) {
  std::error_code error;
  return fs::is_regular_file(ruta, error);
}

}  // namespace

// The order is the search order, because `candidatos_ayuda` keeps only the first page that exists.
// With "/usr/bin" as the program folder, `lexically_normal` turns the second entry into
// "/usr/share/transtamsobrelova/<page>".
std::vector<fs::path> paginas_ayuda(const fs::path& carpeta_programa) {
  const fs::path nombre = ruta_de_texto(kPaginaAyuda);
  return {carpeta_programa / nombre,
          (carpeta_programa / ".." / "share" / "transtamsobrelova" / nombre).lexically_normal()};
}

// The help file, when present, always comes first, and at most one page follows it. The result
// therefore has zero, one or two entries, and the loop stops at the first existing page.
std::vector<fs::path> candidatos_ayuda(const fs::path& archivo, const std::vector<fs::path>& paginas) {
  std::vector<fs::path> candidatos;
  if (es_archivo(archivo)) candidatos.push_back(archivo);
  for (const auto& pagina : paginas) {
    if (es_archivo(pagina)) {
      candidatos.push_back(pagina);
      break;
    }
  }
  return candidatos;
}

// Only `paginas.front()` is named, since it is the first place searched. With no page locations,
// only the help file is mentioned.
std::string queja_ayuda(const fs::path& archivo, const std::vector<fs::path>& paginas) {
  std::string texto = "No se puede abrir el archivo de ayuda " + texto_ruta(archivo);
  if (!paginas.empty()) {
    texto += " ni la página de ayuda de la utilidad " + texto_ruta(paginas.front());
    texto += ": no existe ninguno de los dos. Vuelva a instalar TransTamsoBrelova para recuperar su página de ayuda.";
  } else {
    texto += ": no existe.";
  }
  return texto;
}

std::string queja_ayuda_sin_abrir(const fs::path& archivo, const std::vector<fs::path>& intentados) {
  // With a single attempt, `queja_abrir` words the message, and comparing with `archivo` tells the
  // help file from the page.
  if (intentados.size() == 1) {
    return queja_abrir(intentados.front() == archivo ? "el archivo de ayuda" : "la página de ayuda", intentados.front());
  }
  std::string texto = "No se ha podido abrir la ayuda: ningún programa de este equipo ha abierto";
  // Each attempt is appended in order, joined by " ni ". For example, two entries give "...abierto
  // el archivo de ayuda «A» ni la página de ayuda «B»".
  for (std::size_t i = 0; i < intentados.size(); ++i) {
    texto += i == 0 ? " " : " ni ";
    texto += (intentados[i] == archivo ? "el archivo de ayuda «" : "la página de ayuda «") + texto_ruta(intentados[i]) + "»";
  }
  texto += " (quizá no hay ningún navegador instalado). Abra la página con el navegador que tenga, o instale uno.";
  return texto;
}

void pedir_ayuda(Interfaz& interfaz, const std::vector<fs::path>& paginas) {
  // El archivo de ayuda, y si falta la página propia, se buscan de nuevo en cada petición.
  const auto archivo = resolver_ruta_windows(kArchivoAyuda);
  auto candidatos = candidatos_ayuda(archivo, paginas);
  if (candidatos.empty()) {
    interfaz.error(queja_ayuda(archivo, paginas), nullptr);
    return;
  }
  // `archivo` and `candidatos` are captured by value so the callback does not refer to this
  // function's locals if it runs after the return. `interfaz` is captured by reference and must
  // still exist then.
  abrir_el_primero(interfaz, candidatos, [&interfaz, archivo, candidatos] {
    interfaz.error(queja_ayuda_sin_abrir(archivo, candidatos), nullptr);
  });
}

}  // namespace tts
