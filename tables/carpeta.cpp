// SPDX-License-Identifier: EUPL-1.2
#include "tables/carpeta.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "comun/archivos.h"
#include "comun/error.h"
#include "comun/informe.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "tables/bloqueo.h"

namespace tts {

namespace fs = std::filesystem;

namespace {

// Nombre de carpeta de la preparación, dentro de la carpeta de trabajo.
constexpr std::string_view kNombrePreparacion = ".transtamso-preparacion";
// La marca de preparación completa: existe sólo cuando todas las tablas preparadas están
// escritas y volcadas al disco. Lleva una línea por tabla que se sustituye: su nombre y,
// si la tabla tiene índice, " MDX". Se escribe con otro nombre y se renombra, así que o
// no está o está entera.
constexpr std::string_view kMarca = "COMPLETA";
constexpr std::string_view kMarcaTemporal = "COMPLETA.tmp";

// Igualdad de nombres de archivo sin distinguir mayúsculas, como en Windows. Los nombres
// del sistema de archivos están en UTF-8; se comparan en la página de un byte.
bool mismo_nombre(std::string_view a, std::string_view b) {
  return iguales_sin_mayusculas(utf8_a_cp1252(a), utf8_a_cp1252(b));
}

// Todas las entradas de la carpeta que se llaman como nombre sin distinguir mayúsculas.
std::vector<fs::path> todas_las_entradas(const fs::path& carpeta, std::string_view nombre) {
  std::vector<fs::path> r;
  std::error_code ec;
  for (auto it = fs::directory_iterator(carpeta, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (mismo_nombre(texto_ruta(it->path().filename()), nombre)) r.push_back(it->path());
  std::sort(r.begin(), r.end());
  return r;
}

fs::path archivo_con_extension(const fs::path& carpeta, std::string_view tabla, std::string_view extension) {
  const std::string nombre = std::string(tabla) + std::string(extension);
  if (auto e = buscar_entrada(carpeta, nombre)) return *e;
  return carpeta / nombre;
}

void exigir_carpeta(const fs::path& carpeta) { exigir_carpeta_de_trabajo(carpeta); }

// Lo que se dice de la preparación, que el usuario no conoce, se dice de su carpeta de trabajo.
std::string en_la_carpeta(const fs::path& trabajo) { return "la carpeta de trabajo «" + texto_ruta(trabajo) + "»"; }

[[noreturn]] void no_se_puede_borrar(const fs::path& trabajo, const std::error_code& ec) {
  throw Error("No se puede borrar lo que dejó a medias una exportación en " + en_la_carpeta(trabajo) + " (su carpeta «" +
              std::string(kNombrePreparacion) + "»: " + motivo_sistema(ec) +
              "). Compruebe que puede escribir en esa carpeta y vuelva a intentarlo.");
}

}  // namespace

void relanzar_en_la_carpeta_de_trabajo(const ErrorArchivo& e) {
  for (fs::path p = e.ruta(); !p.empty() && p.has_relative_path(); p = p.parent_path()) {
    if (p.filename() != kNombrePreparacion) continue;
    throw ErrorArchivo("No se pueden escribir las tablas nuevas en " + en_la_carpeta(p.parent_path()) + " (" +
                           e.motivo() + ")." + que_hacer(e.motivo(), "vuelva a exportar") +
                           " Las tablas que tiene quedan como estaban.",
                       e.motivo(), e.ruta());
  }
  throw e;
}

void exigir_carpeta_de_trabajo(const fs::path& carpeta) {
  std::error_code ec;
  const auto estado = fs::status(carpeta, ec);
  if (fs::is_directory(estado)) return;
  if (fs::exists(estado))
    throw Error("La carpeta de trabajo «" + texto_ruta(carpeta) +
                "» no es una carpeta sino un archivo: tiene que ser la carpeta que comparten esta utilidad y el "
                "programa de horarios. Cambie de nombre ese archivo, cree la carpeta en su lugar y vuelva a "
                "intentarlo.");
  throw Error("No existe la carpeta de trabajo «" + texto_ruta(carpeta) +
              "»: tiene que existir antes de exportar o importar, porque esta utilidad no la crea. Créela, o "
              "compruebe la instalación del programa de horarios, que la usa.");
}

fs::path archivo_tabla(const fs::path& carpeta, std::string_view tabla) {
  return archivo_con_extension(carpeta, tabla, ".DBF");
}

fs::path archivo_indice(const fs::path& carpeta, std::string_view tabla) {
  return archivo_con_extension(carpeta, tabla, ".MDX");
}

Tabla tabla_nueva(const fs::path& carpeta, std::string_view tabla, std::span<const DefinicionCampo> campos,
                  std::span<const DefinicionIndice> indices) {
  exigir_carpeta(carpeta);
  std::vector<fs::path> viejos = todas_las_entradas(carpeta, std::string(tabla) + ".DBF");
  for (const auto& p : todas_las_entradas(carpeta, std::string(tabla) + ".MDX")) viejos.push_back(p);
  // En POSIX se puede borrar un archivo que otro tiene abierto; se mira antes su bloqueo,
  // para que una tabla en uso sea un error, como lo es en Windows.
  for (const auto& p : viejos)
    if (en_uso_por_otro(p)) throw ErrorEnUso(p);
  for (const auto& p : viejos) borrar_archivo(p);
  return Tabla::crear(carpeta / (std::string(tabla) + ".DBF"), campos, indices);
}

namespace {

struct Sustitucion {
  std::string tabla;
  bool con_indice = false;
};

std::string texto_marca(const std::vector<Sustitucion>& s) {
  std::string t;
  for (const auto& x : s) t += x.tabla + (x.con_indice ? " MDX" : "") + "\n";
  return t;
}

// La marca que dejó una exportación interrumpida en la carpeta de trabajo, que no se
// entiende: el usuario la borra con su carpeta.
[[noreturn]] void marca_danada(const fs::path& marca, const std::string& que) {
  const fs::path trabajo = marca.parent_path().parent_path();
  throw Error("Una exportación interrumpida dejó sus tablas nuevas a medio poner en " + en_la_carpeta(trabajo) +
              ", pero su marca «" + texto_ruta(marca) + "» " + que + ". Borre la carpeta «" +
              std::string(kNombrePreparacion) + "» de la carpeta de trabajo y vuelva a exportar.");
}

std::vector<Sustitucion> leer_marca(const fs::path& marca) {
  std::ifstream f(marca, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  if (!f) marca_danada(marca, "no se puede leer");
  std::vector<Sustitucion> r;
  std::istringstream lineas(bytes.str());
  for (std::string linea; std::getline(lineas, linea);) {
    Sustitucion x;
    x.con_indice = linea.size() > 4 && linea.compare(linea.size() - 4, 4, " MDX") == 0;
    x.tabla = x.con_indice ? linea.substr(0, linea.size() - 4) : linea;
    if (x.tabla.empty() || x.tabla.find_first_of("/\\. ") != std::string::npos)
      marca_danada(marca, "está dañada");
    r.push_back(std::move(x));
  }
  return r;
}

// Termina de sustituir las tablas vivas por las preparadas: lo que ya se movió no está en la
// preparación y se da por hecho, así que se puede repetir tras un fallo o una caída. Antes de
// tocar nada comprueba que ningún archivo vivo esté en uso (y mantiene los bloqueos mientras
// sustituye). Al final vuelca la carpeta de trabajo y borra la marca y la preparación.
void terminar(const fs::path& trabajo, const fs::path& preparacion, const std::vector<Sustitucion>& sustituciones) {
  struct Paso {
    fs::path preparado;  // vacío: borrar el vivo
    fs::path vivo;
  };
  std::vector<Paso> pasos;
  std::vector<fs::path> vivos;
  for (const Sustitucion& x : sustituciones) {
    const auto dbf = buscar_entrada(preparacion, x.tabla + ".DBF");
    const auto mdx = buscar_entrada(preparacion, x.tabla + ".MDX");
    const auto dbf_vivo = buscar_entrada(trabajo, x.tabla + ".DBF");
    const auto mdx_vivo = buscar_entrada(trabajo, x.tabla + ".MDX");
    if (dbf) pasos.push_back({*dbf, dbf_vivo.value_or(trabajo / (x.tabla + ".DBF"))});
    if (x.con_indice && mdx) pasos.push_back({*mdx, mdx_vivo.value_or(trabajo / (x.tabla + ".MDX"))});
    if (!x.con_indice && mdx_vivo) pasos.push_back({{}, *mdx_vivo});
    if (dbf_vivo) vivos.push_back(*dbf_vivo);
    if (mdx_vivo) vivos.push_back(*mdx_vivo);
  }
  // Antes de tocar nada, ningún archivo vivo está en uso. Después se cierran todos, porque
  // Windows no deja sustituir un archivo abierto, ni siquiera por quien lo abrió.
  {
    std::vector<ArchivoBloqueado> bloqueos;
    for (const auto& p : vivos) bloqueos.push_back(ArchivoBloqueado::abrir(p, Modo::exclusivo));
  }
  for (const Paso& p : pasos) {
    if (p.preparado.empty()) borrar_archivo(p.vivo);
    else renombrar_archivo(p.preparado, p.vivo);  // ya en el disco; la carpeta se vuelca abajo
  }
  volcar_carpeta(trabajo);
  borrar_archivo(preparacion / std::string(kMarca));
  std::error_code ec;
  fs::remove_all(preparacion, ec);
  if (ec) no_se_puede_borrar(trabajo, ec);
}

// Las tablas preparadas, en el disco; después la marca, también en el disco: escrita entera
// con otro nombre y renombrada, así que o no está o está entera.
void marcar(const fs::path& preparacion, const std::vector<Sustitucion>& sustituciones,
            const std::vector<fs::path>& preparados) {
  for (const auto& p : preparados) volcar_archivo(p);
  volcar_carpeta(preparacion);
  const fs::path temporal = preparacion / std::string(kMarcaTemporal);
  escribir_volcado(temporal, texto_marca(sustituciones));
  renombrar_archivo(temporal, preparacion / std::string(kMarca));
  try {
    volcar_carpeta(preparacion);
  } catch (const Error&) {
    std::error_code ec;
    fs::remove(preparacion / std::string(kMarca), ec);
    throw;
  }
}

// Un fallo al poner las tablas en su sitio, dicho por el archivo y el motivo (sin el consejo
// de su frase, que depende de lo que se cuente después) y lo que hay que hacer ante él,
// seguido de despues.
struct FalloSustitucion {
  std::string con;     // " con «archivo» (motivo)", o " (la frase entera)"
  std::string remedio; // " Libere espacio en ese disco y <despues>."
};

FalloSustitucion fallo_sustitucion(const Error& e, std::string_view despues) {
  const std::string en_uso = " Cierre el programa que lo tiene abierto y " + std::string(despues) + ".";
  const auto con = [](const fs::path& ruta, std::string_view motivo) {
    return " con «" + texto_ruta(ruta) + "» (" + std::string(motivo) + ")";
  };
  if (const auto* a = dynamic_cast<const ErrorArchivo*>(&e); a != nullptr && !a->ruta().empty()) {
    if (a->motivo() == kMotivoEnUso) return {con(a->ruta(), "otro programa lo tenía abierto"), en_uso};
    return {con(a->ruta(), a->motivo()), que_hacer(a->motivo(), despues)};
  }
  if (const auto* u = dynamic_cast<const ErrorEnUso*>(&e)) return {con(u->ruta(), "otro programa lo tenía abierto"), en_uso};
  if (const auto* s = dynamic_cast<const ErrorSinEscritura*>(&e))
    return {con(s->ruta(), s->motivo()), que_hacer(s->motivo(), despues)};
  std::string frase = e.what();
  if (!frase.empty() && frase.back() == '.') frase.pop_back();
  std::string hacer(despues);
  if (!hacer.empty()) hacer[0] = 'V';  // "vuelva ..." empieza frase
  return {" (" + frase + ")", " " + hacer + "."};
}

}  // namespace

std::optional<std::string> Preparacion::recuperar(const fs::path& carpeta_trabajo) {
  const fs::path preparacion = carpeta_trabajo / std::string(kNombrePreparacion);
  std::error_code ec;
  if (!fs::exists(preparacion, ec)) return std::nullopt;
  const fs::path marca = preparacion / std::string(kMarca);
  if (fs::exists(marca, ec)) {
    terminar(carpeta_trabajo, preparacion, leer_marca(marca));
    return "La exportación anterior se interrumpió mientras sustituía las tablas: se ha terminado de sustituirlas "
           "y la carpeta de trabajo tiene ya todas las tablas de esa exportación.";
  }
  fs::remove_all(preparacion, ec);
  if (ec) no_se_puede_borrar(carpeta_trabajo, ec);
  return "Se ha borrado la preparación incompleta de una exportación interrumpida; las tablas de la carpeta de "
         "trabajo no se habían tocado.";
}

Preparacion::Preparacion(const fs::path& carpeta_trabajo) : trabajo_(carpeta_trabajo) {
  exigir_carpeta(trabajo_);
  preparacion_ = trabajo_ / std::string(kNombrePreparacion);
  (void)recuperar(trabajo_);  // la que dejara una ejecución interrumpida
  try {
    crear_carpeta(preparacion_);
  } catch (const ErrorArchivo& e) {
    relanzar_en_la_carpeta_de_trabajo(e);
  }
}

Preparacion::~Preparacion() {
  // Sin marca, las tablas vivas no se han tocado: la preparación se borra entera. Con ella,
  // se queda para que la próxima ejecución termine de sustituir.
  std::error_code ec;
  if (!marcada_) fs::remove_all(preparacion_, ec);
}

void Preparacion::confirmar(std::span<const std::string> tablas, Informe* informe) {
  std::vector<Sustitucion> sustituciones;
  std::vector<fs::path> preparados;
  for (const std::string& t : tablas) {
    if (iguales_sin_mayusculas(t, "SOLUC")) continue;  // la escribe el programa de horarios
    const auto dbf = buscar_entrada(preparacion_, t + ".DBF");
    if (!dbf) throw Error("Falta la tabla preparada «" + texto_ruta(preparacion_ / (t + ".DBF")) + "».");
    const auto mdx = buscar_entrada(preparacion_, t + ".MDX");
    preparados.push_back(*dbf);
    if (mdx) preparados.push_back(*mdx);
    sustituciones.push_back({t, mdx.has_value()});
  }
  // Antes de tocar nada: cada archivo vivo se puede abrir en exclusiva. Si no, el Error dice
  // por qué (en uso por otro programa, o algo que no es una tabla en su sitio) y las tablas
  // vivas quedan como estaban.
  {
    std::vector<ArchivoBloqueado> bloqueos;
    for (const Sustitucion& x : sustituciones)
      for (const char* ext : {".DBF", ".MDX"})
        for (const auto& p : todas_las_entradas(trabajo_, x.tabla + ext))
          bloqueos.push_back(ArchivoBloqueado::abrir(p, Modo::exclusivo));
  }
  // Las tablas preparadas, en el disco; después la marca, también en el disco. Un fallo
  // hasta aquí deja las tablas vivas como estaban (el destructor borra la preparación).
  try {
    marcar(preparacion_, sustituciones, preparados);
  } catch (const ErrorArchivo& e) {
    relanzar_en_la_carpeta_de_trabajo(e);
  }
  // Desde aquí la exportación está decidida: se termina ahora o en la próxima ejecución.
  marcada_ = true;
  try {
    terminar(trabajo_, preparacion_, sustituciones);
  } catch (const Error& primero) {
    try {
      terminar(trabajo_, preparacion_, sustituciones);
    } catch (const Error& segundo) {
      const FalloSustitucion f = fallo_sustitucion(
          segundo, "vuelva a exportar o a importar: la ejecución terminará de sustituirlas");
      throw Error("Las tablas nuevas de esta exportación están completas y a salvo en " + en_la_carpeta(trabajo_) +
                  ", pero no se pudieron poner en lugar de las anteriores: falló dos veces, la última" + f.con + "." +
                  f.remedio);
    }
    if (informe != nullptr)
      informe->avisa("Al sustituir las tablas hubo un fallo" + fallo_sustitucion(primero, "").con +
                     "; se volvió a intentar y las tablas están completas.");
  }
}

}  // namespace tts
