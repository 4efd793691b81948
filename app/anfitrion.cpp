// SPDX-License-Identifier: EUPL-1.2
#include "app/anfitrion.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tts {

// Holds the private xcb connection and the id of the watched window; desaparecida compares each
// destroy notice against vigilada, which stays 0 until vigilar is called.
struct ConexionX11::Datos {
  xcb_connection_t* conexion = nullptr;
  std::uint32_t vigilada = 0;
};

std::unique_ptr<ConexionX11> ConexionX11::abrir() {
  // Without DISPLAY there is no server to reach, so abrir returns nothing instead of attempting a
  // connection.
  if (std::getenv("DISPLAY") == nullptr) return nullptr;
  auto datos = std::make_unique<Datos>();
  datos->conexion = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even when it fails, so the error has to be checked and
  // that object still disconnected.
  if (xcb_connection_has_error(datos->conexion) != 0) {
    xcb_disconnect(datos->conexion);
    return nullptr;
  }
  return std::make_unique<ConexionX11>(Llave{}, std::move(datos));
}

ConexionX11::ConexionX11(Llave, std::unique_ptr<Datos> datos) : datos_(std::move(datos)) {}

ConexionX11::~ConexionX11() { xcb_disconnect(datos_->conexion); }

bool ConexionX11::existe_ventana(std::uint32_t id) {
  // X11 never uses 0 as a window id, so this case is answered without a round trip to the server.
  if (id == 0) return false;
  xcb_generic_error_t* error = nullptr;
  // This blocks until the server answers; for a window that does not exist the reply is null and
  // an error is set instead, and both are released with free.
  xcb_get_window_attributes_reply_t* respuesta = xcb_get_window_attributes_reply(
      datos_->conexion, xcb_get_window_attributes(datos_->conexion, id), &error);
  std::free(error);
  const bool existe = respuesta != nullptr;
  std::free(respuesta);
  return existe;
}

bool ConexionX11::vigilar(std::uint32_t id) {
  datos_->vigilada = id;
  const std::uint32_t mascara = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(datos_->conexion, id, XCB_CW_EVENT_MASK, &mascara);
  xcb_flush(datos_->conexion);
  // La pregunta por la ventana va detrás del cambio de máscara: si la ventana sigue viva en
  // su respuesta, su destrucción llegará como aviso.
  return existe_ventana(id);
}

int ConexionX11::descriptor() const { return xcb_get_file_descriptor(datos_->conexion); }

bool ConexionX11::desaparecida() {
  bool ida = xcb_connection_has_error(datos_->conexion) != 0;
  // Drains every queued event without blocking, so events already read do not signal the
  // descriptor again; a broken connection also counts as gone.
  while (xcb_generic_event_t* aviso = xcb_poll_for_event(datos_->conexion)) {
    // The top bit only marks events sent by another client, so it is masked off before comparing
    // the type.
    const auto tipo = aviso->response_type & 0x7F;
    if (tipo == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<xcb_destroy_notify_event_t*>(aviso)->window == datos_->vigilada) {
      ida = true;
    }
    std::free(aviso);
  }
  return ida;
}

}  // namespace tts
