// SPDX-License-Identifier: EUPL-1.2
// La lectura del sobre: la lectura en flujo (xml/flujo.h) le avisa de cada etiqueta y cada
// texto, y aquí se guarda sólo lo que piden los lectores (los registros y los datos propios
// de los grupos pedidos) y, si se pide, lo que el documento tiene fuera de su raíz.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "comun/error.h"
#include "xml/flujo.h"
#include "xml/interno.h"
#include "xml/sobre.h"
#include "xml/sobre_datos.h"

namespace tts {

using namespace xml_interno;

namespace {

// Lo que es cada elemento abierto para la lectura.
enum class Papel : unsigned char {
  otro,       // nada que guardar (pero su texto cuenta si está dentro de un dato)
  servicio,   // la raíz SERVICIO
  bloque,     // /SERVICIO/BLOQUE_DATOS
  grupo,      // un grupo pedido
  registro,   // un registro de un grupo pedido
  dato,       // un dato de un registro o un dato propio de un grupo pedido: su texto se guarda
};

// Lo que guarda la lectura de un sobre.
class Lectura final : public ReceptorXml {
 public:
  explicit Lectura(DatosSobre& s) : sobre(s) {}

  void empieza(const EtiquetaXml& e) override {
    const Papel papel = papel_de(e);
    if (papel == Papel::dato) ++datos_abiertos;
    abiertos.push_back(papel);
  }

  void acaba() override {
    const Papel papel = abiertos.back();
    abiertos.pop_back();
    if (papel == Papel::dato) --datos_abiertos;
    if (papel == Papel::registro) registro = nullptr;
    if (papel == Papel::grupo) grupo = nullptr;
  }

  void texto(std::string_view t) override {
    if (datos_abiertos == 0) return;
    grupo->textos.append(t);
    grupo->datos.back().largo += static_cast<std::uint32_t>(t.size());
  }

 private:
  Papel papel_de(const EtiquetaXml& e) {
    if (abiertos.empty()) return e.es("SERVICIO") ? Papel::servicio : Papel::otro;
    switch (abiertos.back()) {
      case Papel::servicio:
        if (!e.es("BLOQUE_DATOS")) return Papel::otro;
        sobre.tiene_bloque = true;
        return Papel::bloque;
      case Papel::bloque: {
        if (!e.es("grupo_datos")) return Papel::otro;
        const auto seq = e.atributo("seq");
        if (!seq) return Papel::otro;
        for (auto& g : sobre.grupos)
          if (g.seq == *seq) {
            g.presente = true;
            grupo = &g;
            return Papel::grupo;
          }
        return Papel::otro;
      }
      case Papel::grupo:
        if (e.es("grupo_datos")) {
          grupo->registros.push_back({static_cast<std::uint32_t>(grupo->datos.size()), 0});
          registro = &grupo->registros.back();
          return Papel::registro;
        }
        if (e.es("dato")) {
          grupo->propios.push_back(static_cast<std::uint32_t>(grupo->datos.size()));
          empezar_dato(e);
          return Papel::dato;
        }
        return Papel::otro;
      case Papel::registro:
        if (!e.es("dato")) return Papel::otro;
        ++registro->datos;
        empezar_dato(e);
        return Papel::dato;
      default: return Papel::otro;
    }
  }

  void empezar_dato(const EtiquetaXml& e) {
    const std::string_view nombre = e.atributo("nombre_dato").value_or("");
    auto& nombres = grupo->nombres;
    auto hallado = std::find(nombres.begin(), nombres.end(), nombre);
    if (hallado == nombres.end()) hallado = nombres.insert(nombres.end(), std::string(nombre));
    if (grupo->textos.size() > static_cast<std::size_t>(UINT32_MAX) || grupo->datos.size() >= UINT32_MAX)
      throw Error("El grupo «" + grupo->seq + "» del archivo XML es demasiado grande");
    grupo->datos.push_back({static_cast<std::uint32_t>(hallado - nombres.begin()),
                            static_cast<std::uint32_t>(grupo->textos.size()), 0});
  }

  DatosSobre& sobre;
  std::vector<Papel> abiertos;      // un papel por elemento abierto
  GrupoLeido* grupo = nullptr;      // el grupo pedido abierto
  RegistroLeido* registro = nullptr;
  std::size_t datos_abiertos = 0;   // > 0 dentro de un dato que se guarda
};

// Los datos de un sobre con sus grupos pedidos (sin repetir), vacíos.
std::unique_ptr<DatosSobre> pedidos(std::span<const std::string_view> grupos) {
  auto sobre = std::make_unique<DatosSobre>();
  for (auto seq : grupos)
    if (std::none_of(sobre->grupos.begin(), sobre->grupos.end(), [&](const GrupoLeido& g) { return g.seq == seq; }))
      sobre->grupos.push_back(GrupoLeido{std::string(seq), false, {}, {}, {}, {}, {}});
  return sobre;
}

// Lo leído, con lo que la lectura sabe del archivo.
Sobre hecho(std::unique_ptr<DatosSobre> sobre, LeidoEnFlujo leido) {
  sobre->prologo = std::move(leido.prologo);
  sobre->leido_como_utf8 = std::move(leido.leido_como_utf8);
  return LecturaSobre::hacer(std::move(sobre));
}

// Una lectura con las frases y los errores de la carga entera: da los mismos que
// Documento::cargar.
OpcionesFlujo opciones(bool con_prologo) {
  OpcionesFlujo o;
  o.errores = ErroresXml::como_documento;
  o.con_prologo = con_prologo;
  return o;
}

}  // namespace

Sobre LecturaSobre::leer_a_trozos(std::string_view bytes, std::size_t trozo, std::span<const std::string_view> grupos,
                                  std::string_view nombre, bool con_prologo) {
  auto sobre = pedidos(grupos);
  Lectura lectura(*sobre);
  LeidoEnFlujo leido =
      leer_en_flujo_memoria(bytes, nombre, lectura, frases_administracion(), opciones(con_prologo), trozo);
  return hecho(std::move(sobre), std::move(leido));
}

Sobre Sobre::leer(const std::filesystem::path& archivo, std::span<const std::string_view> grupos, bool con_prologo) {
  auto sobre = pedidos(grupos);
  Lectura lectura(*sobre);
  LeidoEnFlujo leido = leer_en_flujo(archivo, lectura, frases_administracion(), opciones(con_prologo));
  return hecho(std::move(sobre), std::move(leido));
}

Sobre Sobre::leer_memoria(std::string_view bytes, std::span<const std::string_view> grupos, std::string_view nombre,
                          bool con_prologo) {
  return LecturaSobre::leer_a_trozos(bytes, kTrozoFlujo, grupos, nombre, con_prologo);
}

}  // namespace tts
