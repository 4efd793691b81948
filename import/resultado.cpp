// SPDX-License-Identifier: EUPL-1.2
#include "import/resultado.h"

#include <fmt/format.h>

#include <ctime>
#include <optional>
#include <random>
#include <system_error>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/fecha.h"
#include "comun/texto.h"
#include "import/importacion.h"
#include "xml/sobre.h"

namespace tts {
namespace {

// Put in front of the source file name by ruta_resultado, so "x.xml" becomes "ResultadoTamsox.xml"
// in the same folder.
constexpr std::string_view kPrefijoResultado = "ResultadoTamso";

// " del documento «x»" o " del documento" si no se sabe el archivo.
std::string del_documento(std::string_view archivo) {
  if (archivo.empty()) return "del documento";
  return fmt::format("del documento «{}»", archivo);
}

bool solo_cifras(std::string_view texto) {
  // An empty text does not count as all digits.
  if (texto.empty()) return false;
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

// El primer dato propio del grupo: el de nombre C_ANNO si alguno lo lleva; si no, el primero.
std::optional<std::string> anno_de_datos_propios(const Sobre& origen) {
  const auto datos = origen.datos_propios("ANNO_ACADEMICO");
  // With no own data in the group there is no year, and anno_academico falls through to its
  // missing-year error.
  if (datos.empty()) return std::nullopt;
  for (const auto& d : datos)
    if (d.nombre_dato == "C_ANNO") return texto_cp1252(d.texto, true);
  return texto_cp1252(datos.front().texto, true);
}

}  // namespace

// Each usable record with at least one datum overwrites anno with its first datum, so the last
// such record wins. The group's own data are consulted only when no record gave a value.
std::string anno_academico(const Sobre& origen, std::string_view archivo) {
  std::optional<std::string> anno;
  const Grupo grupo(origen, grupos::ANNO_ACADEMICO, 1);
  for (const auto& registro : grupo.utilizables())
    if (registro.cuantos_datos() > 0) anno = registro.texto(0);
  if (!anno) anno = anno_de_datos_propios(origen);

  // A missing year and an empty one give the same error.
  if (!anno || anno->empty())
    throw Error(fmt::format("No se encuentra el año académico {}: el grupo ANNO_ACADEMICO no tiene el dato C_ANNO. "
                            "Elija el archivo XML que exportó la administración, el mismo de la exportación.",
                            del_documento(archivo)));
  // Only decimal digits pass, so "2023/24" or "-2023" is rejected. The value is converted to UTF-8
  // only for the message; the returned year stays in Windows-1252.
  if (!solo_cifras(*anno))
    throw Error(fmt::format("El año académico '{}' {} (grupo ANNO_ACADEMICO, dato C_ANNO) no es un número: "
                            "debe tener sólo cifras decimales. Corríjalo en la administración y vuelva a sacar el "
                            "archivo.",
                            cp1252_a_utf8(*anno), del_documento(archivo)));
  return *anno;
}

std::filesystem::path ruta_resultado(const std::filesystem::path& origen) {
  // Built as a u8string so the path reads the prefix as UTF-8 on every platform; only the file
  // name changes, never the folder.
  std::filesystem::path nombre(std::u8string(kPrefijoResultado.begin(), kPrefijoResultado.end()));
  nombre += origen.filename();
  return origen.parent_path() / nombre;
}

std::string sello_tiempo(std::chrono::system_clock::time_point instante) {
  const std::tm local = hora_local(std::chrono::system_clock::to_time_t(instante));
  char texto[64];
  // strftime returns 0 when the text would not fit, which gives an empty string. This format needs
  // 19 characters, well under 64.
  const std::size_t n = std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &local);
  return std::string(texto, n);
}

std::string hora_en_minutos(std::string_view hora) {
  std::string texto(hora);
  // Only one zero is prepended. For example "905" becomes "0905", giving hours "09" and minutes
  // "05", and the result is "545".
  if (texto.size() < 5) texto.insert(texto.begin(), '0');
  const std::string_view t(texto);
  const std::int32_t horas = entero_o_error(t.substr(0, 2));
  // A text shorter than two characters is taken whole as the minutes.
  const std::int32_t minutos = entero_o_error(t.substr(t.size() >= 2 ? t.size() - 2 : 0));
  // Multiplied in 64 bits so that a large hour value cannot overflow the 32-bit product.
  return std::to_string(static_cast<std::int64_t>(horas) * 60 + minutos);
}

// Adds one with carry from the right: "2023" gives "2024", and "2099" gives "2100".
std::string anno_siguiente(std::string_view anno) {
  std::string siguiente(anno);
  for (auto i = siguiente.rbegin(); i != siguiente.rend(); ++i) {
    if (*i != '9') {
      ++*i;
      return siguiente;
    }
    *i = '0';
  }
  // Every digit was a 9 and is now 0, so "999" becomes "1000". An empty text gives "1".
  siguiente.insert(siguiente.begin(), '1');
  return siguiente;
}

// The members are initialised in declaration order, so anno_ is set before the dates that use it.
// For example, anno "2023" gives "01/09/2023" and "31/08/2024".
ConstructorResultado::ConstructorResultado(EscrituraXml& escritura, std::string anno)
    : escritura_(escritura),
      documento_(escritura.documento()),
      anno_(std::move(anno)),
      f_inicio_("01/09/" + anno_),
      f_fin_("31/08/" + anno_siguiente(anno_)) {}

void ConstructorResultado::comprobar_origen(const Sobre& origen, std::string_view archivo) {
  // The message names the file in guillemets, or says "de origen" when no file name is known.
  if (!origen.tiene_bloque())
    throw Error(fmt::format("El documento {} no tiene el elemento /SERVICIO/BLOQUE_DATOS: no es un archivo de "
                            "intercambio de la administración. Elija el archivo XML que exportó la administración.",
                            archivo.empty() ? std::string("de origen") : fmt::format("«{}»", archivo)));
}

// Returns the attached node so callers can change its text later; preparar_entrada keeps these
// nodes.
Nodo ConstructorResultado::dato(Nodo padre, std::string_view nombre, std::string_view valor_cp1252) {
  Nodo d = documento_.crear_elemento("dato");
  d.poner_atributo("nombre_dato", nombre);
  d.poner_texto(cp1252_a_utf8(valor_cp1252));
  padre.anadir_hijo(d);
  return d;
}

// Leaves SERVICIO, BLOQUE_DATOS and HORARIOS_REGULARES open, so profesor and entrada write inside
// the last one. terminar closes them.
void ConstructorResultado::empezar(std::string_view sello, std::size_t profesores) {
  // La raíz nueva va tras lo que el origen tiene fuera de la suya, que ya está escrito.
  Nodo servicio = documento_.crear_elemento("SERVICIO");
  servicio.poner_atributo("modulo", "HORARIOS");
  servicio.poner_atributo("tipo", "I");
  servicio.poner_atributo("autor", "HORARIOS");
  servicio.poner_atributo("fecha", sello);
  escritura_.abrir(servicio);

  escritura_.abrir(documento_.crear_elemento("BLOQUE_DATOS"));

  Nodo anno = documento_.crear_elemento("grupo_datos");
  anno.poner_atributo("seq", "ANNO_ACADEMICO");
  dato(anno, "C_ANNO", anno_);
  // The year group is complete, so it is written whole rather than opened.
  escritura_.escribir(anno);

  Nodo horarios = documento_.crear_elemento("grupo_datos");
  horarios.poner_atributo("seq", "HORARIOS_REGULARES");
  // This count is of professors, not of entries.
  horarios.poner_atributo("registros", std::to_string(profesores));
  escritura_.abrir(horarios);
}

// Like dato, but without a parent: the node goes straight to escribir.
Nodo ConstructorResultado::dato_suelto(std::string_view nombre, std::string_view valor_cp1252) {
  Nodo d = documento_.crear_elemento("dato");
  d.poner_atributo("nombre_dato", nombre);
  d.poner_texto(cp1252_a_utf8(valor_cp1252));
  return d;
}

void ConstructorResultado::profesor(std::size_t n, std::size_t registros, std::string_view x_empleado,
                                    std::string_view f_tomapos) {
  // Closes the previous professor's group first, so only one is open at a time; on the first call
  // none is open.
  if (profesor_abierto_) escritura_.cerrar();
  Nodo profesor = documento_.crear_elemento("grupo_datos");
  profesor.poner_atributo("seq", "HORARIO_REGULAR_PROFESOR_" + std::to_string(n));
  profesor.poner_atributo("registros", std::to_string(registros));
  escritura_.abrir(profesor);
  profesor_abierto_ = true;
  escritura_.escribir(dato_suelto("X_EMPLEADO", x_empleado));
  escritura_.escribir(dato_suelto("F_TOMAPOS", f_tomapos));
}

void ConstructorResultado::terminar() {
  if (profesor_abierto_) escritura_.cerrar();
  // Reset so that a second terminar does not close a professor group again.
  profesor_abierto_ = false;
  escritura_.terminar();
}

namespace {

// The order matches datos_entrada_. Positions 6 and 7 are F_INICIO and F_FIN, and kCambian lists
// the other nine positions in the order of valores in entrada.
constexpr std::string_view kNombresEntrada[] = {"N_DIASEMANA",    "X_TRAMO",      "X_DEPENDENCIA", "X_UNIDAD",
                                                 "X_OFERTAMATRIG", "X_MATERIAOMG", "F_INICIO",      "F_FIN",
                                                 "N_HORINI",       "N_HORFIN",     "X_ACTIVIDAD"};
// Los datos de la entrada que cambian de una a otra (F_INICIO y F_FIN son los del año).
constexpr std::size_t kCambian[] = {0, 1, 2, 3, 4, 5, 8, 9, 10};

}  // namespace

// Starts with an empty seq and eleven empty data. The two dates are set once here and never
// changed afterwards.
void ConstructorResultado::preparar_entrada() {
  entrada_ = documento_.crear_elemento("grupo_datos");
  entrada_.poner_atributo("seq", "");
  for (std::size_t i = 0; i < kDatosEntrada; ++i) datos_entrada_[i] = dato(entrada_, kNombresEntrada[i], "");
  datos_entrada_[6].poner_texto(cp1252_a_utf8(f_inicio_));
  datos_entrada_[7].poner_texto(cp1252_a_utf8(f_fin_));
}

void ConstructorResultado::entrada(std::size_t k, const ValoresEntrada& v) {
  // Built on the first entry only; every later entry reuses the same nodes.
  if (!entrada_) preparar_entrada();
  entrada_.poner_atributo("seq", "ACTIVIDAD_" + std::to_string(k));
  // A task code that is empty, or that recortar leaves empty, is written as "1".
  const bool sin_tarea = recortar(v.codtarea).empty();
  const std::string_view valores[] = {v.dia,   v.coddiho, v.aula,   v.unidad, v.clavecurso,
                                      v.clave, v.horini,  v.horfin, sin_tarea ? std::string_view("1") : v.codtarea};
  // Keeps the nine values in step with the nine positions in kCambian.
  static_assert(std::size(valores) == std::size(kCambian));
  for (std::size_t i = 0; i < std::size(kCambian); ++i)
    datos_entrada_[kCambian[i]].poner_texto(cp1252_a_utf8(valores[i]));
  // The group is written but kept, so the next entry only overwrites its seq and texts.
  escritura_.escribir_y_conservar(entrada_);
}

namespace {

// Un nombre que no existe en la carpeta de destino, para el temporal del guardado.
std::filesystem::path nombre_temporal(const std::filesystem::path& destino) {
  std::random_device azar;
  for (;;) {
    // Two draws combined into 64 bits, printed as 16 hex digits after the destination's name, in
    // the destination's own folder.
    const std::uint64_t n = (static_cast<std::uint64_t>(azar()) << 32) ^ azar();
    auto nombre = destino.filename();
    nombre += fmt::format(".{:016x}.tmp", n);
    auto ruta = destino.parent_path() / nombre;
    std::error_code ec;
    if (!std::filesystem::exists(ruta, ec) && !ec) return ruta;
    // If the folder cannot be checked, the name is returned anyway and the failure shows up when
    // the file is written.
    if (ec) return ruta;  // la carpeta no se puede mirar: el guardado lo dirá
  }
}

}  // namespace

GuardadoResultado::GuardadoResultado(const std::filesystem::path& destino) : destino_(destino) {
  const auto carpeta = destino.parent_path();
  std::error_code ec;
  // An empty parent means the current folder, which is not checked. If is_directory cannot inspect
  // the folder it returns false, so that case is reported as a missing folder.
  if (!carpeta.empty() && !std::filesystem::is_directory(carpeta, ec))
    throw Error(fmt::format("No se puede guardar el resultado «{}»: la carpeta «{}» no existe. Compruebe esa carpeta "
                            "y vuelva a importar.",
                            texto_ruta(destino), texto_ruta(carpeta)));
  temporal_ = nombre_temporal(destino);
}

GuardadoResultado::~GuardadoResultado() {
  // Also reached when confirmar threw, because confirmado_ then stayed false. Removal errors are
  // ignored.
  if (!confirmado_) {
    std::error_code ec;
    std::filesystem::remove(temporal_, ec);
  }
}

void GuardadoResultado::confirmar() {
  // El temporal ya está entero y en el disco (EscrituraXml::terminar); se vuelve a volcar
  // antes de ponerlo en lugar del resultado anterior.
  if (auto motivo = intentar_sustituir(temporal_, destino_)) no_se_guarda(*motivo);
  // Reached only when intentar_sustituir gave no reason, since no_se_guarda always throws.
  confirmado_ = true;
}

void GuardadoResultado::no_se_guarda(const std::string& motivo) const {
  // Donde no se puede escribir, el remedio es importar desde otra carpeta; si no, el del motivo.
  const bool sin_escritura = motivo.starts_with("sin permiso") || motivo.starts_with("el disco");
  // Reasons beginning "sin permiso" or "el disco" get advice to copy the XML to another folder.
  // Any other reason gets que_hacer's advice ending in "vuelva a importar".
  throw Error(fmt::format("No se puede guardar el resultado «{}» ({}).{}", texto_ruta(destino_), motivo,
                          sin_escritura ? " Copie el archivo XML a una carpeta en la que pueda escribir e importe "
                                          "desde allí."
                                        : que_hacer(motivo, "vuelva a importar")));
}

}  // namespace tts
