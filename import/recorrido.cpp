// SPDX-License-Identifier: EUPL-1.2
// El recorrido de la importación: PROFT profesor a profesor y, de cada uno, sus entradas de
// SOLUC en el orden de la tabla, con las búsquedas de import/busquedas.h. SOLUC se agrupa por
// PROF (igualdad exacta, distinguiendo mayúsculas, como el filtro de la tabla) conservando su
// orden. De SOLUC se guarda sólo el lugar de cada registro: la memoria no crece con las
// entradas que se escriben.
#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/texto.h"
#include "import/busquedas.h"
#include "import/importacion.h"
#include "import/resultado.h"

namespace tts {
namespace {

using busquedas::cuenta;
using busquedas::lista_ejemplos;

// Cuántos PROF sin profesor nombra el informe.
constexpr std::size_t kEjemplos = 5;

// Campos que la importación lee de cada tabla.
constexpr std::string_view kCamposSoluc[] = {"PROF", "DIA", "HORA", "ASIG", "CODGRUPO", "AULA"};
constexpr std::string_view kCamposProft[] = {"X_EMPLEADO", "F_TOMAPOS", "ABREV"};
constexpr std::string_view kCamposAsigt[] = {"CASIG", "CGRUP", "CLAVE", "CLAVECURSO"};
constexpr std::string_view kCamposAsignomt[] = {"COD", "CODTAREA"};
constexpr std::string_view kCamposDiashorast[] = {"DIHO", "DIA", "CODDIHO", "HORADESDE", "HORAHASTA"};
constexpr std::string_view kCamposGrupost[] = {"ABREV", "CLAVE", "CLAVECURSO"};

void comprobar_campos(const Tabla& tabla, std::span<const std::string_view> campos) {
  for (auto campo : campos)
    if (!tabla.tiene_campo(campo)) throw Error(fmt::format("{}: No se encuentra el campo '{}'", tabla.nombre(), campo));
}

void comprobar_tablas(Componentes& c) {
  comprobar_campos(c.wwTableSoluc.tabla(), kCamposSoluc);
  comprobar_campos(c.wwTableProfesor.tabla(), kCamposProft);
  comprobar_campos(c.wwTableAsig.tabla(), kCamposAsigt);
  comprobar_campos(c.wwTableNomAsg.tabla(), kCamposAsignomt);
  comprobar_campos(c.wwTableTramos.tabla(), kCamposDiashorast);
  comprobar_campos(c.wwTableGrupos.tabla(), kCamposGrupost);
}

// SOLUC agrupado por PROF: de cada código, los lugares de sus registros en el recorrido de
// la tabla, en su orden; los códigos, en el orden en que aparecen por primera vez. Los
// valores se leen de la tabla (ir_a) cuando se escribe el profesor, así que lo que se guarda
// por registro es su lugar y no una copia de sus campos.
struct SolucPorProfesor {
  std::unordered_map<std::string, std::vector<std::uint32_t>> lugares;
  std::vector<std::string> codigos;
};

SolucPorProfesor agrupar_soluc(Tabla& soluc) {
  SolucPorProfesor grupos;
  for (soluc.primero(); !soluc.fin(); soluc.siguiente()) {
    auto [pos, nuevo] = grupos.lugares.try_emplace(soluc.texto("PROF"));
    if (nuevo) grupos.codigos.push_back(pos->first);
    pos->second.push_back(static_cast<std::uint32_t>(soluc.lugar()));
  }
  return grupos;
}

// Los profesores de PROFT, cada uno con sus entradas, escritos en el resultado; y lo que
// el informe dice de ellos.
class Recorrido {
 public:
  Recorrido(Componentes& c, const busquedas::Indices& indices, const SolucPorProfesor& por_profesor,
            ConstructorResultado& resultado, ResultadoImportacion& salida)
      : soluc_(c.wwTableSoluc.tabla()), indices_(indices), por_profesor_(por_profesor), resultado_(resultado),
        salida_(salida) {}

  // El profesor del registro actual de PROFT (el n-ésimo, desde 1) con sus entradas.
  void profesor(const Tabla& proft, std::size_t n) {
    const std::string abrev = proft.texto("ABREV");
    const auto pos = por_profesor_.lugares.find(abrev);
    const auto& lugares = pos == por_profesor_.lugares.end() ? ninguno_ : pos->second;
    // Un ABREV repetido en PROFT repite las entradas, pero el informe las cuenta una vez.
    const bool primera_vez = abrev_vistos_.insert(abrev).second;
    resultado_.profesor(n, lugares.size(), proft.texto("X_EMPLEADO"), proft.texto("F_TOMAPOS"));
    ++salida_.profesores;
    std::size_t k = 0;
    for (const std::uint32_t lugar : lugares) {
      soluc_.ir_a(lugar);
      const busquedas::EntradaSoluc e = busquedas::leer_entrada(soluc_);
      if (e.dia.valor() == 0) {
        if (primera_vez) ++sin_dia_;
        continue;
      }
      resultado_.entrada(++k, indices_.buscar(e, abrev, primera_vez ? &faltas_ : nullptr));
      ++salida_.entradas;
    }
  }

