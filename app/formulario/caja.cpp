// SPDX-License-Identifier: EUPL-1.2
#include "app/formulario/caja.h"

#include <algorithm>

#include "app/ejecuciones/ejecuciones.h"
#include "comun/informe.h"

namespace tts {

namespace {

// This scales from 96 dpi with rounding to nearest, and `long long` keeps the product from
// overflowing. For example, 800 at 120 ppp gives (96000+48)/96 = 1000.
int escala(int valor, int ppp) { return static_cast<int>((static_cast<long long>(valor) * ppp + 48) / 96); }

}  // namespace

std::string texto_avisos(std::size_t avisos) {
  if (avisos == 0) return {};
  // A single warning takes the singular wording.
  if (avisos == 1) return "El parte tiene 1 aviso.";
  return "El parte tiene " + std::to_string(avisos) + " avisos.";
}

std::string texto_parte(const Informe& informe) {
  std::string avisos, resto;
  // Warnings and other notes are gathered separately, then joined with warnings first, each group
  // keeping its original order.
  for (const auto& nota : informe.notas()) {
    if (nota.tipo == Informe::Tipo::aviso) {
      avisos += "Aviso: " + nota.texto + "\n";
    } else {
      resto += nota.texto + "\n";
    }
  }
  return avisos + resto;
}

Caja describir_caja(bool es_error, std::string_view texto, const Informe* informe,
                    const std::vector<AccionMensaje>& acciones) {
  Caja caja;
  // An error always gets the error icon. Only a plain message equal to `kNoExisteArchivo` gets the
  // warning icon.
  caja.icono = es_error ? Icono::error : texto == kNoExisteArchivo ? Icono::aviso : Icono::informacion;
  caja.titulo = kTituloAplicacion;
  caja.texto = texto;
  caja.botones.push_back({std::string(kAceptar), BotonCaja::Hace::cerrar});
  // A null or empty report adds neither the count nor "Ver el parte".
  if (informe != nullptr && !informe->vacio()) {
    caja.avisos = texto_avisos(informe->avisos());
    caja.botones.push_back({std::string(kVerParte), BotonCaja::Hace::ver_parte});
  }
  for (std::size_t i = 0; i < acciones.size(); ++i)
    caja.botones.push_back({acciones[i].texto, BotonCaja::Hace::accion, i});
  return caja;
}

SitioParte sitio_parte(const Rectangulo& trabajo, int ppp, int ancho_marco, int alto_marco) {
  SitioParte sitio;
  // Each size is the scaled client size plus the frame, clamped to the work area. Say the work
  // area is 1920 wide at 96 ppp with a 16-pixel frame: the width is 816 and x = (1920-816)/2 =
  // 552.
  const int ancho = std::min(escala(kAnchoParte, ppp) + ancho_marco, trabajo.ancho);
  const int alto = std::min(escala(kAltoParte, ppp) + alto_marco, trabajo.alto);
  sitio.ancho_minimo = std::min(escala(kAnchoMinimoParte, ppp) + ancho_marco, trabajo.ancho);
  sitio.alto_minimo = std::min(escala(kAltoMinimoParte, ppp) + alto_marco, trabajo.alto);
  sitio.ventana = {trabajo.x + (trabajo.ancho - ancho) / 2, trabajo.y + (trabajo.alto - alto) / 2, ancho, alto};
  return sitio;
}

}  // namespace tts
