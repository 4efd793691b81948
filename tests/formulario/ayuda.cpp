// SPDX-License-Identifier: EUPL-1.2
// Las quejas de la ayuda cuando nada abre lo que existe: nombran lo que se intentó y dicen con
// qué se abre cada cosa.
#include <gtest/gtest.h>

#include "app/formulario/ayuda.h"

namespace tts::prueba {
namespace {

TEST(Ayuda, LaQuejaDiceQueNoSeAbrioYConQue) {
  const std::filesystem::path hlp = "/prefijo/drive_c/TAMDIR/BRELOVA.HLP";
  const std::filesystem::path pagina = "/usr/share/transtamsobrelova/TransTamsoBrelova-ayuda.html";
  struct Caso {
    const char* nombre;
    std::vector<std::filesystem::path> intentados;
    std::string queja;
  };
  const Caso casos[] = {
      {"sólo el archivo de ayuda",
       {hlp},
       "No se ha podido abrir el archivo de ayuda «/prefijo/drive_c/TAMDIR/BRELOVA.HLP»: ningún programa de este "
       "equipo abre los archivos .HLP (quizá no hay ninguno instalado). Abra ese archivo con el programa que tenga, o "
       "instale uno que lo abra."},
      {"sólo la página",
       {pagina},
       "No se ha podido abrir la página de ayuda «/usr/share/transtamsobrelova/TransTamsoBrelova-ayuda.html»: ningún "
       "navegador de este equipo la ha abierto (quizá no hay ninguno instalado). Ábrala con el navegador que tenga, o "
       "instale uno."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(queja_ayuda_sin_abrir(hlp, c.intentados), c.queja) << c.nombre;
  }
}

}  // namespace
}  // namespace tts::prueba
