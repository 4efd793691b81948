// SPDX-License-Identifier: EUPL-1.2
// Un proceso aparte que tiene un archivo bloqueado como lo bloquea otro programa hasta que se
// destruye el objeto: en POSIX con fcntl F_OFD_SETLK sobre la región de bloqueo de dBase; en
// Windows abierto como lo abre un programa dBase (sin compartir en exclusiva, compartido si
// no) y con LockFileEx sobre la misma región.
#pragma once

#include <filesystem>
#include <memory>

namespace tts::prueba {

class Bloqueador {
 public:
  // exclusivo: bloqueo de escritura; si no, de lectura. Vuelve cuando el bloqueo está tomado.
  Bloqueador(const std::filesystem::path& archivo, bool exclusivo);
  ~Bloqueador();
  Bloqueador(const Bloqueador&) = delete;
  Bloqueador& operator=(const Bloqueador&) = delete;

 private:
  struct Proceso;
  std::unique_ptr<Proceso> proceso_;
};

// Si otro proceso puede tomar ahora el bloqueo (de escritura o de lectura) del archivo.
bool otro_puede_bloquear(const std::filesystem::path& archivo, bool exclusivo);

}  // namespace tts::prueba
