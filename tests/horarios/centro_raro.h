// SPDX-License-Identifier: EUPL-1.2
// El centro pequeño de tests/fixtures/horarios (generar.py), con un caso de cada cosa que la
// página debe listar, copiado a una carpeta temporal: su resultado, su origen y dónde va su
// página.
#pragma once

#include <filesystem>

#include "tests/apoyo/apoyo.h"

namespace tts::horarios {

struct CentroRaro {
  prueba::CarpetaTemporal tmp;
  std::filesystem::path resultado = tmp / "raros-resultado.xml";
  std::filesystem::path origen = tmp / "raros-origen.xml";
  std::filesystem::path pagina = tmp / "raros.html";
  CentroRaro() {
    std::filesystem::copy_file(prueba::fixture("horarios/raros-resultado.xml"), resultado);
    std::filesystem::copy_file(prueba::fixture("horarios/raros-origen.xml"), origen);
  }
};

}  // namespace tts::horarios
