// SPDX-License-Identifier: EUPL-1.2
#include "horarios/lectura.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comun/error.h"
#include "comun/rutas.h"
#include "comun/texto.h"
#include "xml/flujo.h"

namespace tts::horarios {

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueHacer = "Elija el archivo XML de resultado (ResultadoTamso...) que escribió la importación.";

// Un resultado que no se puede leer lo escribió la importación (o el programa de horarios
// que la hizo): se vuelve a tener importando otra vez.
constexpr RemedioXml kRemedio{
    "los resultados de la importación",
    "no es el resultado de una importación",
    "vuelva a hacer la importación",
    "Vuelva a hacer la importación, o copie de nuevo el resultado si se cortó al copiarlo.",
    "Vuelva a hacer la importación, o elija el archivo XML de resultado (ResultadoTamso...) que escribió.",
};

// Las frases de un archivo que no es el resultado de una importación.
class FrasesResultado final : public FrasesArchivo {
 public:
  const RemedioXml& remedio() const override { return kRemedio; }
  [[noreturn]] void no_existe(const fs::path& archivo) const override {
    throw Error("El archivo de resultado «" + texto_ruta(archivo) + "» no existe. " + kQueHacer);
  }
  [[noreturn]] void es_carpeta(const fs::path& archivo) const override {
    throw Error("«" + texto_ruta(archivo) + "» es una carpeta, no un archivo. " + kQueHacer);
  }
  [[noreturn]] void no_es_normal(const fs::path& archivo) const override {
    throw Error("«" + texto_ruta(archivo) + "» no es un archivo normal (es un dispositivo, una tubería o algo "
                "parecido). " + kQueHacer);
  }
  [[noreturn]] void no_se_lee(const fs::path& archivo, const std::string& por_que) const override {
    throw Error("El archivo de resultado «" + texto_ruta(archivo) + "» no se puede leer (" + por_que +
                "). Compruebe que existe y que tiene permiso para leerlo, o elija otro.");
  }
  [[noreturn]] void demasiado_grande(const std::string& archivo) const override {
    throw Error("El archivo de resultado «" + archivo + "» es demasiado grande para leerlo (más de 2 GB): no puede "
                "ser el resultado de una importación. " + kQueHacer);
  }
  [[noreturn]] void vacio(const std::string& archivo) const override {
    throw Error("El archivo de resultado «" + archivo + "» está vacío (0 bytes). " + std::string(kRemedio.elegir));
  }
  [[noreturn]] void declara_dtd(const std::string& archivo, long) const override {
    throw Error("El archivo «" + archivo +
                "» declara un DTD o entidades, que no se admiten: los resultados de la importación no los llevan. "
                "Vuelva a hacer la importación.");
  }
  [[noreturn]] void texto_desmedido(const std::string& archivo, std::size_t, long linea) const override {
    throw Error("El archivo «" + archivo + "» tiene un texto de más de " + std::to_string(kTextoMaximoXml) +
                " bytes en la línea " + std::to_string(linea) +
                ", más de los que se admiten: no es el resultado de una importación. " + kQueHacer);
  }
  [[noreturn]] void sin_raiz(const std::string& archivo) const override { sin_horarios(archivo); }
  [[noreturn]] void sin_documento(const std::string& archivo) const override {
    throw Error("El archivo «" + archivo + "» no es un XML válido: el analizador no pudo leerlo entero. Vuelva a hacer la "
                "importación.");
  }
  [[noreturn]] void cortado(const std::string& archivo, std::string_view etiqueta, long linea) const override {
    throw Error("El archivo «" + archivo + "» no es un XML válido: acaba antes de cerrar la etiqueta <" +
                std::string(etiqueta) + ">" +
                (linea > 0 ? " (abierta en la línea " + std::to_string(linea) + ")" : std::string()) +
                ": está cortado o incompleto. " + std::string(kRemedio.cortado));
  }

