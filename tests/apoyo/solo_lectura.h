// SPDX-License-Identifier: EUPL-1.2
// Un archivo en el que no se puede escribir mientras vive el objeto, ni siendo root: en POSIX
// con la marca de inmutable del sistema de archivos (o sin el permiso de escritura, para quien
// no es root); en Windows con el atributo de sólo lectura. Donde no se puede, disponible() es
// falso y el archivo queda como estaba.
#pragma once

#include <filesystem>

namespace tts::prueba {

class ArchivoSoloLectura {
 public:
  explicit ArchivoSoloLectura(const std::filesystem::path& archivo);
  ~ArchivoSoloLectura();
  ArchivoSoloLectura(const ArchivoSoloLectura&) = delete;
  ArchivoSoloLectura& operator=(const ArchivoSoloLectura&) = delete;
  bool disponible() const { return hecho_; }

 private:
  std::filesystem::path archivo_;
  bool hecho_ = false;
};

}  // namespace tts::prueba
