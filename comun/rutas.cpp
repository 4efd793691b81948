#include "comun/rutas.h"

namespace tts {

std::string texto_ruta(const std::filesystem::path& ruta) {
  const std::u8string u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

std::filesystem::path ruta_de_texto(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string motivo_fallo(const std::error_code& ec) {
  using std::errc;
  if (ec == errc::permission_denied || ec == errc::operation_not_permitted) return "sin permiso";
  if (ec == errc::not_a_directory) return "una parte de la ruta no es una carpeta";
  if (ec == errc::filename_too_long) return "la ruta es demasiado larga";
  if (ec == errc::too_many_symbolic_link_levels) return "la ruta tiene demasiados enlaces";
  if (ec == errc::io_error) return "error de entrada y salida";
  if (ec == errc::no_such_file_or_directory) return "la ruta no existe";
  if (ec == errc::is_a_directory) return "es una carpeta";
  if (ec == errc::no_space_on_device) return "no queda espacio en el disco";
  if (ec == errc::read_only_file_system) return "el disco es de sólo lectura";
  if (ec == errc::directory_not_empty) return "hay una carpeta con archivos en su lugar";
  if (ec == errc::file_exists) return "ya existe";
  if (ec == errc::device_or_resource_busy || ec == errc::text_file_busy) return "está en uso";
  return ec.message();
}

std::string motivo_fallo(int numero_errno) { return motivo_fallo(std::error_code(numero_errno, std::generic_category())); }

}  // namespace tts