  [[noreturn]] static void sin_horarios(const std::string& archivo) {
    throw Error("El archivo «" + archivo +
                "» no tiene horarios (el grupo HORARIOS_REGULARES bajo /SERVICIO/BLOQUE_DATOS): no es el resultado "
                "de una importación. " + kQueHacer);
  }
};

// Lo que se está leyendo, un papel por elemento abierto.
enum class Papel : unsigned char { otro, servicio, bloque, horarios, profesor, entrada, dato };

// Los datos de una entrada, en el orden en que la importación los escribe; los que usa la
// página, con su posición y el campo de EntradaLeida que llenan.
constexpr std::size_t kDatosEntrada = 11;
constexpr std::array<std::string_view, kDatosEntrada> kOrdenEntrada = {
    "N_DIASEMANA", "X_TRAMO", "X_DEPENDENCIA", "X_UNIDAD", "X_OFERTAMATRIG", "X_MATERIAOMG",
    "F_INICIO",    "F_FIN",   "N_HORINI",      "N_HORFIN", "X_ACTIVIDAD"};
struct CampoEntrada {
  std::size_t posicion;  // en kOrdenEntrada
  std::string_view EntradaLeida::*campo;
};
constexpr std::array<CampoEntrada, 9> kCamposEntrada = {{
    {0, &EntradaLeida::dia},
    {1, &EntradaLeida::tramo},
    {2, &EntradaLeida::dependencia},
    {3, &EntradaLeida::unidad},
    {4, &EntradaLeida::curso},
    {5, &EntradaLeida::materia},
    {8, &EntradaLeida::horini},
    {9, &EntradaLeida::horfin},
    {10, &EntradaLeida::actividad},
}};
constexpr int kSinNombre = -1;  // un nombre_dato que no es de kOrdenEntrada (o ninguno)

// Los datos de la entrada que se está leyendo: el texto de cada uno y la posición de su nombre
// en kOrdenEntrada. Se vacían y se vuelven a llenar entrada a entrada sin soltar su memoria.
class DatosEntrada {
 public:
  void vaciar() {
    n_ = 0;
    en_orden_ = true;
    primero_.fill(kSinNombre);
  }
  // Un dato nuevo con ese nombre (posición en kOrdenEntrada, o kSinNombre): su texto, vacío.
  std::string& nuevo(int nombre) {
    if (n_ == textos_.size()) textos_.emplace_back();
    en_orden_ = en_orden_ && n_ < kDatosEntrada && nombre == static_cast<int>(n_);
    if (nombre != kSinNombre && primero_[static_cast<std::size_t>(nombre)] == kSinNombre)
      primero_[static_cast<std::size_t>(nombre)] = static_cast<int>(n_);
    std::string& texto = textos_[n_++];
    texto.clear();
    return texto;
  }

  std::size_t cuantos() const { return n_; }

  // Por nombre si los trae todos; si no (y en lo corriente: los once con sus nombres, en el
  // orden de la importación), por posición.
  EntradaLeida leida() const {
    EntradaLeida e;
    const bool en_orden = en_orden_ && n_ == kDatosEntrada;
    bool todos = true;
    for (const auto& campo : kCamposEntrada) todos = todos && primero_[campo.posicion] != kSinNombre;
    for (const auto& campo : kCamposEntrada) {
      std::size_t i = campo.posicion;
      if (todos && !en_orden) i = static_cast<std::size_t>(primero_[campo.posicion]);
      if (i < n_) e.*campo.campo = recortar(textos_[i]);
    }
    return e;
  }

 private:
  std::vector<std::string> textos_;
  std::size_t n_ = 0;
  bool en_orden_ = true;
  std::array<int, kDatosEntrada> primero_{};  // el primer dato de cada nombre
};

// Los datos propios de un grupo de profesor: de ellos sólo cuenta el primero (su clave si
// ninguno se llama X_EMPLEADO) y el primer X_EMPLEADO.
class DatosProfesor {
 public:
  void vaciar() {
    n_ = 0;
    hay_clave_ = false;
  }
  // El texto del dato nuevo, o nulo si no cuenta.
  std::string* nuevo(bool es_clave) {
    std::string* texto = nullptr;
    if (es_clave && !hay_clave_) {
      hay_clave_ = true;
      texto = &clave_;
    } else if (n_ == 0) {
      texto = &primero_;
    }
    ++n_;
    if (texto != nullptr) texto->clear();
    return texto;
  }
  std::string_view clave() const {
    if (hay_clave_) return recortar(clave_);
    return n_ > 0 ? recortar(primero_) : std::string_view();
  }

 private:
  std::size_t n_ = 0;
  bool hay_clave_ = false;
  std::string clave_, primero_;
};

// Lo que la página toma de lo leído: los grupos de profesor de cada HORARIOS_REGULARES, sus
// entradas y sus datos, y la fecha de la raíz.
class Recorrido final : public ReceptorXml {
 public:
  explicit Recorrido(ReceptorResultado& receptor) : receptor_(receptor) { abiertos_.reserve(16); }

  // Los nombres que se comparan en cada etiqueta, por su posición en kNombres.
  enum Nombre : std::size_t { kServicio, kBloque, kGrupo, kDato, kSeq, kFecha, kNombreDato };
  std::span<const std::string_view> nombres() const override { return kNombres; }

