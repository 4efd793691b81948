// SPDX-License-Identifier: EUPL-1.2
// transtamso: las dos ejecuciones de la utilidad sin ventana.
//
//   transtamso exportar ARCHIVO.xml [--carpeta DIR]
//   transtamso importar ARCHIVO.xml [--carpeta DIR]
//   transtamso horarios RESULTADO.xml --origen ARCHIVO.xml [--html PAGINA.html]
//
// Sin --carpeta trabaja en la carpeta de trabajo "C:\QTEMP" (en POSIX, la que Wine le hace
// corresponder). Sale con 0 tras "Proceso finalizado", 3 tras "No existe archivo", 1 tras
// un error de la ejecución y 2 si los argumentos no son válidos. La orden horarios escribe
// la página de horarios de un resultado (sin --html, junto a él) y sale con 0 si la escribe
// y con 1 si no.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/ejecuciones/ejecuciones.h"
#include "app/ejecuciones/proteccion.h"
#include "cli/argumentos.h"
#include "cli/horarios.h"
#include "cli/interfaz_consola.h"
#include "comun/consola.h"
#include "comun/rutas.h"
#include "comun/version.h"

namespace {

constexpr const char* kUso =
    "Uso: transtamso exportar|importar ARCHIVO.xml [--carpeta DIR]\n"
    "     transtamso horarios RESULTADO.xml --origen ARCHIVO.xml [--html PAGINA.html]";

int uso_incorrecto(const std::string& que) {
  tts::salida_errores() << que << "\n" << kUso << "\nPruebe «transtamso --help» para más información." << std::endl;
  return 2;
}

// La ayuda de CLI11 con sus rótulos en castellano.
void en_castellano(CLI::App& app) {
  auto formato = app.get_formatter();
  formato->label("Usage", "Uso");
  formato->label("OPTIONS", "OPCIONES");
  formato->label("Options", "Opciones");
  formato->label("SUBCOMMAND", "ORDEN");
  formato->label("SUBCOMMANDS", "ÓRDENES");
  formato->label("Subcommands", "Órdenes");
  formato->label("Positionals", "Argumentos");
  formato->label("REQUIRED", "OBLIGATORIO");
  formato->label("TEXT", "TEXTO");
  app.option_defaults()->group("Opciones");
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
}

CLI::App* orden(CLI::App& app, const std::string& nombre, const std::string& descripcion) {
  auto* o = app.add_subcommand(nombre, descripcion);
  o->group("Órdenes");
  o->option_defaults()->group("Opciones");
  o->set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  o->ignore_case();
  return o;
}

// Las tres órdenes y lo que cada una recoge de sus argumentos.
struct Ordenes {
  std::string archivo, carpeta;         // exportar e importar
  std::string resultado, origen, html;  // horarios
  CLI::App* exportar = nullptr;
  CLI::App* importar = nullptr;
  CLI::App* horarios = nullptr;

  explicit Ordenes(CLI::App& app) {
    exportar = orden(app, "exportar", "Del archivo XML de la administración a las tablas de intercambio");
    importar = orden(app, "importar", "De la solución SOLUC y las tablas al XML de resultado");
    for (auto* o : {exportar, importar}) {
      o->add_option("archivo", archivo, "El archivo XML de la administración")->required()->type_name("ARCHIVO.xml");
      o->add_option("--carpeta", carpeta, "Carpeta de las tablas (por defecto C:\\QTEMP)")->type_name("DIR");
    }
    horarios = orden(app, "horarios",
                     "Del XML de resultado a una página con la semana de cada profesor, "
                     "unidad y dependencia, y lo que conviene revisar");
    horarios->add_option("resultado", resultado, "El XML de resultado de la importación")
        ->required()
        ->type_name("RESULTADO.xml");
    horarios->add_option("--origen", origen, "El archivo XML de la administración del que salió el resultado")
        ->required()
        ->type_name("ARCHIVO.xml");
    horarios->add_option("--html", html, "La página que se escribe (por defecto, junto al resultado con .html)")
        ->type_name("PAGINA.html");
  }
};

// Exportar o importar, como los botones de la ventana; el código de salida.
int ejecutar(const Ordenes& o, std::ostream& salida, std::ostream& errores) {
  namespace fs = std::filesystem;
  fs::path destino;
  if (o.carpeta.empty()) {
    destino = tts::resolver_ruta_windows(tts::kCarpetaTrabajo);
  } else {
    destino = tts::ruta_de_texto(o.carpeta);
    if (const auto problema = tts::problema_carpeta(destino)) {
      errores << *problema << std::endl;
      return 1;
    }
  }
  // La ruta del archivo, completa, como la daría el diálogo.
  std::error_code ec;
  const fs::path dado = tts::ruta_de_texto(o.archivo);
  const fs::path absoluto = fs::absolute(dado, ec);
  tts::InterfazConsola interfaz(ec ? dado : absoluto, salida, errores);
  tts::Estado estado;
  tts::Ejecuciones ejecuciones{estado, interfaz, destino};
  switch (o.exportar->parsed() ? ejecuciones.BExportarClick() : ejecuciones.BImportarClick()) {
    case tts::Final::finalizado: return 0;
    case tts::Final::sin_archivo: return 3;
    case tts::Final::error: return 1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lleva los datos de un centro entre el archivo XML de la administración y las tablas dBase del "
               "programa de horarios.",
               "transtamso"};
  en_castellano(app);
  app.set_version_flag("-V,--version", std::string("transtamso ") + TTS_VERSION, "Muestra la versión y termina");
  app.require_subcommand(1);
  Ordenes ordenes(app);

  // Los argumentos en UTF-8 (en Windows, de la línea de órdenes en UTF-16).
  std::vector<std::string> argumentos = tts::argumentos_utf8(argc, argv);
  std::vector<char*> punteros;
  for (auto& a : argumentos) punteros.push_back(a.data());
  std::ostream& salida = tts::salida_estandar();
  std::ostream& errores = tts::salida_errores();
  try {
    app.parse(static_cast<int>(punteros.size()), punteros.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, salida, errores);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, salida, errores);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, salida, errores);
  } catch (const CLI::ParseError&) {
    // La biblioteca habla en inglés: la frase sale de mirar los argumentos.
    return uso_incorrecto(tts::explicar_argumentos(std::vector<std::string>(argumentos.begin() + 1, argumentos.end())));
  }

  try {
    if (ordenes.horarios->parsed()) {
      tts::orden_horarios(ordenes.resultado, ordenes.origen, ordenes.html, salida);
      return 0;
    }
    return ejecutar(ordenes, salida, errores);
  } catch (...) {
    errores << tts::frase_del_fallo(std::current_exception()) << std::endl;
  }
  return 1;
}
