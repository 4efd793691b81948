// SPDX-License-Identifier: EUPL-1.2
#include "app/ejecuciones/ejecuciones.h"

#include <system_error>

#include "app/ejecuciones/proteccion.h"
#include "app/ejecuciones/ver_horarios.h"
#include "comun/rutas.h"
#include "export/exportacion.h"
#include "import/importacion.h"
#include "tables/carpeta.h"

namespace tts {
namespace fs = std::filesystem;

namespace {

bool existe_archivo(const fs::path& ruta) {
  if (ruta.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(ruta, ec);
}

// Anota en el informe si el archivo elegido se leyó como UTF-8 aunque declarase otra cosa.
void avisar_reguardado(const Estado& estado, const Sobre& sobre, Informe& informe) {
  if (const auto& declarada = sobre.leido_como_utf8())
    informe.avisa("El archivo «" + texto_ruta(estado.ArchivoXML) + "» dice estar en " + *declarada +
                  " pero está guardado en UTF-8 (quizá lo volvió a guardar un editor): se ha leído como UTF-8.");
}

// Antes de tocar las tablas, las dos direcciones terminan o deshacen lo que dejara una exportación
// interrumpida, para trabajar siempre con las tablas de una sola exportación.
void recuperar_exportacion(const fs::path& carpeta, Informe& informe) {
  std::error_code ec;
  if (!fs::is_directory(carpeta, ec)) return;  // cada dirección dice luego lo que falta
  if (auto nota = Preparacion::recuperar(carpeta)) informe.avisa(*nota);
}

}  // namespace

// Pasos comunes al principio de las dos ejecuciones: el diálogo y la comprobación del
// archivo. Devuelve falso si la ejecución acaba ahí, con "No existe archivo".
static bool elegir_archivo(Estado& estado, Interfaz& interfaz) {
  if (auto elegido = interfaz.pedir_archivo()) estado.ArchivoXML = *elegido;
  if (existe_archivo(estado.ArchivoXML)) return true;
  interfaz.mensaje(kNoExisteArchivo, nullptr);
  if (estado.ModoAnfitrion == ModoVentana::anfitrion) {
    estado.ResultadoTransformacion = Transformado::sin_archivo;
    interfaz.cerrar_ventana();
  }
  return false;
}

// Final correcto de las dos ejecuciones: "Proceso finalizado" con su parte y, si las hay,
// acciones de más en su caja.
static Final finalizar(Estado& estado, Interfaz& interfaz, const Informe& informe,
                       const std::vector<AccionMensaje>& acciones = {}) {
  estado.ResultadoTransformacion = Transformado::hecho;
  interfaz.mensaje_final(kProcesoFinalizado, informe, acciones);
  if (estado.ModoAnfitrion == ModoVentana::anfitrion) interfaz.cerrar_ventana();
  return Final::finalizado;
}

// Un error acaba la ejecución: se muestra y no cambia nada más.
template <class Trabajo>
static Final con_parte_de_error(Interfaz& interfaz, Informe& informe, Trabajo&& trabajo) {
  Final final = Final::error;
  sin_salirse(interfaz, &informe, [&] { final = trabajo(); });
  return final;
}

Final Ejecuciones::BExportarClick() {
  ultimo_informe = Informe{};
  ultimo_resultado.clear();
  if (!elegir_archivo(estado, interfaz)) return Final::sin_archivo;
  Informe& informe = ultimo_informe;
  return con_parte_de_error(interfaz, informe, [&] {
    // El archivo se lee entero antes de tocar ninguna tabla: uno mal formado, o sin nada que
    // exportar, no llega a la carpeta de trabajo.
    const Sobre sobre = Sobre::leer(estado.ArchivoXML, kGruposExportacion);
    avisar_reguardado(estado, sobre, informe);
    revisar_origen(sobre, estado.ArchivoXML, informe);
    recuperar_exportacion(carpeta, informe);
    CursorEspera cursor(interfaz);
    {
      // Los componentes se cierran antes de que se borre la carpeta de preparación.
      Preparacion preparacion(carpeta);
      CierreComponentes cierre(estado.componentes);
      ContextoExportacion ctx(sobre, preparacion.carpeta(), informe, estado.componentes);
      exportar_todo(ctx);
      preparacion.confirmar(std::vector<std::string>(std::begin(kTablasExportacion), std::end(kTablasExportacion)),
                            &informe);
    }
    informe.informa("Tablas escritas en «" + texto_ruta(carpeta) + "».");
    cursor.soltar();
    return finalizar(estado, interfaz, informe);
  });
}

Final Ejecuciones::BImportarClick() {
  ultimo_informe = Informe{};
  ultimo_resultado.clear();
  if (!elegir_archivo(estado, interfaz)) return Final::sin_archivo;
  Informe& informe = ultimo_informe;
  return con_parte_de_error(interfaz, informe, [&] {
    CursorEspera cursor(interfaz);
    // El origen se lee antes de tocar la carpeta de trabajo: uno mal formado, o un resultado
    // elegido por error, no llega a ella.
    Sobre origen = leer_origen(estado.ArchivoXML);
    avisar_reguardado(estado, origen, informe);
    recuperar_exportacion(carpeta, informe);
    ResultadoImportacion resultado;
    {
      Componentes& c = estado.componentes;
      CierreComponentes cierre(c);
      c.abrir_todos(carpeta);
      resultado = importar(origen, c, estado.ArchivoXML, informe, reloj());
    }
    ultimo_resultado = resultado.archivo;  // el informe de importar ya lo nombra
    cursor.soltar();
    // La caja ofrece ver la página de horarios de este resultado con este origen, aunque
    // después se elija otro archivo.
    AccionMensaje ver{std::string(kVerLosHorarios),
                      [&i = interfaz, resultado = ultimo_resultado, origen = estado.ArchivoXML, temporal = temporal] {
                        ver_horarios(i, resultado, origen, temporal);
                      }};
    return finalizar(estado, interfaz, informe, {std::move(ver)});
  });
}

}  // namespace tts
