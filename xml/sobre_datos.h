// SPDX-License-Identifier: EUPL-1.2
// Lo que un Sobre guarda de un archivo leído (xml/sobre.h), compartido por la lectura en
// flujo (xml/lectura.cpp) y el recorrido de registros (xml/sobre.cpp): de cada grupo pedido,
// los textos de todos sus datos en un solo bloque, con índices de 32 bits. Sólo para xml/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xml/documento.h"
#include "xml/sobre.h"

namespace tts::xml_interno {

struct DatoLeido {
  std::uint32_t nombre;  // índice en nombres
  std::uint32_t desde;   // texto: textos[desde, desde + largo)
  std::uint32_t largo;
};

struct RegistroLeido {
  std::uint32_t primer_dato;  // índice en datos
  std::uint32_t datos;
};

struct GrupoLeido {
  std::string seq;
  bool presente = false;  // el archivo lo tiene
  std::string textos;
  std::vector<std::string> nombres;  // nombre_dato distintos ("" si no lo lleva)
  std::vector<DatoLeido> datos;
  std::vector<RegistroLeido> registros;
  std::vector<std::uint32_t> propios;  // índices en datos
  std::string_view texto(const DatoLeido& d) const { return std::string_view(textos).substr(d.desde, d.largo); }
};

struct DatosSobre {
  bool tiene_bloque = false;
  std::optional<std::string> leido_como_utf8;
  std::vector<GrupoLeido> grupos;
  std::unique_ptr<Documento> prologo;
};

// La lectura en flujo (xml/lectura.cpp), que hace los Sobre.
struct LecturaSobre {
  // Lee unos bytes como Sobre::leer_memoria, pero a trozos del tamaño dado (las pruebas
  // comprueban que lo leído no depende de dónde caen los cortes).
  static Sobre leer_a_trozos(std::string_view bytes, std::size_t trozo, std::span<const std::string_view> grupos,
                             std::string_view nombre = "", bool con_prologo = false);
  static Sobre hacer(std::unique_ptr<DatosSobre> datos) { return Sobre(std::move(datos)); }
};

}  // namespace tts::xml_interno
