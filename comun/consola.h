// SPDX-License-Identifier: EUPL-1.2
// La consola de la orden transtamso: los argumentos como texto UTF-8 y la salida de texto
// UTF-8. En POSIX los argumentos y los bytes ya son UTF-8. En Windows los argumentos llegan
// en UTF-16 (la línea de órdenes, no la página ANSI, para que valga cualquier nombre de
// archivo) y la salida a una consola se escribe en UTF-16, para que el castellano se lea bien
// en cmd.exe y PowerShell; redirigida a un archivo o a una tubería sale en UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tts {

// Los argumentos del programa, el nombre incluido, en UTF-8.
std::vector<std::string> argumentos_utf8(int argc, char** argv);

// La salida estándar y la de errores para texto UTF-8.
std::ostream& salida_estandar();
std::ostream& salida_errores();

}  // namespace tts
