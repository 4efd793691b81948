#include "app/formulario/ayuda.h"
#include "comun/rutas.h"

namespace tts {

std::string queja_ayuda(const std::filesystem::path& archivo) {
  return "No se puede abrir el archivo de ayuda " + texto_ruta(archivo) + ".";
}

}  // namespace tts
