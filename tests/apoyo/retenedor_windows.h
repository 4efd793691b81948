// SPDX-License-Identifier: EUPL-1.2
// Un proceso de Windows aparte (el programa retener de las pruebas) que tiene abierto un
// archivo como otro programa mientras vive el objeto. Los modos son los de retener: "w", "r",
// "abierto" y "region".
#pragma once

#include <filesystem>
#include <string>

namespace tts::prueba {

class Retenedor {
 public:
  // Vuelve cuando el otro proceso tiene el archivo; std::runtime_error si no pudo.
  Retenedor(const std::filesystem::path& archivo, const std::string& modo);
  ~Retenedor();
  Retenedor(const Retenedor&) = delete;
  Retenedor& operator=(const Retenedor&) = delete;

 private:
  void* proceso_ = nullptr;
  void* escritura_ = nullptr;  // su entrada estándar: al cerrarla, acaba
};

// Si otro proceso puede tener ahora el archivo en ese modo.
bool otro_puede_retener(const std::filesystem::path& archivo, const std::string& modo);

}  // namespace tts::prueba
