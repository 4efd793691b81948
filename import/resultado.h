// SPDX-License-Identifier: EUPL-1.2
// El documento de resultado: lo que el origen tiene fuera de su raíz (declaración,
// comentarios, instrucciones) y, tras ello, una raíz nueva con la cabecera del módulo de
// horarios, el grupo del año académico y el grupo de horarios con un grupo por profesor y,
// dentro, uno por entrada. Nada del contenido de la raíz del origen pasa al resultado. Se
// escribe a medida que se construye, profesor a profesor: cada grupo de profesor se escribe
// en cuanto está completo y se libera. Los valores llegan en Windows-1252 y se pasan a UTF-8
// al ponerlos en el árbol.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "comun/rutas.h"
#include "xml/documento.h"
#include "xml/escritura.h"
#include "xml/sobre.h"

namespace tts {

// Minutos desde medianoche de un texto de hora "HH:MM" (o "H:MM"): si tiene menos de cinco
// caracteres se le antepone un "0"; las horas son sus dos primeros caracteres y los minutos
// sus dos últimos. "" da "0". Error "'%s' no es un valor entero válido" si no son números.
std::string hora_en_minutos(std::string_view hora);

// El número decimal siguiente a un texto de cifras decimales ("2023" -> "2024").
std::string anno_siguiente(std::string_view anno);

// Los valores de una entrada, en Windows-1252, tal como salen de las búsquedas; vacíos
// cuando la fila no se encontró.
struct ValoresEntrada {
  std::string dia;         // DIA del tramo (DIASHORAST)
  std::string coddiho;     // CODDIHO del tramo
  std::string aula;        // AULA de SOLUC; vacío si sólo tenía blancos
  std::string unidad;      // CLAVE de la unidad (GRUPOST)
  std::string clavecurso;  // CLAVECURSO de la asignación (ASIGT) o, sin ella, de la unidad
  std::string clave;       // CLAVE de la asignación
  std::string horini;      // HORADESDE del tramo en minutos (hora_en_minutos); "0" sin tramo
  std::string horfin;      // HORAHASTA del tramo en minutos; "0" sin tramo
  std::string codtarea;    // CODTAREA de la fila de actividad (ASIGNOMT)
};

// Construye el resultado paso a paso, en el orden en que se añaden los nodos, y lo escribe
// según se completa: la etiqueta de inicio de cada profesor con sus dos datos en cuanto se
// empieza, cada entrada en cuanto se da, y la etiqueta de fin al empezar el siguiente.
class ConstructorResultado {
 public:
  // anno: el año académico, cifras decimales. La escritura ya lleva escrita la cabecera.
  ConstructorResultado(EscrituraXml& escritura, std::string anno);

  // Error si el origen no tiene /SERVICIO/BLOQUE_DATOS.
  static void comprobar_origen(const Sobre& origen, std::string_view archivo);

  // Vacía el origen y escribe la cabecera, el grupo del año y el grupo de horarios con su
  // número de profesores.
  void empezar(std::string_view sello, std::size_t profesores);

  // Un grupo de profesor nuevo (número n, desde 1) con sus dos datos; queda como el actual.
  void profesor(std::size_t n, std::size_t registros, std::string_view x_empleado, std::string_view f_tomapos);

  // Una entrada nueva (número k, desde 1) del profesor actual con sus once datos.
  void entrada(std::size_t k, const ValoresEntrada& valores);

  // Cierra el último profesor y el documento.
  void terminar();

 private:
  // Los once datos de una entrada, en su orden.
  static constexpr std::size_t kDatosEntrada = 11;

  Nodo dato(Nodo padre, std::string_view nombre, std::string_view valor_cp1252);
  Nodo dato_suelto(std::string_view nombre, std::string_view valor_cp1252);
  void preparar_entrada();

  EscrituraXml& escritura_;
  Documento& documento_;
  std::string anno_;
  std::string f_inicio_;
  std::string f_fin_;
  bool profesor_abierto_ = false;
  // El grupo de una entrada con sus once datos, hecho una vez: cada entrada cambia su número
  // y sus textos y lo escribe (EscrituraXml::escribir_y_conservar).
  Nodo entrada_;
  Nodo datos_entrada_[kDatosEntrada];
};

// El guardado del resultado: se escribe en un temporal de la carpeta de destino, que se pone
// en lugar de destino sólo al confirmar(), cuando está completo y en el disco
// (intentar_sustituir). Sin confirmar, o si confirmar falla (también si otro programa tiene
// abierto destino), el temporal se borra y destino queda como estaba.
class GuardadoResultado {
 public:
  // Error si la carpeta de destino no existe.
  explicit GuardadoResultado(const std::filesystem::path& destino);
  ~GuardadoResultado();
  GuardadoResultado(const GuardadoResultado&) = delete;
  GuardadoResultado& operator=(const GuardadoResultado&) = delete;

  const std::filesystem::path& temporal() const { return temporal_; }
  void confirmar();
  // El Error de un resultado que no se puede escribir o guardar por ese motivo: nombra el
  // resultado, no el temporal, y dice qué hacer.
  [[noreturn]] void no_se_guarda(const std::string& motivo) const;

 private:
  std::filesystem::path destino_;
  std::filesystem::path temporal_;
  bool confirmado_ = false;
};

}  // namespace tts
