// SPDX-License-Identifier: EUPL-1.2
// La carpeta de las páginas de «Ver los horarios», una por usuario dentro de su carpeta
// temporal, que nadie más puede leer ni cambiar: la forma POSIX (donde la carpeta temporal del
// sistema es de todos) y la de Windows (donde ya es de cada usuario), una junto a la otra.
#include <cstdlib>
#include <string>
#include <system_error>

#include "app/ejecuciones/ver_horarios.h"
#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tts {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNombre = "TransTamsoBrelova";

[[noreturn]] void no_se_prepara(const std::string& carpeta, const std::string& motivo) {
  throw Error("No se puede preparar " + carpeta + " para la página de los horarios (" + motivo +
              "). Compruebe que la carpeta temporal del sistema existe y que se puede escribir en ella.");
}

std::string nombrada(const fs::path& carpeta) { return "la carpeta «" + texto_ruta(carpeta) + "»"; }

fs::path temporal_del_sistema() {
  std::error_code ec;
#ifndef _WIN32
  // La de la sesión del usuario, que es sólo suya y se vacía al salir de ella.
  if (const char* sesion = std::getenv("XDG_RUNTIME_DIR")) {
    const fs::path carpeta(sesion);
    if (carpeta.is_absolute() && fs::is_directory(carpeta, ec)) return carpeta;
  }
#endif
  fs::path carpeta = fs::temp_directory_path(ec);
  if (ec) no_se_prepara("la carpeta temporal del sistema", motivo_sistema(ec));
  return carpeta;
}

}  // namespace

fs::path carpeta_paginas(const fs::path& temporal) {
  const fs::path base = temporal.empty() ? temporal_del_sistema() : temporal;
#ifdef _WIN32
  const fs::path carpeta = base / ruta_de_texto(kNombre);
  std::error_code ec;
  fs::create_directory(carpeta, ec);
  if (ec) no_se_prepara(nombrada(carpeta), motivo_sistema(ec));
#else
  // En una carpeta de todos, con el usuario en el nombre; si ya existe, tiene que ser suya y
  // cerrada a los demás, o alguien podría cambiar la página que se abre.
  const fs::path carpeta = base / ruta_de_texto(std::string(kNombre) + "-" + std::to_string(::geteuid()));
  if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) no_se_prepara(nombrada(carpeta), motivo_sistema(errno));
  struct stat datos {};
  if (::lstat(carpeta.c_str(), &datos) != 0) no_se_prepara(nombrada(carpeta), motivo_sistema(errno));
  if (!S_ISDIR(datos.st_mode) || datos.st_uid != ::geteuid() || (datos.st_mode & 077) != 0)
    throw Error("La carpeta «" + texto_ruta(carpeta) +
                "» de la página de los horarios no es sólo de este usuario: otro podría leer o cambiar la página. "
                "Bórrela (o pida al servicio informático que la borre) y vuelva a pulsar «Ver los horarios».");
#endif
  return carpeta;
}

}  // namespace tts
