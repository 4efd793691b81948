// SPDX-License-Identifier: EUPL-1.2
#include "app/ejecuciones/ver_horarios.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "app/ejecuciones/proteccion.h"
#include "comun/rutas.h"
#include "horarios/horarios.h"

namespace tts {

namespace fs = std::filesystem;

namespace {

// Lo más que se toma del nombre del resultado, para que la ruta de la página no pase de lo
// que Windows admite.
constexpr std::size_t kLargoNombre = 64;

// FNV-1a de 32 bits: la misma marca para la misma ruta, en las dos plataformas.
std::uint32_t marca(std::string_view texto) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : texto) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

fs::path nombre_pagina_horarios(const fs::path& resultado) {
  std::error_code ec;
  fs::path completa = fs::absolute(resultado, ec);
  if (ec) completa = resultado;
  std::string nombre = texto_ruta(resultado.stem());
  if (nombre.size() > kLargoNombre) {
    std::size_t largo = kLargoNombre;
    while (largo > 0 && (static_cast<unsigned char>(nombre[largo]) & 0xC0) == 0x80) --largo;  // sin partir una letra
    nombre.resize(largo);
  }
  static constexpr char kCifras[] = "0123456789abcdef";
  const std::uint32_t m = marca(texto_ruta(completa.lexically_normal()));
  nombre += '-';
  for (int i = 28; i >= 0; i -= 4) nombre += kCifras[(m >> i) & 0xF];
  nombre += ".html";
  return ruta_de_texto(nombre);
}

void ver_horarios(Interfaz& interfaz, const fs::path& resultado, const fs::path& origen, const fs::path& temporal) {
  fs::path pagina;
  const bool escrita = sin_salirse(interfaz, nullptr, [&] {
    CursorEspera cursor(interfaz);
    pagina = carpeta_paginas(temporal) / nombre_pagina_horarios(resultado);
    horarios::escribir_pagina_horarios(resultado, origen, pagina);
  });
  if (escrita) abrir_pagina(interfaz, pagina, "la página de los horarios");
}

}  // namespace tts
