// SPDX-License-Identifier: EUPL-1.2
// Un archivo (o, en POSIX, una carpeta) en el que no se puede escribir mientras vive el objeto,
// ni siendo root: en POSIX con la marca de inmutable del sistema de archivos (o sin el permiso
// de escritura, para quien no es root); en Windows con el atributo de sólo lectura. Donde no
// se puede, disponible() es falso y queda como estaba.
#pragma once

#include <filesystem>

namespace tts::prueba {

class SinEscritura {
 public:
  explicit SinEscritura(const std::filesystem::path& ruta);
  ~SinEscritura();
  SinEscritura(const SinEscritura&) = delete;
  SinEscritura& operator=(const SinEscritura&) = delete;
  bool disponible() const { return hecho_; }

 private:
  std::filesystem::path ruta_;
  bool hecho_ = false;
};

}  // namespace tts::prueba
