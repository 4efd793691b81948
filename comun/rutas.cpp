#include "comun/rutas.h"

namespace tts {

std::string texto_ruta(const std::filesystem::path& ruta) {
  const std::u8string u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

std::filesystem::path ruta_de_texto(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace tts
