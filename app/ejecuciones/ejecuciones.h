// SPDX-License-Identifier: EUPL-1.2
// Las dos ejecuciones, sin Qt: la exportación (BExportarClick) y la importación
// (BImportarClick), con el estado que comparten durante todo el proceso. Hablan con el
// usuario sólo por Interfaz; un Error dentro de una ejecución se muestra por
// Interfaz::error y la ejecución acaba sin tocar más (ResultadoTransformacion conserva su
// valor y, en modo anfitrión, la ventana sigue abierta). La caja del final de una
// importación correcta lleva además «Ver los horarios» (ver_horarios.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/ejecuciones/interfaz.h"
#include "comun/informe.h"
#include "tables/componentes.h"

namespace tts {

inline constexpr std::string_view kTituloAplicacion = "TransTamsoBrelova";
inline constexpr std::string_view kNoExisteArchivo = "No existe archivo";
inline constexpr std::string_view kProcesoFinalizado = "Proceso finalizado";

// Cómo arrancó la ventana: metida en la del programa de horarios (dos argumentos) o para el
// uso corriente. Los valores son los que ese programa conoce.
enum class ModoVentana : int { corriente = 0, anfitrion = 2 };

// Lo que se deja al programa de horarios en "Tamsel.ini", clave "Transformado", con estos
// valores: ninguna ejecución ha acabado, una ha acabado, o una en modo anfitrión no encontró
// archivo.
enum class Transformado : int { nada = 0, hecho = 1, sin_archivo = -1 };

// El estado del proceso.
struct Estado {
  std::filesystem::path ArchivoXML;                           // ruta del último archivo confirmado (ambas ejecuciones)
  ModoVentana ModoAnfitrion = ModoVentana::corriente;
  Transformado ResultadoTransformacion = Transformado::nada;
  Componentes componentes;                                    // los ocho componentes de tabla persistentes
};

// Cómo acabó una ejecución.
enum class Final { finalizado, sin_archivo, error };

struct Ejecuciones {
  Ejecuciones(Estado& e, Interfaz& i, std::filesystem::path c) : estado(e), interfaz(i), carpeta(std::move(c)) {}

  Estado& estado;
  Interfaz& interfaz;
  std::filesystem::path carpeta;  // la carpeta de trabajo ya resuelta
  // Dónde poner la carpeta de las páginas de «Ver los horarios» (ver_horarios.h); vacía: en la
  // carpeta temporal del usuario (las pruebas ponen otra).
  std::filesystem::path temporal;
  // El reloj del sello de tiempo del resultado (las pruebas lo fijan).
  std::function<std::chrono::system_clock::time_point()> reloj = [] { return std::chrono::system_clock::now(); };

  Final BExportarClick();
  Final BImportarClick();

  // Informe y ruta del resultado de la última ejecución (la línea de órdenes los imprime).
  Informe ultimo_informe;
  std::filesystem::path ultimo_resultado;
};

}  // namespace tts
