// SPDX-License-Identifier: EUPL-1.2
// Abrir para el usuario: se prueba cada archivo en su orden hasta que uno se abre, también
// cuando el aviso de que no se abrió llega después de volver (como en Linux, al acabar
// xdg-open); y si no se abre ninguno, se dice una vez, nombrándolo.
#include <gtest/gtest.h>

#include <deque>

#include "app/ejecuciones/interfaz.h"
#include "tests/apoyo/interfaz_falsa.h"

namespace tts::prueba {
namespace {

namespace fs = std::filesystem;

// Una interfaz cuyo escritorio contesta más tarde, si se le dice: guarda los avisos y los da
// al pedírselo.
class InterfazLenta : public InterfazFalsa {
 public:
  bool tarde = true;
  std::deque<std::function<void()>> pendientes;
  void abrir(const fs::path& archivo, std::function<void()> no_abierto) override {
    if (!tarde) return InterfazFalsa::abrir(archivo, std::move(no_abierto));
    abiertos.push_back(archivo);
    if (no_se_abren.count(archivo) > 0) pendientes.push_back(std::move(no_abierto));
  }
  void contestar() {
    while (!pendientes.empty()) {
      auto aviso = std::move(pendientes.front());
      pendientes.pop_front();
      aviso();
    }
  }
};

TEST(Abrir, ElPrimeroQueSeAbraYSiNingunoSeDice) {
  const fs::path hlp = "/c/TAMDIR/BRELOVA.HLP", pagina = "/ayuda/TransTamsoBrelova-ayuda.html";
  using Rutas = std::vector<fs::path>;
  struct Caso {
    const char* nombre;
    Rutas archivos;
    Rutas no_se_abren;
    Rutas intentados;
    bool ninguno;
  };
  const Caso casos[] = {
      {"el primero se abre", {hlp, pagina}, {}, {hlp}, false},
      {"el primero no, el segundo sí", {hlp, pagina}, {hlp}, {hlp, pagina}, false},
      {"ninguno", {hlp, pagina}, {hlp, pagina}, {hlp, pagina}, true},
      {"lista vacía", {}, {}, {}, true},
  };
  for (const auto& c : casos) {
    for (bool lenta : {false, true}) {
      SCOPED_TRACE(std::string(c.nombre) + (lenta ? " (aviso tardío)" : ""));
      InterfazLenta interfaz;
      interfaz.tarde = lenta;
      interfaz.no_se_abren = {c.no_se_abren.begin(), c.no_se_abren.end()};
      int ningunos = 0;
      abrir_el_primero(interfaz, c.archivos, [&] { ++ningunos; });
      interfaz.contestar();  // cada aviso tardío puede pedir el siguiente, que también se contesta
      EXPECT_EQ(interfaz.abiertos, c.intentados);
      EXPECT_EQ(ningunos, c.ninguno ? 1 : 0);
    }
  }
}

TEST(Abrir, UnaPaginaQueNoSeAbreSeDiceNombrandola) {
  const fs::path pagina = "/tmp/horarios de 2024.html";
  InterfazLenta interfaz;
  interfaz.no_se_abren = {pagina};
  abrir_pagina(interfaz, pagina, "la página de los horarios");
  EXPECT_TRUE(interfaz.errores.empty()) << "aún no se sabe";
  interfaz.contestar();
  ASSERT_EQ(interfaz.errores.size(), 1u);
  EXPECT_EQ(interfaz.errores[0],
            "No se ha podido abrir la página de los horarios «/tmp/horarios de 2024.html»: ningún navegador de este "
            "equipo la ha abierto (quizá no hay ninguno instalado). Ábrala con el navegador que tenga, o instale uno.");

  InterfazFalsa abre;
  abrir_pagina(abre, pagina, "la página de los horarios");
  EXPECT_EQ(abre.abiertos, std::vector<fs::path>{pagina});
  EXPECT_TRUE(abre.errores.empty());
}

}  // namespace
}  // namespace tts::prueba