  // Un elemento que empieza: su papel según el del padre.
  void empieza(const EtiquetaXml& e) override {
    const Papel padre = abiertos_.empty() ? Papel::otro : abiertos_.back();
    Papel papel = Papel::otro;
    switch (padre) {
      case Papel::entrada:
        if (e.es(kDato)) {
          papel = Papel::dato;
          texto_ = &datos_entrada_.nuevo(posicion(e.atributo(kNombreDato), datos_entrada_.cuantos()));
        }
        break;
      case Papel::profesor:
        if (e.es(kGrupo)) {
          papel = Papel::entrada;
          datos_entrada_.vaciar();
        } else if (e.es(kDato)) {
          papel = Papel::dato;
          texto_ = datos_profesor_.nuevo(e.atributo(kNombreDato) == "X_EMPLEADO");
        }
        break;
      case Papel::horarios:
        if (e.es(kGrupo)) {
          papel = Papel::profesor;
          datos_profesor_.vaciar();
          receptor_.empieza_profesor();
        }
        break;
      case Papel::bloque:
        if (e.es(kGrupo) && e.atributo(kSeq) == "HORARIOS_REGULARES") {
          papel = Papel::horarios;
          hay_horarios_ = true;
        }
        break;
      case Papel::servicio:
        if (e.es(kBloque)) papel = Papel::bloque;
        break;
      default:
        if (abiertos_.empty() && e.es(kServicio)) {
          papel = Papel::servicio;
          if (const auto fecha = e.atributo(kFecha)) cabecera_.fecha = *fecha;
        }
        break;
    }
    abiertos_.push_back(papel);
  }

  void acaba() override {
    const Papel papel = abiertos_.back();
    abiertos_.pop_back();
    switch (papel) {
      case Papel::dato: texto_ = nullptr; break;
      case Papel::entrada: receptor_.entrada(datos_entrada_.leida()); break;
      case Papel::profesor: receptor_.acaba_profesor(datos_profesor_.clave()); break;
      default: break;
    }
  }

  // Texto dentro de un dato (también el de los elementos que tenga dentro).
  void texto(std::string_view t) override {
    if (texto_ != nullptr) texto_->append(t);
  }

  // Lo leído, tras leer el archivo entero. Error si no tenía horarios.
  CabeceraResultado acabar(const std::string& archivo) {
    if (!hay_horarios_) FrasesResultado::sin_horarios(archivo);
    return std::move(cabecera_);
  }

 private:
  // La posición en kOrdenEntrada de un nombre_dato: primero la que le toca al dato que sigue,
  // que es la suya en lo corriente.
  static int posicion(std::optional<std::string_view> nombre, std::size_t siguiente) {
    if (!nombre) return kSinNombre;
    if (siguiente < kDatosEntrada && kOrdenEntrada[siguiente] == *nombre) return static_cast<int>(siguiente);
    for (std::size_t k = 0; k < kDatosEntrada; ++k)
      if (kOrdenEntrada[k] == *nombre) return static_cast<int>(k);
    return kSinNombre;
  }

  static constexpr std::array<std::string_view, 7> kNombres = {"SERVICIO", "BLOQUE_DATOS", "grupo_datos", "dato",
                                                               "seq",      "fecha",        "nombre_dato"};

  ReceptorResultado& receptor_;
  std::vector<Papel> abiertos_;
  DatosProfesor datos_profesor_;
  DatosEntrada datos_entrada_;
  std::string* texto_ = nullptr;  // el texto del dato abierto, si se guarda
  bool hay_horarios_ = false;
  CabeceraResultado cabecera_;
};

// Los errores de la lectura en flujo, que dice en cuanto lo ve un texto desmedido y nombra
// la etiqueta que de verdad queda abierta en un archivo cortado.
OpcionesFlujo opciones() {
  OpcionesFlujo o;
  o.errores = ErroresXml::en_flujo;
  return o;
}

const FrasesResultado kFrases;

}  // namespace

CabeceraResultado recorrer_resultado(const fs::path& archivo, ReceptorResultado& receptor) {
  Recorrido recorrido(receptor);
  leer_en_flujo(archivo, recorrido, kFrases, opciones());
  return recorrido.acabar(texto_ruta(archivo));
}

CabeceraResultado recorrer_resultado_memoria(std::string_view bytes, std::string_view nombre,
                                             ReceptorResultado& receptor, std::size_t trozo) {
  Recorrido recorrido(receptor);
  leer_en_flujo_memoria(bytes, nombre, recorrido, kFrases, opciones(), trozo);
  return recorrido.acabar(std::string(nombre));
}

}  // namespace tts::horarios
