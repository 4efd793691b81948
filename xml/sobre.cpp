// SPDX-License-Identifier: EUPL-1.2
#include "xml/sobre.h"

#include <algorithm>
#include <array>

#include "comun/error.h"
#include "comun/texto.h"
#include "xml/sobre_datos.h"

namespace tts {

namespace grupos {
namespace {

// Para cada posición que leen los lectores de un grupo, el nombre_dato que la lleva. En
// MATERIAS la exportación real pone el nombre de la materia (D_MATERIAC) en la posición 1 y
// su clave (X_MATERIAOMG) en la 2; por eso se lee por nombre cuando el registro los trae.
constexpr std::array<Campo, 3> kMaterias{{{0, "X_OFERTAMATRIG"}, {1, "X_MATERIAOMG"}, {2, "D_MATERIAC"}}};
constexpr std::array<Campo, 2> kActividades{{{1, "X_ACTIVIDAD"}, {2, "D_ACTIVIDAD"}}};
constexpr std::array<Campo, 5> kEmpleados{
    {{0, "X_EMPLEADO"}, {1, "F_TOMAPOS"}, {3, "APELLIDO1"}, {4, "APELLIDO2"}, {5, "NOMBRE"}}};
constexpr std::array<Campo, 2> kDependencias{{{0, "X_DEPENDENCIA"}, {1, "D_DEPENDENCIA"}}};
constexpr std::array<Campo, 2> kCursos{{{0, "X_OFERTAMATRIG"}, {1, "D_OFERTAMATRIG"}}};
constexpr std::array<Campo, 3> kUnidades{{{0, "X_UNIDAD"}, {1, "T_NOMBRE"}, {2, "X_OFERTAMATRIG"}}};
constexpr std::array<Campo, 4> kTramos{{{0, "X_TRAMO"}, {1, "T_HORCEN"}, {2, "N_INICIO"}, {3, "N_FIN"}}};
constexpr std::array<Campo, 1> kAnno{{{0, "C_ANNO"}}};

}  // namespace

const DefinicionGrupo MATERIAS{"MATERIAS", kMaterias};
const DefinicionGrupo ACTIVIDADES{"ACTIVIDADES", kActividades};
const DefinicionGrupo EMPLEADOS{"EMPLEADOS", kEmpleados};
const DefinicionGrupo DEPENDENCIAS{"DEPENDENCIAS", kDependencias};
const DefinicionGrupo CURSOS_DEL_CENTRO{"CURSOS_DEL_CENTRO", kCursos};
const DefinicionGrupo UNIDADES{"UNIDADES", kUnidades};
const DefinicionGrupo TRAMOS_HORARIOS{"TRAMOS_HORARIOS", kTramos};
const DefinicionGrupo ANNO_ACADEMICO{"ANNO_ACADEMICO", kAnno};

}  // namespace grupos

namespace {

std::string registros_en_texto(std::size_t n, std::string_view singular, std::string_view plural) {
  return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

}  // namespace

std::string texto_cp1252(std::string_view utf8, bool recortado) {
  // Los caracteres U+0000 a U+0020 son de un byte en UTF-8: recortar el texto UTF-8 es
  // recortar el texto Unicode.
  return utf8_a_cp1252(recortado ? recortar(utf8) : utf8);
}

std::string texto_cp1252(const Nodo& nodo, bool recortado) { return texto_cp1252(nodo.texto(), recortado); }

// ---------------------------------------------------------------------------------------
// Sobre (lo que no es la lectura, que está en xml/lectura.cpp)

Sobre::Sobre(std::unique_ptr<xml_interno::DatosSobre> datos) : datos_(std::move(datos)) {}
Sobre::Sobre(Sobre&&) noexcept = default;
Sobre& Sobre::operator=(Sobre&&) noexcept = default;
Sobre::~Sobre() = default;

namespace {

const xml_interno::DatosSobre& datos_de(const std::unique_ptr<xml_interno::DatosSobre>& datos) {
  if (!datos) throw Error("Lo leído del archivo XML ya no está disponible: se trasladó a otro");
  return *datos;
}

}  // namespace

bool Sobre::tiene_bloque() const { return datos_de(datos_).tiene_bloque; }

const std::optional<std::string>& Sobre::leido_como_utf8() const { return datos_de(datos_).leido_como_utf8; }

bool Sobre::leido(std::string_view seq) const {
  const auto& grupos = datos_de(datos_).grupos;
  return std::any_of(grupos.begin(), grupos.end(), [&](const xml_interno::GrupoLeido& g) { return g.seq == seq; });
}

const xml_interno::GrupoLeido& Sobre::grupo(std::string_view seq) const {
  for (const auto& g : datos_de(datos_).grupos)
    if (g.seq == seq) return g;
  throw Error("El grupo «" + std::string(seq) + "» no se leyó del archivo XML");
}

bool Sobre::hay_grupo(std::string_view seq) const { return grupo(seq).presente; }

std::vector<DatoPropio> Sobre::datos_propios(std::string_view seq) const {
  const xml_interno::GrupoLeido& g = grupo(seq);
  std::vector<DatoPropio> datos;
  datos.reserve(g.propios.size());
  for (std::uint32_t i : g.propios) datos.push_back({g.nombres[g.datos[i].nombre], std::string(g.texto(g.datos[i]))});
  return datos;
}

Documento& Sobre::prologo() {
  const auto& datos = datos_de(datos_);
  if (!datos.prologo) throw Error("Lo que el archivo XML tiene fuera de su raíz no se leyó");
  return *datos.prologo;
}

// ---------------------------------------------------------------------------------------
// Registro

std::optional<std::string_view> Registro::dato(int posicion) const {
  if (por_nombre_ && def_ != nullptr && grupo_ != nullptr) {
    for (const Campo& campo : def_->campos) {
      if (campo.posicion != posicion) continue;
      for (std::uint32_t i = 0; i < datos_; ++i) {
        const auto& d = grupo_->datos[primer_dato_ + i];
        if (grupo_->nombres[d.nombre] == campo.nombre_dato) return grupo_->texto(d);
      }
      break;
    }
  }
  if (grupo_ != nullptr && posicion >= 0 && static_cast<std::uint32_t>(posicion) < datos_)
    return grupo_->texto(grupo_->datos[primer_dato_ + static_cast<std::uint32_t>(posicion)]);
  if (std::find(faltan_.begin(), faltan_.end(), posicion) == faltan_.end()) faltan_.push_back(posicion);
  return std::nullopt;
}

std::string Registro::texto(int posicion) const { return texto_cp1252(dato(posicion).value_or(""), true); }

std::string Registro::texto_sin_recortar(int posicion) const {
  return texto_cp1252(dato(posicion).value_or(""), false);
}

std::string Registro::primer_caracter(int posicion) const {
  // Cada carácter del texto pasa a un byte, así que el primer byte es el primer carácter.
  return texto_sin_recortar(posicion).substr(0, 1);
}

// ---------------------------------------------------------------------------------------
// Grupo

Grupo::Grupo(const Sobre& sobre, const DefinicionGrupo& def, std::size_t minimo_datos)
    : def_(&def), minimo_datos_(std::max<std::size_t>(minimo_datos, 1)) {
  const xml_interno::GrupoLeido& g = sobre.grupo(def.seq);
  registros_ = g.registros.size();
  // El índice de cada nombre de la lista entre los nombres del grupo; sin él, ningún
  // registro se lee por nombre.
  std::vector<std::uint32_t> nombres;
  for (const Campo& campo : def.campos) {
    const auto hallado = std::find(g.nombres.begin(), g.nombres.end(), campo.nombre_dato);
    if (hallado == g.nombres.end()) break;
    nombres.push_back(static_cast<std::uint32_t>(hallado - g.nombres.begin()));
  }
  const bool puede_por_nombre = !def.campos.empty() && nombres.size() == def.campos.size();
  for (std::size_t i = 0; i < g.registros.size(); ++i) {
    const auto& leido = g.registros[i];
    if (leido.datos < minimo_datos_) continue;
    Registro r;
    r.def_ = &def;
    r.grupo_ = &g;
    r.primer_dato_ = leido.primer_dato;
    r.datos_ = leido.datos;
    r.indice_ = i;
    // Por nombre sólo si el registro trae todos los nombres de la lista.
    r.por_nombre_ = puede_por_nombre && std::all_of(nombres.begin(), nombres.end(), [&](std::uint32_t nombre) {
                      for (std::uint32_t k = 0; k < leido.datos; ++k)
                        if (g.datos[leido.primer_dato + k].nombre == nombre) return true;
                      return false;
                    });
    utilizables_.push_back(std::move(r));
  }
}

void Grupo::anotar(Informe& informe) const {
  const std::string grupo = "Grupo «" + std::string(def_->seq) + "»";
  if (omitidos() > 0) {
    informe.avisa(grupo + ": " + registros_en_texto(omitidos(), "registro pasado", "registros pasados") +
                  " por alto por tener menos de " + registros_en_texto(minimo_datos_, "dato", "datos"));
  }
  std::size_t por_nombre = 0;
  for (const Registro& r : utilizables_) {
    if (r.por_nombre()) ++por_nombre;
    if (r.faltan().empty()) continue;
    std::string posiciones;
    for (int p : r.faltan()) {
      posiciones += (posiciones.empty() ? "" : ", ") + std::to_string(p);
      // Con el nombre que esa posición lleva, si el grupo lo conoce.
      for (const Campo& campo : def_->campos)
        if (campo.posicion == p) posiciones += " (" + std::string(campo.nombre_dato) + ")";
    }
    informe.avisa(grupo + ", registro " + std::to_string(r.indice() + 1) + ": " +
                  (r.faltan().size() == 1 ? "no tiene el dato de la posición " + posiciones + "; se tomó como vacío"
                                           : "no tiene los datos de las posiciones " + posiciones + "; se tomaron como vacíos"));
  }
  if (por_nombre > 0)
    informe.informa(grupo + ": " + registros_en_texto(por_nombre, "registro leído", "registros leídos") +
                    " por el nombre de sus datos");
}

}  // namespace tts
