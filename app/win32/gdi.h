// SPDX-License-Identifier: EUPL-1.2
// Propiedad de los objetos de la API de Windows que hay que devolver: un objeto de GDI
// (pincel, fuente, mapa de bits) se borra con DeleteObject, una lista de imágenes con
// ImageList_Destroy, un contexto de dispositivo de memoria con DeleteDC.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <type_traits>

namespace tts {

struct BorrarObjeto {
  void operator()(void* objeto) const { DeleteObject(static_cast<HGDIOBJ>(objeto)); }
};
struct BorrarLista {
  void operator()(_IMAGELIST* lista) const { ImageList_Destroy(lista); }
};
struct BorrarDC {
  void operator()(HDC__* dc) const { DeleteDC(dc); }
};

template <typename H>
using Gdi = std::unique_ptr<std::remove_pointer_t<H>, BorrarObjeto>;
using ListaImagenes = std::unique_ptr<_IMAGELIST, BorrarLista>;
using DCMemoria = std::unique_ptr<HDC__, BorrarDC>;

// Deja un objeto elegido en un contexto mientras vive y devuelve el anterior al acabar.
class Eleccion {
 public:
  Eleccion(HDC dc, HGDIOBJ objeto) : dc_(dc), anterior_(SelectObject(dc, objeto)) {}
  ~Eleccion() { SelectObject(dc_, anterior_); }
  Eleccion(const Eleccion&) = delete;
  Eleccion& operator=(const Eleccion&) = delete;

 private:
  HDC dc_;
  HGDIOBJ anterior_;
};

}  // namespace tts
