// SPDX-License-Identifier: EUPL-1.2
// El apoyo de las pruebas que depende de POSIX: carpetas temporales, entrecomillado y
// órdenes de la shell.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace fs = std::filesystem;

// mkdtemp replaces the trailing XXXXXX in place with characters that make the name unique, so the
// template must be a writable buffer; the string's data() serves as one, and ruta_ takes the
// result.
CarpetaTemporal::CarpetaTemporal() {
  std::string plantilla = (fs::temp_directory_path() / "tts-prueba-XXXXXX").string();
  if (mkdtemp(plantilla.data()) == nullptr) throw std::runtime_error("mkdtemp falló");
  ruta_ = plantilla;
}

std::string comillas(std::string_view texto) {
  std::string s = "'";
  for (char c : texto) {
    // Inside single quotes the shell treats nothing as special except the quote itself. Each quote
    // therefore closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    if (c == '\'') s += "'\\''";
    else s += c;
  }
  return s + "'";
}

Salida ejecutar(const std::string& orden) {
  CarpetaTemporal tmp;
  const auto out = tmp / "salida";
  const auto err = tmp / "errores";
  // The parentheses make the redirections apply to the whole order, even a pipeline or a list.
  // Standard input comes from /dev/null, so a program that reads input sees its end at once.
  const std::string completa = "( " + orden + " ) </dev/null >" + comillas(out.string()) + " 2>" + comillas(err.string());
  const int estado = std::system(completa.c_str());
  Salida s;
  // A failed system call or a program killed by a signal gives -1, the same as Salida's default.
  s.codigo = (estado != -1 && WIFEXITED(estado)) ? WEXITSTATUS(estado) : -1;
  s.texto = leer_archivo(out);
  s.errores = leer_archivo(err);
  return s;
}

void poner_entorno(const char* nombre, const char* valor) {
  if (valor != nullptr) ::setenv(nombre, valor, 1);
  else ::unsetenv(nombre);
}

void releer_zona_horaria() { ::tzset(); }

bool en_posix() { return true; }
bool bajo_wine() { return false; }

// Root writes past the permission bits, so they only count for other users.
bool permisos_cuentan() { return ::geteuid() != 0; }

}  // namespace tts::prueba
