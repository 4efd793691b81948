// SPDX-License-Identifier: EUPL-1.2
// Banco de medida: lo que debe crecer de forma lineal con los datos. Escribir y leer una
// tabla de muchas filas, dar muchos códigos que chocan entre sí, y la exportación entera
// del centro real. Se ejecuta aparte (no es una prueba):
//   build/default/bench/banco_tts --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "comun/informe.h"
#include "export/codigos.h"
#include "export/exportacion.h"
#include "tables/carpeta.h"
#include "tables/componentes.h"
#include "tables/tabla.h"
#include "xml/sobre.h"

namespace {

namespace fs = std::filesystem;

// Carpeta temporal propia del banco.
struct Carpeta {
  // The folder name carries the process id, so two runs of the bench at the same time get separate
  // folders.
  fs::path ruta = fs::temp_directory_path() / ("tts-banco-" + std::to_string(::getpid()));
  Carpeta() { fs::create_directories(ruta); }
  ~Carpeta() {
    // The error_code overload of remove_all keeps a failed clean-up from throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(ruta, ec);
  }
};

// Six fields: PROF, ASIG, CODGRUPO and AULA of 4 characters, DIA and HORA integers; escribir fills
// every one of them in each row.
const tts::DefinicionCampo kCampos[] = {tts::DefinicionCampo::caracter("PROF", 4), tts::DefinicionCampo::entero("DIA"),
                                        tts::DefinicionCampo::entero("HORA"), tts::DefinicionCampo::caracter("ASIG", 4),
                                        tts::DefinicionCampo::caracter("CODGRUPO", 4),
                                        tts::DefinicionCampo::caracter("AULA", 4)};

void escribir(const fs::path& dbf, std::int64_t filas) {
  std::error_code ec;
  // Any earlier table is removed first, so each call creates it anew; the error_code ignores the
  // file not being there on the first run.
  fs::remove(dbf, ec);
  auto t = tts::Tabla::crear(dbf, kCampos);
  // Values cycle with the row number: PROF goes P0 to P99, DIA 1 to 5, HORA 1 to 7; row 12 gives
  // P12, DIA 3 (12 % 5 + 1), HORA 6 (12 % 7 + 1).
  for (std::int64_t i = 0; i < filas; ++i) {
    t.anadir();
    t.poner("PROF", "P" + std::to_string(i % 100));
    t.poner("DIA", static_cast<std::int32_t>(i % 5 + 1));
    t.poner("HORA", static_cast<std::int32_t>(i % 7 + 1));
    t.poner("ASIG", "Mate");
    t.poner("CODGRUPO", "1A");
    t.poner("AULA", "A1");
    t.grabar();
  }
  t.cerrar();
}

void EscribirTabla(benchmark::State& estado) {
  Carpeta c;
  // Each timed iteration writes the whole table of range(0) rows, and SetComplexityN lets the
  // library fit the times against oN.
  for (auto _ : estado) escribir(c.ruta / "SOLUC.DBF", estado.range(0));
  estado.SetComplexityN(estado.range(0));
}
BENCHMARK(EscribirTabla)->Range(1000, 100000)->Complexity(benchmark::oN);

void LeerTabla(benchmark::State& estado) {
  Carpeta c;
  // The table is written once, outside the loop, so only the reading is timed.
  escribir(c.ruta / "SOLUC.DBF", estado.range(0));
  for (auto _ : estado) {
    auto t = tts::Tabla::abrir(c.ruta / "SOLUC.DBF", tts::Modo::compartido);
    std::int64_t suma = 0;
    // Adding DIA and the length of PROF reads two fields of every row; DoNotOptimize keeps the sum
    // from being dropped.
    for (t.primero(); !t.fin(); t.siguiente()) suma += t.entero("DIA") + static_cast<std::int64_t>(t.texto("PROF").size());
    benchmark::DoNotOptimize(suma);
  }
  estado.SetComplexityN(estado.range(0));
}
BENCHMARK(LeerTabla)->Range(1000, 100000)->Complexity(benchmark::oN);

void CodigosQueChocan(benchmark::State& estado) {
  for (auto _ : estado) {
    // A fresh list each iteration starts with no codes taken; asking for "Mat" every time makes
    // each new code collide with all the ones already given, and Complexity() without an order
    // lets the library choose the best fit.
    tts::ListaCodigos lista(4);
    for (std::int64_t i = 0; i < estado.range(0); ++i) benchmark::DoNotOptimize(tts::AsignarCodigoCorto("Mat", lista, 3));
  }
  estado.SetComplexityN(estado.range(0));
}
BENCHMARK(CodigosQueChocan)->Range(8, 900)->Complexity();

void ExportacionDelCentroReal(benchmark::State& estado) {
  Carpeta c;
  // The XML is read once, outside the loop, so its parsing is not part of the measured time.
  const tts::Sobre d =
      tts::Sobre::leer(fs::path(TTS_DIR_FUENTE) / "tests/fixtures/real/exportacion-real.xml", tts::kGruposExportacion);
  for (auto _ : estado) {
    // A new report and new components each iteration make every export start from the same state,
    // writing into the same folder.
    tts::Informe informe;
    tts::Componentes componentes;
    tts::ContextoExportacion ctx(d, c.ruta, informe, componentes);
    tts::exportar_todo(ctx);
  }
}
BENCHMARK(ExportacionDelCentroReal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
