// SPDX-License-Identifier: EUPL-1.2
// Fallos de archivo inyectados en cada operación de una ejecución: la exportación y la
// importación de un centro pequeño se repiten haciendo fallar, una vez cada una, todas las
// operaciones que hacen (crear, escribir, volcar, cerrar, sustituir, borrar, bloquear), con el
// disco lleno y con un error de entrada y salida. Cada ejecución fallida acaba con su mensaje
// en castellano y deja las tablas vivas, el origen, un resultado anterior y Tamsel.ini byte a
// byte como estaban, sin carpeta de preparación ni temporales; una que aún acaba bien (el
// fallo cayó tras la marca de preparación completa y el reintento pudo con él) deja el juego
// nuevo entero.
#include "comun/fallos.h"

#ifdef TTS_FALLOS

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "app/ejecuciones/ejecuciones.h"
#include "tests/apoyo/apoyo.h"
#include "tests/apoyo/interfaz_falsa.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::InterfazFalsa;

using prueba::Arbol;
using prueba::arbol;
using prueba::restaurar;
using prueba::sin_fechas;

struct Banco {
  CarpetaTemporal tmp;
  fs::path trabajo = tmp / "QTEMP";
  fs::path origen = tmp / "centro.xml";
  Estado estado;
  InterfazFalsa interfaz;
  Ejecuciones ej{estado, interfaz, trabajo};

  Banco() {
    fs::create_directory(trabajo);
    prueba::escribir_archivo(tmp / "Tamsel.ini", "[Transformadores]\r\nTransformado=1\r\n");
    ej.reloj = [] { return std::chrono::system_clock::time_point{}; };
  }
  Final exportar(const fs::path& archivo) {
    interfaz = InterfazFalsa{};
    interfaz.respuestas.emplace_back(archivo);
    return ej.BExportarClick();
  }
  Final importar() {
    interfaz = InterfazFalsa{};
    interfaz.respuestas.emplace_back(origen);
    return ej.BImportarClick();
  }
  std::string error() const { return interfaz.errores.empty() ? "" : interfaz.errores[0]; }
};

// El mensaje dice el motivo del fallo en castellano y nada del texto del sistema en inglés.
void comprobar_mensaje(const std::string& m, fallos::Fallo fallo, const std::string& donde) {
  EXPECT_NE(m.find(fallo == fallos::Fallo::disco_lleno ? "no queda espacio en el disco" : "error de entrada y salida"),
            std::string::npos)
      << donde << ": " << m;
  EXPECT_EQ(m.find(std::strerror(ENOSPC)), std::string::npos) << donde << ": " << m;
  EXPECT_EQ(m.find(std::strerror(EIO)), std::string::npos) << donde << ": " << m;
}

const fallos::Fallo kFallos[] = {fallos::Fallo::disco_lleno, fallos::Fallo::entrada_salida};

TEST(FallosDeArchivo, CadaOperacionDeLaExportacionFallidaDejaTodoComoEstaba) {
  Banco b;
  // Las tablas vivas de antes son las de otro centro, para que cada archivo cambie.
  ASSERT_EQ(b.exportar(prueba::fuente("fuzz/corpus/exportacion/real.xml")), Final::finalizado) << b.error();
  prueba::escribir_archivo(b.origen, prueba::leer_archivo(prueba::fuente("fuzz/corpus/exportacion/centro-ejemplo.xml")));
  const Arbol viejo = arbol(b.tmp.ruta());
  const Arbol vivas_viejas = arbol(b.trabajo);

  fallos::desarmar();
  ASSERT_EQ(b.exportar(b.origen), Final::finalizado) << b.error();
  const std::uint64_t operaciones = fallos::llamadas();
  const Arbol vivas_nuevas = arbol(b.trabajo);
  ASSERT_NE(vivas_nuevas, vivas_viejas);
  ASSERT_GT(operaciones, 20u);

  std::size_t fallidas = 0, acabadas = 0;
  for (const fallos::Fallo fallo : kFallos) {
    for (std::uint64_t n = 1; n <= operaciones + 1; ++n) {
      const std::string donde = "operación " + std::to_string(n) + " de " + std::to_string(operaciones) +
                                (fallo == fallos::Fallo::disco_lleno ? ", disco lleno" : ", error de E/S");
      restaurar(b.trabajo, vivas_viejas);
      fallos::armar(n, fallo);
      const Final f = b.exportar(b.origen);
      fallos::desarmar();
      if (f == Final::error) {
        ++fallidas;
        ASSERT_EQ(b.interfaz.errores.size(), 1u) << donde;
        comprobar_mensaje(b.error(), fallo, donde);
        EXPECT_EQ(arbol(b.tmp.ruta()), viejo) << donde;
      } else {
        ++acabadas;
        EXPECT_EQ(f, Final::finalizado) << donde;
        EXPECT_EQ(sin_fechas(arbol(b.trabajo)), sin_fechas(vivas_nuevas)) << donde;
      }
    }
  }
  // Cada operación de la ejecución pudo fallar; la de después ya no existe.
  EXPECT_GE(fallidas, operaciones);
  EXPECT_GE(acabadas, 2u);
}

TEST(FallosDeArchivo, CadaOperacionDeLaImportacionFallidaDejaTodoComoEstaba) {
  Banco b;
  prueba::escribir_archivo(b.origen, prueba::leer_archivo(prueba::fuente("fuzz/corpus/exportacion/centro-ejemplo.xml")));
  ASSERT_EQ(b.exportar(b.origen), Final::finalizado) << b.error();
  prueba::escribir_archivo(b.trabajo / "SOLUC.DBF", prueba::leer_archivo(prueba::fuente("fuzz/corpus/soluc/ejemplo.dbf")));
  const fs::path resultado = b.tmp / "ResultadoTamsocentro.xml";
  prueba::escribir_archivo(resultado, "<SERVICIO>resultado anterior</SERVICIO>\n");
  const Arbol viejo = arbol(b.tmp.ruta());

  fallos::desarmar();
  ASSERT_EQ(b.importar(), Final::finalizado) << b.error();
  const std::uint64_t operaciones = fallos::llamadas();
  const std::string nuevo = prueba::leer_archivo(resultado);
  ASSERT_GT(operaciones, 5u);

  std::size_t fallidas = 0;
  for (const fallos::Fallo fallo : kFallos) {
    for (std::uint64_t n = 1; n <= operaciones + 1; ++n) {
      const std::string donde = "operación " + std::to_string(n) + " de " + std::to_string(operaciones) +
                                (fallo == fallos::Fallo::disco_lleno ? ", disco lleno" : ", error de E/S");
      prueba::escribir_archivo(resultado, "<SERVICIO>resultado anterior</SERVICIO>\n");
      fallos::armar(n, fallo);
      const Final f = b.importar();
      fallos::desarmar();
      if (f == Final::error) {
        ++fallidas;
        comprobar_mensaje(b.error(), fallo, donde);
        // El resultado que no se pudo escribir se nombra por su nombre, nunca por el temporal.
        EXPECT_EQ(b.error().find(".tmp"), std::string::npos) << donde << ": " << b.error();
        EXPECT_EQ(arbol(b.tmp.ruta()), viejo) << donde;
      } else {
        EXPECT_EQ(prueba::leer_archivo(resultado), nuevo) << donde;
      }
    }
  }
  EXPECT_GE(fallidas, operaciones);
}

}  // namespace
}  // namespace tts

#endif
