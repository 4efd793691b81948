// SPDX-License-Identifier: EUPL-1.2
#include "comun/fallos.h"

#ifdef TTS_FALLOS

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tts::fallos {

namespace {

// Shared by every call. The counters are atomic, and the diary fields are only touched under
// cerrojo.
struct Estado {
  std::atomic<std::uint64_t> cuenta{0};
  std::atomic<std::uint64_t> armado{0};  // 0: sin fallo
  std::atomic<bool> desde{false};        // también fallan las que siguen a la armada
  std::atomic<Fallo> fallo{Fallo::disco_lleno};
  std::mutex cerrojo;                    // el diario
  bool con_diario = false;
  std::vector<Apunte> apuntes;

  // Reads TTS_FALLO once. Without a colon nothing is armed. strtoull stops at '+', so "5+:es"
  // gives armado 5, desde true and EIO. Any type other than "fin" or "es" means disk full.
  Estado() {
    const char* v = std::getenv("TTS_FALLO");
    if (v == nullptr) return;
    const std::string t(v);
    const auto dos_puntos = t.find(':');
    if (dos_puntos == std::string::npos) return;
    const std::string tipo = t.substr(dos_puntos + 1);
    armado = std::strtoull(t.substr(0, dos_puntos).c_str(), nullptr, 10);
    desde = dos_puntos > 0 && t[dos_puntos - 1] == '+';
    fallo = tipo == "fin" ? Fallo::fin_del_proceso : tipo == "es" ? Fallo::entrada_salida : Fallo::disco_lleno;
  }
};

// Created on first use, so the environment variable is read on the first call to any of these
// functions.
Estado& estado() {
  static Estado e;
  return e;
}

}  // namespace

// The count is reset along with the other fields, so n is counted from this call.
void armar(std::uint64_t n, Fallo fallo) {
  estado().cuenta = 0;
  estado().fallo = fallo;
  estado().desde = false;
  estado().armado = n;
}

// Sets desde after armar has cleared it.
void armar_desde(std::uint64_t n, Fallo fallo) {
  armar(n, fallo);
  estado().desde = true;
}

void desarmar() {
  estado().armado = 0;
  estado().desde = false;
  estado().cuenta = 0;
}

std::uint64_t llamadas() { return estado().cuenta; }

void empezar_diario() {
  Estado& e = estado();
  const std::lock_guard<std::mutex> cierre(e.cerrojo);
  e.apuntes.clear();
  e.con_diario = true;
}

std::vector<Apunte> diario() {
  Estado& e = estado();
  const std::lock_guard<std::mutex> cierre(e.cerrojo);
  return e.apuntes;
}

void acabar_diario() {
  Estado& e = estado();
  const std::lock_guard<std::mutex> cierre(e.cerrojo);
  e.con_diario = false;
  e.apuntes.clear();
}

// The operation is logged before it is counted, so a failing one also appears in the diary.
int en(Operacion operacion, const std::filesystem::path& ruta) {
  Estado& e = estado();
  {
    const std::lock_guard<std::mutex> cierre(e.cerrojo);
    if (e.con_diario) e.apuntes.push_back({operacion, ruta});
  }
  const std::uint64_t n = ++e.cuenta;
  // With armado 3, calls 1 and 2 return 0, call 3 fails, and call 4 returns 0 unless desde is set,
  // in which case it fails too.
  if (e.armado == 0 || n < e.armado || (n > e.armado && !e.desde)) return 0;
  switch (e.fallo.load()) {
    case Fallo::fin_del_proceso:
      // _Exit runs no destructors or atexit handlers and flushes nothing, as if the process had
      // crashed.
      std::_Exit(86);
    case Fallo::entrada_salida:
      return EIO;
    case Fallo::disco_lleno:
    default:
      return ENOSPC;
  }
}

}  // namespace tts::fallos

#endif
