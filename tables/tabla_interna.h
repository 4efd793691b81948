// SPDX-License-Identifier: EUPL-1.2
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

// Hasta cuántos campos se buscan recorriéndolos, más deprisa que por dispersión.
inline constexpr std::size_t kCamposARecorrer = 32;

// Lo que se acumula en memoria antes de escribirlo en el archivo.
inline constexpr std::size_t kVolcado = std::size_t{1} << 20;

// Los registros de una tabla abierta, uno tras otro como van en el archivo: los que se
// leyeron, en el bloque leído, y los que se graban después, en trozos de unos 64 KiB que
// nunca se mueven. Así la tabla que crece no ocupa, al copiarse a un sitio mayor, el doble
// de lo que guarda.
class Registros {
 public:
  void empezar(std::string leidos, std::size_t largo);  // largo: bytes de cada registro
  std::size_t cuantos() const { return leidos_ + grabados_; }
  std::size_t bytes() const { return cuantos() * largo_; }
  std::string_view operator[](std::size_t i) const;
  void anadir(std::string_view registro);
  // Los bytes de los registros desde el número i hasta el último, seguidos.
  std::string desde(std::size_t i) const;

 private:
  static constexpr std::size_t kTrozo = std::size_t{64} << 10;
  std::size_t largo_ = 1;
  std::string primero_;  // los leídos del archivo
  std::size_t leidos_ = 0;
  std::vector<std::string> trozos_;
  std::size_t por_trozo_ = 1;
  std::size_t grabados_ = 0;
};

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
  tabla_interna::Registros registros;
  std::size_t en_disco = 0;  // cuántos están ya en el archivo
  bool cambios = false;      // filas grabadas desde que se abrió
  Informe* informe = nullptr;
  std::vector<DefinicionCampo> definiciones;
  std::vector<std::size_t> visibles;  // los campos que se ven, en su orden
  bool nombres_unicos = true;          // ningún nombre se repite (sin distinguir a-z de A-Z)
  mutable std::size_t ultimo = 0;      // en visibles: el último campo buscado
  tabla_interna::PorNombre por_nombre;  // los mismos, por su nombre (el primero de cada nombre)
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
  std::size_t cuantos_registros() const { return registros.cuantos(); }
  std::string_view registro(std::size_t i) const { return registros[i]; }
  static std::string_view valor(std::string_view reg, const Campo& c) { return reg.substr(c.desplazamiento, c.longitud); }
  void comprobar_abierta() const;
  const Campo* buscar_campo(std::string_view n) const;  // nullptr si no lo tiene
  const Campo& campo(std::string_view n) const;        // Error si no lo tiene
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
