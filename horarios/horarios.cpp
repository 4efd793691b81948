// SPDX-License-Identifier: EUPL-1.2
#include "horarios/horarios.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/rutas.h"
#include "horarios/lectura.h"
#include "horarios/origen.h"
#include "horarios/pagina.h"
#include "horarios/semana.h"

namespace tts::horarios {

namespace fs = std::filesystem;

namespace {

// Lo que se hace tras remediar un fallo al escribir la página.
constexpr std::string_view kPedirOtraVez = "vuelva a pedir la página";

// The page names files only by their last path component.
std::string nombre_de(const fs::path& ruta) { return texto_ruta(ruta.filename()); }

// La página se escribe en un temporal de su carpeta, que se pone en su lugar sólo al
// confirmar(); sin confirmar, el temporal se borra y la página de antes sigue como estaba.
class GuardadoPagina {
 public:
  explicit GuardadoPagina(const fs::path& pagina) : pagina_(pagina) {
    std::random_device azar;
    for (;;) {
      // Builds a 64-bit value from two draws and writes it as 16 hex digits, one per nibble from
      // bit 60 down. For `horario.html` this gives `horario.html.<16 digits>.tmp` in the same
      // folder, so the later replacement stays within one directory.
      const std::uint64_t n = (static_cast<std::uint64_t>(azar()) << 32) ^ azar();
      static constexpr char kCifras[] = "0123456789abcdef";
      std::string sufijo = ".";
      for (int i = 60; i >= 0; i -= 4) sufijo += kCifras[(n >> i) & 0xF];
      sufijo += ".tmp";
      fs::path nombre = pagina.filename();
      nombre += ruta_de_texto(sufijo);
      temporal_ = pagina.parent_path() / nombre;
      std::error_code ec;
      // A new name is drawn while the candidate exists. If existence cannot be checked, the
      // current name is used.
      if (!fs::exists(temporal_, ec) || ec) break;
    }
  }
  ~GuardadoPagina() {
    if (confirmado_) return;
    std::error_code ec;
    // The removal error is ignored, so this destructor never throws, including during unwinding
    // after an Error.
    fs::remove(temporal_, ec);
  }
  GuardadoPagina(const GuardadoPagina&) = delete;
  GuardadoPagina& operator=(const GuardadoPagina&) = delete;

  const fs::path& temporal() const { return temporal_; }

  void confirmar() {
    if (auto motivo = intentar_sustituir(temporal_, pagina_))
      throw Error("No se puede guardar la página «" + texto_ruta(pagina_) + "» (" + *motivo + ")." +
                  que_hacer(*motivo, kPedirOtraVez));
    // Set only after the replacement succeeded. On a throw the destructor still removes the
    // temporary.
    confirmado_ = true;
  }

 private:
  fs::path pagina_;
  fs::path temporal_;
  bool confirmado_ = false;
};

// Lo que no vale de la página pedida, antes de leer nada.
void comprobar_pagina(const fs::path& pagina, const fs::path& resultado, const fs::path& origen) {
  const std::string nombre = "«" + texto_ruta(pagina) + "»";
  std::error_code ec;
  const fs::path carpeta = pagina.parent_path();
  if (pagina.filename().empty())
    throw Error("La página de horarios necesita un nombre de archivo, no sólo una carpeta: " + nombre + ".");
  // An empty parent means a bare file name in the current folder, which is not checked.
  if (!carpeta.empty() && !fs::is_directory(carpeta, ec))
    throw Error("No se puede escribir la página " + nombre + ": la carpeta «" + texto_ruta(carpeta) +
                "» no existe. Elija una carpeta que exista.");
  if (fs::is_directory(pagina, ec))
    throw Error("No se puede escribir la página " + nombre + ": es una carpeta. Elija un nombre de archivo.");
  for (const fs::path& leido : {resultado, origen}) {
    // `exists` comes first because `equivalent` reports an error for a missing path. If
    // `equivalent` fails, the page is allowed.
    if (fs::exists(pagina, ec) && fs::equivalent(pagina, leido, ec) && !ec)
      throw Error("La página " + nombre + " no puede escribirse sobre el archivo «" + texto_ruta(leido) +
                  "», que es uno de los que se leen. Elija otro nombre para la página.");
  }
}

}  // namespace

fs::path pagina_junto_al_resultado(const fs::path& resultado) {
  fs::path pagina = resultado;
  pagina.replace_extension(".html");
  return pagina;
}

ResumenPagina escribir_pagina_horarios(const fs::path& resultado, const fs::path& origen, const fs::path& pagina) {
  // Runs before any reading, so a bad page path fails without parsing either file.
  comprobar_pagina(pagina, resultado, origen);
  // El origen primero: su lectura prepara libxml2 (también la codificación windows-1252),
  // que la del resultado usa después.
  const NombresOrigen nombres = NombresOrigen::leer(origen);
  Semana semana(nombres);
  const CabeceraResultado cabecera = recorrer_resultado(resultado, semana);
  semana.revisar();

  GuardadoPagina guardado(pagina);
  try {
    // Scoped inside the try, so the output object is gone before `confirmar` moves the temporary
    // into place.
    ArchivoEnEscritura salida(guardado.temporal());
    escribir_pagina(semana, {nombre_de(resultado), nombre_de(origen), cabecera.fecha}, salida);
    salida.terminar();
  } catch (const ErrorArchivo& e) {
    throw Error("No se puede escribir la página «" + texto_ruta(pagina) + "» (" + e.motivo() + ")." +
                que_hacer(e.motivo(), kPedirOtraVez));
  }
  guardado.confirmar();

  ResumenPagina r;
  r.pagina = pagina;
  r.profesores = semana.elementos(Clase::profesor).size();
  r.unidades = semana.elementos(Clase::unidad).size();
  r.dependencias = semana.elementos(Clase::dependencia).size();
  r.entradas = semana.entradas().size();
  r.choques = semana.choques().size();
  r.desconocidas = semana.desconocidas().size();
  for (const EntradaRara& rara : semana.raras())
    if (rara.motivo != EntradaRara::Motivo::tramo_desconocido) ++r.fuera;
  r.sin_entradas = semana.sin_entradas().size();
  r.compartidas = semana.compartidas();
  return r;
}

}  // namespace tts::horarios