  void anotar(Informe& informe) const {
    informe.informa(fmt::format("Resultado: {} y {} escritos en {}.",
                                cuenta(salida_.profesores, "profesor", "profesores"),
                                cuenta(salida_.entradas, "entrada", "entradas"), texto_ruta(salida_.archivo)));
    if (sin_dia_ > 0)
      informe.avisa(fmt::format("{} de SOLUC sin día (DIA 0) no {}; {} en los registros de su profesor.",
                                cuenta(sin_dia_, "registro", "registros"),
                                sin_dia_ == 1 ? "se ha escrito" : "se han escrito", sin_dia_ == 1 ? "cuenta" : "cuentan"));
    avisar_sin_profesor(informe);
    faltas_.avisar(informe);
  }

 private:
  // Los registros de SOLUC cuyo PROF no es el ABREV de ningún profesor.
  void avisar_sin_profesor(Informe& informe) const {
    std::size_t registros = 0;
    std::vector<std::string> codigos;
    for (const auto& codigo : por_profesor_.codigos) {
      if (abrev_vistos_.count(codigo) > 0) continue;
      registros += por_profesor_.lugares.at(codigo).size();
      codigos.push_back(codigo);
    }
    if (registros == 0) return;
    std::vector<std::string> ejemplos;
    for (std::size_t i = 0; i < codigos.size() && i < kEjemplos; ++i)
      ejemplos.push_back("'" + cp1252_a_utf8(codigos[i]) + "'");
    informe.avisa(fmt::format("{} de SOLUC con un PROF que no es el ABREV de ningún profesor de PROFT no {}: {}.",
                              cuenta(registros, "registro", "registros"),
                              registros == 1 ? "se ha escrito" : "se han escrito",
                              lista_ejemplos(ejemplos, codigos.size(), ", ")));
  }

  Tabla& soluc_;
  const busquedas::Indices& indices_;
  const SolucPorProfesor& por_profesor_;
  ConstructorResultado& resultado_;
  ResultadoImportacion& salida_;
  const std::vector<std::uint32_t> ninguno_;
  std::unordered_set<std::string> abrev_vistos_;
  std::size_t sin_dia_ = 0;
  busquedas::FaltasBusquedas faltas_;
};

}  // namespace

ResultadoImportacion importar(Sobre& origen_leido, Componentes& componentes, const std::filesystem::path& origen,
                              Informe& informe, std::chrono::system_clock::time_point instante) {
  // Todo lo que puede impedir la importación se comprueba antes de escribir nada.
  // Primero el sobre: sin él tampoco hay año que leer.
  const std::string nombre_origen = texto_ruta(origen);
  ConstructorResultado::comprobar_origen(origen_leido, nombre_origen);
  const std::string anno = anno_academico(origen_leido, nombre_origen);
  comprobar_tablas(componentes);

  const busquedas::Indices indices(componentes);
  Tabla& soluc = componentes.wwTableSoluc.tabla();
  Tabla& proft = componentes.wwTableProfesor.tabla();
  proft.quitar_filtro();
  soluc.quitar_filtro();
  const std::size_t profesores = proft.cuantos();
  // Sin profesores no se lee SOLUC.
  const SolucPorProfesor por_profesor = profesores > 0 ? agrupar_soluc(soluc) : SolucPorProfesor{};

  // El resultado se escribe en un temporal según se construye; sólo cuando está completo
  // sustituye al nombre del resultado.
  ResultadoImportacion salida;
  salida.archivo = ruta_resultado(origen);
  GuardadoResultado guardado(salida.archivo);
  try {
    EscrituraXml escritura(guardado.temporal(), std::move(origen_leido.prologo()));
    ConstructorResultado resultado(escritura, anno);
    resultado.empezar(sello_tiempo(instante), profesores);
    Recorrido recorrido(componentes, indices, por_profesor, resultado, salida);
    std::size_t n = 0;
    for (proft.primero(); !proft.fin(); proft.siguiente()) recorrido.profesor(proft, ++n);
    resultado.terminar();
    guardado.confirmar();
    recorrido.anotar(informe);
  } catch (const ErrorArchivo& e) {
    // El temporal que no se pudo escribir se dice del resultado, el archivo que conoce el usuario.
    if (e.ruta() != guardado.temporal()) throw;
    guardado.no_se_guarda(e.motivo());
  }
  return salida;
}

}  // namespace tts
