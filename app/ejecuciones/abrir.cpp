// SPDX-License-Identifier: EUPL-1.2
// Abrir archivos para el usuario (la ayuda, las páginas que escribe la utilidad) o decirle
// que no hay con qué.
#include <memory>
#include <utility>

#include "app/ejecuciones/interfaz.h"
#include "comun/rutas.h"
#include "comun/texto.h"

namespace tts {

namespace fs = std::filesystem;

namespace {

// Prueba archivos[i] y, si no se abre, el siguiente. La lista viaja en un puntero compartido
// porque el aviso de que no se abrió puede llegar después de volver (Interfaz::abrir).
void probar(Interfaz& interfaz, std::shared_ptr<const std::vector<fs::path>> archivos, std::size_t i,
            std::function<void()> ninguno) {
  if (i >= archivos->size()) {
    if (ninguno) ninguno();
    return;
  }
  const fs::path& archivo = (*archivos)[i];
  interfaz.abrir(archivo, [&interfaz, archivos, i, ninguno = std::move(ninguno)]() mutable {
    probar(interfaz, std::move(archivos), i + 1, std::move(ninguno));
  });
}

bool es_pagina(const fs::path& archivo) {
  const std::string extension = texto_ruta(archivo.extension());
  return iguales_sin_mayusculas(extension, ".html") || iguales_sin_mayusculas(extension, ".htm");
}

}  // namespace

void abrir_el_primero(Interfaz& interfaz, std::vector<fs::path> archivos, std::function<void()> ninguno) {
  probar(interfaz, std::make_shared<const std::vector<fs::path>>(std::move(archivos)), 0, std::move(ninguno));
}

void abrir_pagina(Interfaz& interfaz, const fs::path& pagina, std::string_view que) {
  abrir_el_primero(interfaz, {pagina},
                   [&interfaz, pagina, que = std::string(que)] { interfaz.error(queja_abrir(que, pagina), nullptr); });
}

std::string queja_abrir(std::string_view que, const fs::path& archivo) {
  std::string texto = "No se ha podido abrir " + std::string(que) + " «" + texto_ruta(archivo) + "»: ";
  if (es_pagina(archivo)) {
    texto += "ningún navegador de este equipo la ha abierto (quizá no hay ninguno instalado). Ábrala con el "
             "navegador que tenga, o instale uno.";
  } else {
    const std::string extension = texto_ruta(archivo.extension());
    texto += "ningún programa de este equipo abre los archivos " +
             (extension.empty() ? std::string("de ese tipo") : extension) +
             " (quizá no hay ninguno instalado). Abra ese archivo con el programa que tenga, o instale uno que lo abra.";
  }
  return texto;
}

}  // namespace tts
