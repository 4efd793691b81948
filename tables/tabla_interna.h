// Lo que guarda una Tabla abierta, para los archivos de tables/ que la implementan: tabla.cpp
// (abrir, crear, cerrar y el índice), filas.cpp (leer y escribir campos, añadir filas) y
// recorrido.cpp (el recorrido con su filtro y su orden). No es parte de la interfaz.
//
// Los registros están en memoria, uno tras otro, tal como van en el archivo; los que se
// graban se añaden detrás y se pasan al archivo por trozos (volcar) y al cerrar. El recorrido
// es la lista de los registros que se ven, en el orden elegido; se rehace cuando cambian el
// filtro, el orden o las filas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/bloqueo.h"
#include "tables/lectura.h"
#include "tables/tabla.h"

namespace tts {

class Informe;

namespace tabla_interna {

// Una etiqueta del índice de producción: su nombre y el campo que ordena.
struct Etiqueta {
  std::string nombre;
  std::size_t campo;
};

// Nombres de campo sin distinguir a-z de A-Z, como los busca dBase, sin formar otro texto
// en cada búsqueda.
struct DispersionNombre {
  using is_transparent = void;
  std::size_t operator()(std::string_view n) const;
};
struct IgualNombre {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using PorNombre = std::unordered_map<std::string, std::size_t, DispersionNombre, IgualNombre>;

// Lo que se acumula en memoria antes de escribirlo en el archivo.
inline constexpr std::size_t kVolcado = std::size_t{1} << 20;

}  // namespace tabla_interna

struct Tabla::Impl {
  using Campo = lectura::Campo;

  Impl(ArchivoBloqueado a, std::filesystem::path r, std::string n)
      : ruta(std::move(r)), nombre(std::move(n)), archivo(std::move(a)) {}

  std::filesystem::path ruta;
  std::string nombre;  // para los mensajes: el del componente o el del archivo
  ArchivoBloqueado archivo;
  std::optional<ArchivoBloqueado> archivo_indice;  // el .MDX que creó esta tabla, abierto con ella
  bool abierta = true;
  bool escrita = false;  // se escribió algo por este archivo: su cierre se comprueba
  lectura::Estructura est;
  std::string cabecera;
  std::string registros;     // todos los registros, uno tras otro
  std::size_t en_disco = 0;  // cuántos están ya en el archivo
  bool cambios = false;      // filas grabadas desde que se abrió
  Informe* informe = nullptr;
  std::vector<DefinicionCampo> definiciones;
  tabla_interna::PorNombre por_nombre;
  std::vector<tabla_interna::Etiqueta> etiquetas;

  bool fila_pendiente = false;
  std::string fila;

  std::optional<std::size_t> filtro_campo;
  std::string filtro_valor;
  std::optional<std::size_t> indice;                // en etiquetas
  mutable std::vector<std::uint32_t> orden_indice;  // todos los registros en el orden del índice
  mutable bool orden_indice_valido = false;

  mutable std::vector<std::uint32_t> recorrido;
  mutable std::size_t posicion = 0;
  mutable bool recorrido_sucio = false;
  mutable std::size_t registro_tras_grabar = 0;

  // --- tabla.cpp ---
  // La estructura, la cabecera y los registros de los bytes del .DBF (ya leídos o recién
  // escritos), y los nombres de sus campos visibles.
  void cargar(std::string datos);
  void volcar();
  void escribir_indice();

  // --- filas.cpp ---
  std::size_t cuantos_registros() const { return registros.size() / est.long_registro; }
  std::string_view registro(std::size_t i) const {
    return std::string_view(registros).substr(i * est.long_registro, est.long_registro);
  }
  static std::string_view valor(std::string_view reg, const Campo& c) { return reg.substr(c.desplazamiento, c.longitud); }
  void comprobar_abierta() const;
  const Campo& campo(std::string_view n) const;
  std::size_t indice_campo(std::string_view n) const { return static_cast<std::size_t>(&campo(n) - est.campos.data()); }
  std::string_view actual() const;
  std::string leer_texto(const Campo& c) const;
  std::string_view crudo(const Campo& c) const;
  void escribir_campo(const Campo& c, std::string_view t, bool derecha);
  const Campo& campo_para_poner(std::string_view n);
  void poner_caracteres(const Campo& c, std::string_view t);
  void poner_numero(const Campo& c, const std::string& t);
  std::string formatear(const Campo& c, double v) const;
  [[noreturn]] void no_escribible(const Campo& c) const;

  // --- recorrido.cpp ---
  std::vector<std::uint32_t> ordenados(const Campo& c) const;
  void ordenar_indice() const;
  bool pasa(std::size_t i) const;
  void rehacer_recorrido() const;
  void al_dia() const;
  void empezar();
};

}  // namespace tts
