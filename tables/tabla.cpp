// SPDX-License-Identifier: EUPL-1.2
// Tabla: abrir una tabla existente y crear una nueva (las dos quedan abiertas con su
// bloqueo), cerrarla escribiendo lo pendiente, y escribir su índice de producción.
#include "tables/tabla.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "comun/error.h"
#include "tables/bloqueo.h"
#include "tables/carpeta.h"
#include "tables/definicion.h"
#include "tables/formato.h"
#include "tables/mdx.h"
#include "tables/tabla_interna.h"

namespace tts {

namespace fs = std::filesystem;
using namespace formato;

namespace {

// El .MDX de la tabla: el que ya exista con cualquier grafía; si no, con la extensión en
// minúsculas cuando la del .DBF lo está.
fs::path ruta_indice(const fs::path& dbf) {
  const fs::path existente = archivo_indice(dbf.parent_path(), dbf.stem().string());
  std::error_code ec;
  if (fs::exists(existente, ec) || dbf.extension() != ".dbf") return existente;
  return dbf.parent_path() / (dbf.stem().string() + ".mdx");
}

// El .MDX, en exclusiva: el que hay, o uno nuevo.
ArchivoBloqueado abrir_o_crear(const fs::path& mdx) {
  std::error_code ec;
  return fs::exists(mdx, ec) ? ArchivoBloqueado::abrir(mdx, Modo::exclusivo) : ArchivoBloqueado::crear(mdx);
}

// Escribe el .MDX entero en un archivo ya abierto y lo deja de ese tamaño.
void escribir_mdx(ArchivoBloqueado& a, std::string_view tabla, const std::vector<mdx::EtiquetaEscrita>& etiquetas) {
  const std::string datos = mdx::construir(tabla, etiquetas);
  a.escribir(0, datos);
  a.truncar(datos.size());
}

// Las etiquetas del .MDX de una tabla que se abre, sobre los campos que tiene: basta su
// nombre y su campo para ordenar en memoria. Un .MDX que falta o no se entiende no tiene.
std::vector<mdx::EtiquetaLeida> etiquetas_del_mdx(const fs::path& dbf) {
  std::ifstream f(ruta_indice(dbf), std::ios::binary);
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return mdx::leer_etiquetas(s.str());
}

}  // namespace

namespace tabla_interna {

void Registros::empezar(std::string leidos, std::size_t largo) {
  largo_ = largo;
  primero_ = std::move(leidos);
  leidos_ = primero_.size() / largo_;
  trozos_.clear();
  grabados_ = 0;
  por_trozo_ = std::max<std::size_t>(1, kTrozo / largo_);
}

std::string_view Registros::operator[](std::size_t i) const {
  if (i < leidos_) return std::string_view(primero_).substr(i * largo_, largo_);
  i -= leidos_;
  return std::string_view(trozos_[i / por_trozo_]).substr(i % por_trozo_ * largo_, largo_);
}

void Registros::anadir(std::string_view registro) {
  if (grabados_ % por_trozo_ == 0) {
    trozos_.emplace_back();
    trozos_.back().reserve(por_trozo_ * largo_);
  }
  trozos_.back().append(registro);
  ++grabados_;
}

std::string Registros::desde(std::size_t i) const {
  std::string bytes;
  if (i >= cuantos()) return bytes;
  bytes.reserve((cuantos() - i) * largo_ + 1);  // y la marca de fin de archivo que le sigue
  if (i < leidos_) {
    bytes.append(std::string_view(primero_).substr(i * largo_, (leidos_ - i) * largo_));
    i = leidos_;
  }
  for (std::size_t j = i - leidos_; j < grabados_; j = (j / por_trozo_ + 1) * por_trozo_)
    bytes.append(std::string_view(trozos_[j / por_trozo_]).substr(j % por_trozo_ * largo_));
  return bytes;
}

}  // namespace tabla_interna

void Tabla::Impl::cargar(std::string datos) {
  est = lectura::analizar(datos, ruta);
  cabecera = datos.substr(0, est.long_cabecera);
  // Los registros se quedan en el mismo bloque leído, sin copiarlo: la tabla no ocupa dos
  // veces su tamaño al abrirse.
  datos.erase(0, est.long_cabecera);
  datos.resize(std::size_t{est.registros} * est.long_registro);
  registros.empezar(std::move(datos), est.long_registro);
  en_disco = est.registros;
  for (std::size_t i = 0; i < est.campos.size(); ++i) {
    const Campo& c = est.campos[i];
    if (!c.visible) continue;
    definiciones.push_back(lectura::definicion_de(c));
    visibles.push_back(i);
    if (!por_nombre.emplace(c.nombre, i).second) nombres_unicos = false;
  }
}

void Tabla::Impl::volcar() {
  const std::size_t n = cuantos_registros();
  if (n == en_disco) return;
  const std::size_t lr = est.long_registro;
  std::string trozo = registros.desde(en_disco);
  trozo += kFinArchivo;
  archivo.escribir(est.long_cabecera + en_disco * lr, trozo);
  poner_fecha_hoy(cabecera, kCabFecha);
  poner_u32(cabecera, kCabRegistros, static_cast<std::uint32_t>(n));
  archivo.escribir(0, std::string_view(cabecera).substr(0, kCabLongCabecera));
  en_disco = n;
}

void Tabla::Impl::escribir_indice() {
  std::vector<mdx::EtiquetaEscrita> escritas;
  for (const tabla_interna::Etiqueta& e : etiquetas) {
    const Campo& c = est.campos[e.campo];
    mdx::EtiquetaEscrita w;
    w.nombre = e.nombre;
    w.campo = c.nombre;
    const bool caracter = c.tipo == 'C';
    w.tipo_clave = caracter ? 'C' : 'N';
    w.long_clave = caracter ? c.longitud : kLongClaveNumerica;
    for (std::uint32_t i : ordenados(c)) {
      const std::string_view b = valor(registro(i), c);
      w.entradas.push_back({caracter ? std::string(b) : mdx::clave_numerica(lectura::texto_de(c, est.variante, b)), i + 1});
    }
    escritas.push_back(std::move(w));
  }
  if (archivo_indice) {
    escribir_mdx(*archivo_indice, ruta.stem().string(), escritas);
    return;
  }
  ArchivoBloqueado a = abrir_o_crear(ruta_indice(ruta));
  escribir_mdx(a, ruta.stem().string(), escritas);
}

Tabla::Tabla(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Tabla::Tabla(Tabla&&) noexcept = default;
Tabla& Tabla::operator=(Tabla&& otra) noexcept {
  if (this != &otra) {
    if (impl_) {
      try {
        cerrar();
      } catch (...) {
      }
    }
    impl_ = std::move(otra.impl_);
  }
  return *this;
}

Tabla::~Tabla() {
  if (!impl_) return;
  try {
    cerrar();
  } catch (...) {
    // El destructor no lanza: el archivo y el bloqueo se sueltan de todos modos.
  }
}

Tabla Tabla::crear(const fs::path& dbf, std::span<const DefinicionCampo> campos, std::span<const DefinicionIndice> indices) {
  TablaDefinida d = definir_tabla(dbf.filename().string(), campos, indices);
  auto impl = std::make_unique<Impl>(ArchivoBloqueado::crear(dbf), dbf, dbf.filename().string());
  impl->escrita = true;
  impl->archivo.escribir(0, d.cabecera + kFinArchivo);
  if (!d.etiquetas.empty()) {
    impl->archivo_indice.emplace(abrir_o_crear(ruta_indice(dbf)));
    escribir_mdx(*impl->archivo_indice, dbf.stem().string(), d.etiquetas);
  }
  impl->cargar(std::move(d.cabecera));
  for (const auto& e : d.etiquetas) impl->etiquetas.push_back({e.nombre, impl->por_nombre.at(e.campo)});
  impl->empezar();
  return Tabla(std::move(impl));
}

Tabla Tabla::abrir(const fs::path& dbf, Modo modo, std::string componente) {
  auto impl = std::make_unique<Impl>(ArchivoBloqueado::abrir(dbf, modo), dbf,
                                     componente.empty() ? dbf.filename().string() : std::move(componente));
  impl->cargar(impl->archivo.leer_todo());
  if (impl->est.variante != lectura::Variante::dbase7 && impl->cabecera[kCabIndiceProduccion] == 1) {
    for (const auto& et : etiquetas_del_mdx(dbf)) {
      const auto it = impl->por_nombre.find(et.campo);
      if (it != impl->por_nombre.end()) impl->etiquetas.push_back({nombre_en_mayusculas(et.nombre), it->second});
    }
  }
  impl->empezar();
  return Tabla(std::move(impl));
}

void Tabla::cerrar() {
  if (!impl_ || !impl_->abierta) return;
  Impl& t = *impl_;
  t.abierta = false;
  t.fila_pendiente = false;  // una fila sin grabar no se guarda
  try {
    if (t.cambios) {
      t.volcar();
      t.archivo.truncar(t.est.long_cabecera + t.registros.bytes() + 1);
      if (!t.etiquetas.empty()) t.escribir_indice();
    }
  } catch (...) {
    t.archivo.cerrar();
    if (t.archivo_indice) t.archivo_indice->cerrar();
    throw;
  }
  // Lo escrito se da por bueno sólo si el cierre tampoco falla.
  if (t.cambios || t.escrita) {
    t.archivo.cerrar_comprobando();
    if (t.archivo_indice) t.archivo_indice->cerrar_comprobando();
  } else {
    t.archivo.cerrar();
  }
}

void Tabla::anotar_cortes_en(Informe* informe) { impl_->informe = informe; }

const std::vector<DefinicionCampo>& Tabla::campos() const { return impl_->definiciones; }
const std::string& Tabla::nombre() const { return impl_->nombre; }
const fs::path& Tabla::ruta() const { return impl_->ruta; }

}  // namespace tts
