// SPDX-License-Identifier: EUPL-1.2
// Los juegos de argumentos con que puede arrancar la ventana y lo que cada uno deja: el modo,
// el parte de error de la creación y la ejecución que empieza al mostrarse. Una sola tabla
// para las pruebas de las dos ventanas (Qt y Win32).
#pragma once

#include <string>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"

namespace tts::prueba {

struct CasoArgumentos {
  const char* nombre;
  std::vector<std::string> argumentos;
  ModoVentana modo;
  std::string error;                 // el parte de error de la creación, o nada
  std::vector<std::string> ejecuta;  // lo que empieza al mostrarse: "exportar" / "importar"
};

inline const std::vector<CasoArgumentos>& casos_argumentos() {
  static const std::vector<CasoArgumentos> casos = {
      {"ninguno", {}, ModoVentana::corriente, "", {}},
      {"uno", {"exportar"}, ModoVentana::corriente, "", {}},
      {"tres", {"exportar", "1A2B", "x"}, ModoVentana::corriente, "", {}},
      {"exportar en mayusculas", {"EXPORTAR", "1A2B"}, ModoVentana::anfitrion, "", {"exportar"}},
      {"importar", {"importar", "ff"}, ModoVentana::anfitrion, "", {"importar"}},
      {"importar con prefijo", {"importar", "0x1A2B"}, ModoVentana::corriente, "'$0x1A2B' no es un valor entero válido", {"importar"}},
      {"otra palabra", {"listar", "1A2B"}, ModoVentana::anfitrion, "", {}},
      {"por encima de FFFFFFFF", {"exportar", "100000000"}, ModoVentana::corriente, "'$100000000' no es un valor entero válido", {"exportar"}},
      {"con signo", {"exportar", "-1A2B"}, ModoVentana::corriente, "'$-1A2B' no es un valor entero válido", {"exportar"}},
      {"con blanco", {"exportar", "1A2B "}, ModoVentana::corriente, "'$1A2B ' no es un valor entero válido", {"exportar"}},
      {"manejador vacio", {"Exportar", ""}, ModoVentana::corriente, "'$' no es un valor entero válido", {"exportar"}},
      {"letra fuera de la A a la Z", {"\xC9XPORTAR", "1A2B"}, ModoVentana::anfitrion, "", {}},
  };
  return casos;
}

}  // namespace tts::prueba
