#include "app/formulario/ayuda.h"

#include <system_error>

#include "app/ejecuciones/interfaz.h"
#include "comun/rutas.h"

namespace tts {

namespace fs = std::filesystem;

namespace {

bool es_archivo(const fs::path& ruta) {
  std::error_code error;
  return fs::is_regular_file(ruta, error);
}

}  // namespace

std::vector<fs::path> paginas_ayuda(const fs::path& carpeta_programa) {
  const fs::path nombre = ruta_de_texto(kPaginaAyuda);
  return {carpeta_programa / nombre,
          (carpeta_programa / ".." / "share" / "transtamsobrelova" / nombre).lexically_normal()};
}

std::optional<PeticionAyuda> elegir_ayuda(const fs::path& archivo, const std::vector<fs::path>& paginas,
                                          int contexto) {
  if (es_archivo(archivo)) return PeticionAyuda{archivo, contexto, false};
  for (const auto& pagina : paginas)
    if (es_archivo(pagina)) return PeticionAyuda{pagina, 0, true};
  return std::nullopt;
}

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

void pedir_ayuda(Interfaz& interfaz, const std::vector<fs::path>& paginas,
                 const std::function<void(const PeticionAyuda&)>& abrir, int contexto) {
  // El archivo de ayuda, y si falta la página propia, se buscan de nuevo en cada petición.
  const auto archivo = resolver_ruta_windows(kArchivoAyuda);
  const auto peticion = elegir_ayuda(archivo, paginas, contexto);
  if (!peticion) {
    interfaz.error(queja_ayuda(archivo, paginas), nullptr);
    return;
  }
  if (abrir) abrir(*peticion);
}

}  // namespace tts
