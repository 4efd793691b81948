#include "horarios/pagina.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "comun/archivos.h"
#include "comun/texto.h"
#include "horarios/escritor_html.h"

namespace tts::horarios {

namespace {

constexpr std::array<const char*, kDiasSemana + 1> kDias = {"",        "Lunes",   "Martes", "Miércoles",
                                                             "Jueves", "Viernes", "Sábado", "Domingo"};
constexpr std::array<const char*, kDiasSemana + 1> kDiasMinuscula = {"",        "lunes",   "martes", "miércoles",
                                                                     "jueves", "viernes", "sábado", "domingo"};

// Los estilos de la página. El escritor escapa «<», «>», «&» y las comillas dobles, que
// dentro de <style> no se desharían: no los lleva (las comillas, simples).
constexpr std::string_view kEstilo =
    "body{font-family:'Liberation Sans',Arial,Helvetica,sans-serif;font-size:12px;color:#1a1a1a;margin:16px 24px}"
    "h1{font-size:20px;margin:0 0 4px}h2{font-size:16px;margin:0 0 6px}h3{font-size:13px;margin:10px 0 4px}"
    "p{margin:4px 0}a{color:#0b4f8a}"
    "#revisar{border:2px solid #c47f00;background:#fff8e6;padding:6px 12px 10px;margin:12px 0}"
    "#revisar ul{margin:2px 0 4px;padding-left:20px}#revisar .ninguno{color:#2d6a2d;margin-left:20px}"
    "#revisar .nota{color:#444;margin-top:10px}"
    "ul.indice{columns:15em;list-style:none;padding:0;margin:0 0 6px}ul.indice li{break-inside:avoid}"
    "section.horario{break-before:page;page-break-before:always;margin-top:28px}"
    ".cuenta{color:#444}"
    "table.semana{border-collapse:collapse;width:100%;table-layout:fixed}"
    ".semana th,.semana td{border:1px solid #9aa4ad;padding:2px 3px;vertical-align:top;text-align:left}"
    ".semana thead th{background:#dde3e8;text-align:center}.semana thead th.esquina{width:92px}"
    ".semana tbody th{background:#eef1f3}"
    ".semana small{display:block;font-size:11px;font-weight:normal;color:#444}"
    ".c{background:#e3eefb;border-left:3px solid #3d7cc9;padding:1px 3px;margin:1px 0}"
    ".c.a{background:#eeeeee;border-left-color:#999999}"
    ".c b,.c em{display:block}.c em{font-style:normal}.c span+span::before{content:' · '}"
    "td.choque{background:#f9c9c9}"
    ".x{color:#b00000;font-style:italic}"
    ".fuera{margin-top:6px}.fuera ul{margin:2px 0;padding-left:20px}"
    // Al imprimir, cada rejilla empieza hoja y, si cabe, entera en ella.
    "@page{size:A4;margin:8mm}"
    "@media print{body{margin:0;font-size:9px}.semana th,.semana td{padding:0 2px}.semana small{font-size:8px}"
    ".c{margin:0}section.horario{margin-top:0}table.semana{break-inside:avoid}#revisar{break-inside:avoid-page}}";

constexpr bool sin_lo_que_se_escapa(std::string_view texto) {
  for (char c : texto)
    if (c == '<' || c == '>' || c == '&' || c == '"') return false;
  return true;
}
static_assert(sin_lo_que_se_escapa(kEstilo));

enum class Vista { profesor, unidad, dependencia };

Clase clase_de(Vista v) {
  switch (v) {
    case Vista::profesor: return Clase::profesor;
    case Vista::unidad: return Clase::unidad;
    case Vista::dependencia: return Clase::dependencia;
  }
  return Clase::profesor;
}

std::string entradas_en_texto(std::size_t n) { return std::to_string(n) + (n == 1 ? " entrada" : " entradas"); }

std::string entre_comillas(std::string_view texto) { return "«" + std::string(texto) + "»"; }

class Pagina {
 public:
  Pagina(const Semana& semana, const DatosPagina& datos, EscritorHtml& html)
      : s_(semana), datos_(datos), h_(html), tramos_(semana.origen().tramos()) {
    for (Clase clase : {Clase::profesor, Clase::materia, Clase::actividad, Clase::unidad, Clase::dependencia}) {
      const auto i = static_cast<std::size_t>(clase);
      orden_[i] = semana.en_orden(clase);
      rango_[i].assign(orden_[i].size(), 0);
      for (std::uint32_t r = 0; r < orden_[i].size(); ++r) rango_[i][orden_[i][r]] = r;
      // Los que se llaman igual comparten el puesto del primero: en una celda, la misma
      // materia con otra clave (de otro curso) va en el mismo bloque.
      mismo_nombre_[i].assign(orden_[i].size(), 0);
      for (std::uint32_t r = 0; r < orden_[i].size(); ++r) {
        const Elemento& e = semana.elementos(clase)[orden_[i][r]];
        const Elemento* anterior = r > 0 ? &semana.elementos(clase)[orden_[i][r - 1]] : nullptr;
        mismo_nombre_[i][orden_[i][r]] = anterior != nullptr && anterior->nombre == e.nombre &&
                                                 anterior->conocido == e.conocido
                                             ? mismo_nombre_[i][orden_[i][r - 1]]
                                             : r;
      }
    }
    for (const Choque& c : semana.choques()) choques_.emplace_back(c.profesor, c.dia, c.tramo);
    for (const Tramo& t : tramos_) horas_.push_back(hora(t.inicio) + "–" + hora(t.fin));
    std::sort(choques_.begin(), choques_.end());
  }

  void escribir() {
    h_.abrir("html");
    h_.atributo("lang", "es");
    h_.salto();
    cabeza();
    h_.abrir("body");
    h_.salto();
    h_.elemento("h1", "Horarios del resultado " + entre_comillas(datos_.resultado));
    h_.abrir("p");
    h_.texto("Con los nombres, las claves y los tramos horarios del archivo de la administración " +
             entre_comillas(datos_.origen) + ".");
    if (!datos_.fecha.empty()) h_.texto(" El resultado lleva la fecha " + datos_.fecha + ".");
    h_.cerrar();
    h_.elemento("p", cuentas(), "cuenta");
    h_.salto();
    revisar();
    indice();
    for (Vista v : {Vista::profesor, Vista::unidad, Vista::dependencia}) rejillas(v);
    h_.cerrar();  // body
    h_.salto();
    h_.cerrar();  // html
  }

 private:
  const std::vector<Elemento>& lista(Clase c) const { return s_.elementos(c); }
  std::uint32_t rango(Clase c, std::uint32_t i) const {
    return i == kNinguno ? kNinguno : rango_[static_cast<std::size_t>(c)][i];
  }

  static const char* prefijo(Clase c) {
    switch (c) {
      case Clase::profesor: return "p";
      case Clase::unidad: return "u";
      case Clase::dependencia: return "d";
      default: return "";
    }
  }
  std::uint32_t por_nombre(Clase c, std::uint32_t i) const {
    return i == kNinguno ? kNinguno : mismo_nombre_[static_cast<std::size_t>(c)][i];
  }
  std::string id(Clase c, std::uint32_t i) const { return prefijo(c) + std::to_string(rango(c, i) + 1); }

  std::string cuentas() const {
    const auto n = [&](Clase c, const char* uno, const char* varios) {
      const std::size_t k = lista(c).size();
      return std::to_string(k) + " " + (k == 1 ? uno : varios);
    };
    return n(Clase::profesor, "profesor", "profesores") + ", " + n(Clase::unidad, "unidad", "unidades") + " y " +
           n(Clase::dependencia, "dependencia", "dependencias") + "; " + entradas_en_texto(s_.entradas().size()) + ".";
  }

  void cabeza() {
    h_.abrir("head");
    h_.abrir("meta");
    h_.atributo("charset", "utf-8");
    h_.cerrar_vacio();
    h_.elemento("title", "Horarios de " + datos_.resultado);
    h_.elemento("style", kEstilo);
    h_.cerrar();
    h_.salto();
  }

  // El nombre de un elemento en un elemento HTML; si el origen no lo conoce, su clave,
  // señalada (clase x).
  void nombre(Clase c, std::uint32_t i, const char* etiqueta) {
    const Elemento& e = lista(c)[i];
    h_.abrir(etiqueta);
    if (!e.conocido) h_.atributo("class", "x");
    h_.texto(e.nombre);
    h_.cerrar();
  }

  // Un enlace a la rejilla de un elemento, con su nombre (o su clave, señalada).
  void enlace(Clase c, std::uint32_t i) { h_.crudo(enlace_en(c, i)); }

  // El mismo enlace, escrito una vez (trozo()).
  std::string_view enlace_en(Clase c, std::uint32_t i) {
    auto& suyos = enlaces_[static_cast<std::size_t>(c)];
    if (suyos.empty()) suyos.resize(lista(c).size());
    return trozo(suyos[i], [&](EscritorHtml& m) {
      const Elemento& e = lista(c)[i];
      m.abrir("a");
      m.atributo("href", "#" + id(c, i));
      if (!e.conocido) m.atributo("class", "x");
      m.texto(e.conocido ? e.nombre : entre_comillas(e.nombre));
      m.cerrar();
    });
  }

  // Una lista de enlaces en orden de nombre: "A", "A y B", "A, B y C"; los nombres de
  // profesor, que llevan coma, separados por punto y coma.
  void enlaces(Clase c, std::vector<std::uint32_t> elementos) {
    std::sort(elementos.begin(), elementos.end(),
              [&](std::uint32_t a, std::uint32_t b) { return rango(c, a) < rango(c, b); });
    for (std::size_t k = 0; k < elementos.size(); ++k) {
      if (k > 0) h_.texto(k + 1 == elementos.size() ? " y " : c == Clase::profesor ? "; " : ", ");
      enlace(c, elementos[k]);
    }
  }

  // Lo que se hace: la materia, o la actividad si no la hay.
  std::string que_en_texto(const Entrada& e) const {
    if (e.materia != kNinguno) {
      std::string t = lista(Clase::materia)[e.materia].nombre;
      if (e.actividad != kNinguno && lista(Clase::actividad)[e.actividad].clave != kActividadDocencia)
        t += " (" + lista(Clase::actividad)[e.actividad].nombre + ")";
      return t;
    }
    if (e.actividad == kNinguno) return "(sin materia ni actividad)";
    const Elemento& a = lista(Clase::actividad)[e.actividad];
    return a.clave == kActividadDocencia ? a.nombre + " (sin materia)" : a.nombre;
  }
  bool que_conocido(const Entrada& e) const {
    if (e.materia != kNinguno) {
      if (!lista(Clase::materia)[e.materia].conocido) return false;
    } else if (e.actividad == kNinguno || lista(Clase::actividad)[e.actividad].clave == kActividadDocencia) {
      return false;
    }
    return e.actividad == kNinguno || lista(Clase::actividad)[e.actividad].conocido;
  }

  // Lo que hace una entrada, en una línea: "Matemáticas, E1A, B002" (desde el profesor).
  std::string entrada_en_texto(const Entrada& e) const {
    std::string t = que_en_texto(e);
    if (e.unidad != kNinguno) t += ", " + lista(Clase::unidad)[e.unidad].nombre;
    if (e.dependencia != kNinguno) t += ", " + lista(Clase::dependencia)[e.dependencia].nombre;
    return t;
  }

  std::string tramo_en_texto(std::uint32_t t) const {
    const Tramo& tramo = tramos_[t];
    return tramo.texto + " (" + hora(tramo.inicio) + "–" + hora(tramo.fin) + ")";
  }

  // Cuándo es una entrada rara, con sus textos: "día «9», Tramo 1 (08:25–09:20)".
  std::string momento(const EntradaRara& r) const {
    std::string t;
    const auto dia = leer_entero(r.dia);
    if (dia && *dia >= 1 && *dia <= kDiasSemana) {
      t = kDiasMinuscula[static_cast<std::size_t>(*dia)];
    } else {
      t = r.dia.empty() ? std::string("sin día") : "día " + entre_comillas(r.dia);
    }
    const auto ini = leer_entero(r.horini);
    const auto fin = leer_entero(r.horfin);
    const std::string horas = (ini ? hora(*ini) : entre_comillas(r.horini)) + "–" + (fin ? hora(*fin) : entre_comillas(r.horfin));
    const Entrada& e = s_.entradas()[r.entrada];
    t += ", ";
    if (r.tramo.empty()) {
      t += "sin tramo (horas " + horas + ")";
    } else if (e.tramo() != kNinguno) {
      t += tramo_en_texto(e.tramo());
      if (r.motivo == EntradaRara::Motivo::horas_distintas) t += ", con las horas " + horas + ", que no son las del tramo";
    } else {
      t += "tramo " + entre_comillas(r.tramo) + " (horas " + horas + ")";
    }
    return t;
  }

  // -------------------------------------------------------------------------------------
  // Lo que conviene revisar

  void caso(const char* id, const std::string& titulo, std::size_t cuantos) {
    h_.abrir("div");
    h_.atributo("class", "caso");
    h_.atributo("id", id);
    h_.elemento("h3", titulo + ": " + std::to_string(cuantos));
    if (cuantos == 0) h_.elemento("p", "Ninguno.", "ninguno");
  }

  void revisar() {
    h_.abrir("section");
    h_.atributo("id", "revisar");
    h_.elemento("h2", "Para revisar antes de enviar");

    caso("choques", "Profesores en dos dependencias a la vez", s_.choques().size());
    if (!s_.choques().empty()) {
      h_.abrir("ul");
      for (const Choque& c : s_.choques()) {
        h_.abrir("li");
        enlace(Clase::profesor, c.profesor);
        h_.texto(std::string(": ") + kDiasMinuscula[c.dia] + ", " + tramo_en_texto(c.tramo) + ", en ");
        const auto dependencias = s_.dependencias(c);
        enlaces(Clase::dependencia, std::vector<std::uint32_t>(dependencias.begin(), dependencias.end()));
        h_.cerrar();
      }
      h_.cerrar();
    }
    h_.cerrar();
    h_.salto();

    caso("desconocidas", "Claves que el origen no conoce", s_.desconocidas().size());
    if (!s_.desconocidas().empty()) {
      h_.abrir("p");
      h_.texto("En el índice y en las rejillas, cada una sale como su clave, ");
      h_.elemento("span", "en rojo y en cursiva", "x");
      h_.texto(".");
      h_.cerrar();
      h_.abrir("ul");
      for (const ClaveDesconocida& d : s_.desconocidas()) desconocida(d);
      h_.cerrar();
    }
    h_.cerrar();
    h_.salto();

    std::vector<const EntradaRara*> fuera;
    for (const EntradaRara& r : s_.raras())
      if (r.motivo != EntradaRara::Motivo::tramo_desconocido) fuera.push_back(&r);
    caso("fuera", "Entradas fuera de los días o los tramos del origen", fuera.size());
    if (!fuera.empty()) {
      h_.abrir("ul");
      for (const EntradaRara* r : fuera) {
        const Entrada& e = s_.entradas()[r->entrada];
        h_.abrir("li");
        enlace(Clase::profesor, e.profesor);
        h_.texto(": " + momento(*r) + ": " + entrada_en_texto(e));
        h_.cerrar();
      }
      h_.cerrar();
    }
    h_.cerrar();
    h_.salto();

    caso("sin-entradas", "Profesores del origen sin entradas", s_.sin_entradas().size());
    if (!s_.sin_entradas().empty()) {
      h_.abrir("ul");
      h_.atributo("class", "indice");
      for (const SinEntradas& p : s_.sin_entradas()) {
        h_.abrir("li");
        if (p.profesor != kNinguno) {
          enlace(Clase::profesor, p.profesor);
        } else {
          h_.texto(p.nombre);
        }
        h_.cerrar();
      }
      h_.cerrar();
    }
    h_.cerrar();
    h_.salto();

    if (s_.compartidas() > 0) {
      const std::size_t n = s_.compartidas();
      h_.elemento("p",
                  std::to_string(n) + (n == 1 ? " vez" : " veces") +
                      " un profesor tiene varias unidades o materias en una sola dependencia a la vez: son clases "
                      "compartidas, no choques.",
                  "nota");
    }
    h_.cerrar();  // section
    h_.salto();
  }

  void desconocida(const ClaveDesconocida& d) {
    h_.abrir("li");
    const auto con_clave = [&](const char* que) {
      h_.texto(std::string(que) + " ");
      // Las unidades y las dependencias (y los profesores) tienen rejilla propia.
      if (d.elemento != kNinguno && *prefijo(d.clase) != '\0') {
        enlace(d.clase, d.elemento);
      } else {
        h_.elemento("span", entre_comillas(d.clave), "x");
      }
      h_.texto(": " + entradas_en_texto(d.entradas));
    };
    switch (d.clase) {
      case Clase::profesor: con_clave("Profesor"); break;
      case Clase::materia:
        if (d.clave.empty()) {
          h_.texto("Entradas de docencia sin materia: " + std::to_string(d.entradas));
        } else {
          con_clave("Materia");
        }
        break;
      case Clase::actividad:
        if (d.clave.empty()) {
          h_.texto("Entradas sin materia ni actividad: " + std::to_string(d.entradas));
        } else {
          con_clave("Actividad");
        }
        break;
      case Clase::unidad: con_clave("Unidad"); break;
      case Clase::dependencia: con_clave("Dependencia"); break;
      case Clase::tramo: con_clave("Tramo"); break;
    }
    if (d.clase != Clase::profesor) {
      h_.texto(d.profesores.size() == 1 ? ", en el horario de " : ", en los horarios de ");
      enlaces(Clase::profesor, d.profesores);
    }
    h_.texto(".");
    h_.cerrar();
  }

  // -------------------------------------------------------------------------------------
  // Índice

  void indice() {
    h_.abrir("nav");
    h_.atributo("id", "indice");
    h_.elemento("h2", "Índice");
    const auto parte = [&](Clase c, const char* titulo) {
      const auto& orden = orden_[static_cast<std::size_t>(c)];
      h_.elemento("h3", std::string(titulo) + ": " + std::to_string(orden.size()));
      if (orden.empty()) return;
      h_.abrir("ul");
      h_.atributo("class", "indice");
      std::string& lista = tabla_;
      lista.clear();
      for (std::uint32_t i : orden) {
        lista += "<li>";
        lista += enlace_en(c, i);
        lista += "</li>";
      }
      h_.crudo(lista);
      h_.cerrar();
      h_.salto();
    };
    parte(Clase::profesor, "Profesores");
    parte(Clase::unidad, "Unidades");
    parte(Clase::dependencia, "Dependencias");
    h_.cerrar();
    h_.salto();
  }

  // -------------------------------------------------------------------------------------
  // Rejillas

  // De quién es la rejilla de una entrada en una vista, qué va fijo en su bloque y qué va
  // en su lista.
  static std::uint32_t dueno(Vista v, const Entrada& e) {
    switch (v) {
      case Vista::profesor: return e.profesor;
      case Vista::unidad: return e.unidad;
      case Vista::dependencia: return e.dependencia;
    }
    return kNinguno;
  }
  static Clase clase_fija(Vista v) { return v == Vista::dependencia ? Clase::profesor : Clase::dependencia; }
  static std::uint32_t fijo(Vista v, const Entrada& e) { return v == Vista::dependencia ? e.profesor : e.dependencia; }
  static Clase clase_lista(Vista v) { return v == Vista::unidad ? Clase::profesor : Clase::unidad; }
  static std::uint32_t de_lista(Vista v, const Entrada& e) { return v == Vista::unidad ? e.profesor : e.unidad; }

  // La clave de orden de una entrada en su rejilla: cuándo (tramo y día; las de fuera
  // detrás), qué (materia y actividad por su nombre) y con quién (lo fijo y la lista, por su
  // puesto). Las de un mismo cuándo van en la misma celda; las de un mismo qué y lo mismo
  // fijo, en el mismo bloque.
  struct Clave {
    std::uint64_t cuando, que, quien;
    std::uint32_t entrada;
    bool operator<(const Clave& o) const {
      return std::tie(cuando, que, quien, entrada) < std::tie(o.cuando, o.que, o.quien, o.entrada);
    }
    static std::uint64_t en_celda(std::uint32_t tramo, std::uint8_t dia) {
      return (static_cast<std::uint64_t>(tramo) << 8) | dia;
    }
    bool mismo_bloque(const Clave& o) const { return que == o.que && quien >> 32 == o.quien >> 32; }
  };

  void rejillas(Vista v) {
    const Clase clase = clase_de(v);
    const auto& entradas = s_.entradas();
    // Las entradas de la vista repartidas por rejilla en el orden de las rejillas (un
    // recuento por rejilla y un solo paso); dentro de cada una, en el orden de su Clave.
    const std::size_t rejillas = lista(clase).size();
    std::vector<std::uint32_t> desde(rejillas + 1, 0);
    for (const Entrada& e : entradas)
      if (dueno(v, e) != kNinguno) ++desde[rango(clase, dueno(v, e)) + 1];
    for (std::size_t r = 0; r < rejillas; ++r) desde[r + 1] += desde[r];
    std::vector<std::uint32_t> orden(desde.back());
    {
      std::vector<std::uint32_t> siguiente(desde.begin(), desde.end() - 1);
      for (std::uint32_t i = 0; i < entradas.size(); ++i)
        if (dueno(v, entradas[i]) != kNinguno) orden[siguiente[rango(clase, dueno(v, entradas[i]))]++] = i;
    }
    std::vector<Clave> claves;
    std::vector<std::uint32_t> fuera;  // las de una rejilla que no caben en ella
    for (std::size_t r = 0; r < rejillas; ++r) {
      claves.clear();
      for (std::uint32_t k = desde[r]; k < desde[r + 1]; ++k) {
        const std::uint32_t i = orden[k];
        const Entrada& e = entradas[i];
        claves.push_back({(static_cast<std::uint64_t>(!e.en_rejilla()) << 40) | Clave::en_celda(e.tramo(), e.dia()),
                          (static_cast<std::uint64_t>(por_nombre(Clase::materia, e.materia)) << 32) |
                              por_nombre(Clase::actividad, e.actividad),
                          (static_cast<std::uint64_t>(rango(clase_fija(v), fijo(v, e))) << 32) |
                              rango(clase_lista(v), de_lista(v, e)),
                          i});
      }
      std::sort(claves.begin(), claves.end());
      rejilla(v, orden_[static_cast<std::size_t>(clase)][r], claves, fuera);
    }
  }

  // La rejilla de un elemento: su título y su cuenta con el escritor; la tabla, compuesta en
  // un solo texto con los trozos ya escritos (trozo()) y puesta de una vez; debajo, lo que
  // no cabe en ella. Las celdas (y la cabecera de cada fila) van sin su etiqueta de fin, que
  // HTML pone sola ante la celda o la fila siguiente: la página es más ligera y el documento
  // que ve el navegador, el mismo.
  void rejilla(Vista v, std::uint32_t elemento, std::span<const Clave> claves, std::vector<std::uint32_t>& fuera) {
    const Clase clase = clase_de(v);
    h_.abrir("section");
    h_.atributo("class", "horario");
    h_.atributo("id", id(clase, elemento));
    h_.abrir("h2");
    h_.texto(v == Vista::profesor ? "Profesor: " : v == Vista::unidad ? "Unidad: " : "Dependencia: ");
    nombre(clase, elemento, "span");
    h_.cerrar();
    h_.elemento("p", entradas_en_texto(claves.size()), "cuenta");

    const int dias = s_.ultimo_dia();
    std::string& tabla = tabla_;
    tabla.assign(cabeza_tabla());
    std::size_t k = 0;
    for (std::uint32_t t = 0; t < tramos_.size(); ++t) {
      tabla += fila(t);
      // Una fila sin entradas, de una vez.
      if (k == claves.size() || claves[k].cuando >= Clave::en_celda(t + 1, 0)) {
        tabla += celdas_vacias(dias);
        tabla += "</tr>\n";
        continue;
      }
      for (int d = 1; d <= dias; ++d) {
        const std::uint64_t aqui = Clave::en_celda(t, static_cast<std::uint8_t>(d));
        std::size_t fin = k;
        while (fin < claves.size() && claves[fin].cuando == aqui) ++fin;
        celda(tabla, v, elemento, static_cast<std::uint8_t>(d), t, claves.subspan(k, fin - k));
        k = fin;
      }
      tabla += "</tr>\n";
    }
    tabla += "</tbody></table>";
    h_.crudo(tabla);
    if (k < claves.size()) {
      fuera.clear();
      for (; k < claves.size(); ++k) fuera.push_back(claves[k].entrada);
      fuera_de_rejilla(v, fuera);
    }
    h_.cerrar();  // section
    h_.salto();
  }

  void celda(std::string& tabla, Vista v, std::uint32_t elemento, std::uint8_t dia, std::uint32_t tramo,
             std::span<const Clave> aqui) {
    const bool choque =
        v == Vista::profesor && std::binary_search(choques_.begin(), choques_.end(), std::make_tuple(elemento, dia, tramo));
    tabla += choque ? "<td class=\"choque\">" : "<td>";
    for (std::size_t i = 0; i < aqui.size();) {
      std::size_t fin = i + 1;
      while (fin < aqui.size() && aqui[fin].mismo_bloque(aqui[i])) ++fin;
      bloque(tabla, v, aqui.subspan(i, fin - i));
      i = fin;
    }
  }

  // Las entradas de una celda con los mismos nombres de materia y actividad y lo mismo fijo
  // de la vista.
  void bloque(std::string& tabla, Vista v, std::span<const Clave> juntas) {
    const auto& entradas = s_.entradas();
    const Entrada& e = entradas[juntas.front().entrada];
    tabla += e.materia == kNinguno ? "<div class=\"c a\">" : "<div class=\"c\">";
    tabla += que(e);
    for (const Clave& c : juntas) {
      const std::uint32_t de = de_lista(v, entradas[c.entrada]);
      if (de != kNinguno) tabla += nombre_en(clase_lista(v), de, false);
    }
    if (fijo(v, e) != kNinguno) tabla += nombre_en(clase_fija(v), fijo(v, e), true);
    tabla += "</div>";
  }

  // Celdas vacías seguidas.
  std::string_view celdas_vacias(int cuantas) {
    static constexpr std::string_view kVacia = "<td>";
    while (vacias_.size() < kVacia.size() * static_cast<std::size_t>(cuantas)) vacias_ += kVacia;
    return std::string_view(vacias_).substr(0, kVacia.size() * static_cast<std::size_t>(cuantas));
  }

  // -------------------------------------------------------------------------------------
  // Trozos de las rejillas que se repiten, escritos una vez con el escritor en memoria (que
  // los escapa) y guardados seguidos en trozos_.

  // Los bytes de un trozo en el almacén; vacío: aún no escrito (ninguno lo está).
  using Trozo = std::string_view;
  using Trozos = std::array<std::vector<Trozo>, 5>;  // por clase, uno por elemento

  // Donde se guardan los trozos, en bloques que no se mueven: crecer no copia lo guardado ni
  // pide el doble de memoria, y cada trozo sigue donde está.
  class Almacen {
   public:
    std::string_view guardar(std::string_view bytes) {
      if (bytes.size() > libre_) {
        tamano_ = std::max(kBloque, bytes.size());
        bloques_.push_back(std::make_unique<char[]>(tamano_));
        libre_ = tamano_;
      }
      char* destino = bloques_.back().get() + (tamano_ - libre_);
      std::copy(bytes.begin(), bytes.end(), destino);
      libre_ -= bytes.size();
      return {destino, bytes.size()};
    }

   private:
    static constexpr std::size_t kBloque = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> bloques_;
    std::size_t tamano_ = 0;  // el del último bloque
    std::size_t libre_ = 0;   // lo que queda libre en él
  };

  template <class Escribir>
  std::string_view trozo(Trozo& t, Escribir&& escribir) {
    if (t.empty()) {
      escribir(memoria_);
      hecho_.clear();
      memoria_.recoger(hecho_);
      t = almacen_.guardar(hecho_);
    }
    return t;
  }

  // El nombre de un elemento en span (en la lista de un bloque) o en em (lo fijo), como
  // nombre().
  std::string_view nombre_en(Clase c, std::uint32_t i, bool fijo) {
    auto& suyos = (fijo ? em_ : span_)[static_cast<std::size_t>(c)];
    if (suyos.empty()) suyos.resize(lista(c).size());
    return trozo(suyos[i], [&](EscritorHtml& m) {
      const Elemento& e = lista(c)[i];
      m.abrir(fijo ? "em" : "span");
      if (!e.conocido) m.atributo("class", "x");
      m.texto(e.nombre);
      m.cerrar();
    });
  }

  // Lo que se hace en un bloque, en negrita (señalado si el origen no lo conoce). Se guarda
  // por materia (la última posición: sin materia) y, dentro, por actividad: una materia
  // suele ir con una sola.
  std::string_view que(const Entrada& e) {
    if (que_.empty()) que_.resize(lista(Clase::materia).size() + 1);
    auto& de_materia = que_[e.materia == kNinguno ? que_.size() - 1 : e.materia];
    auto hallado = std::find_if(de_materia.begin(), de_materia.end(), [&](const auto& q) { return q.first == e.actividad; });
    if (hallado == de_materia.end()) hallado = de_materia.insert(de_materia.end(), {e.actividad, Trozo{}});
    return trozo(hallado->second, [&](EscritorHtml& m) {
      m.abrir("b");
      if (!que_conocido(e)) m.atributo("class", "x");
      m.texto(que_en_texto(e));
      m.cerrar();
    });
  }

  // El principio de la fila de un tramo: su nombre y sus horas.
  std::string_view fila(std::uint32_t t) {
    if (filas_.empty()) filas_.resize(tramos_.size());
    return trozo(filas_[t], [&](EscritorHtml& m) {
      m.crudo("<tr><th>");
      m.texto(tramos_[t].texto);
      m.elemento("small", horas_[t]);
    });
  }

  // La tabla hasta su primera fila: la cabecera con los días.
  std::string_view cabeza_tabla() {
    return trozo(cabeza_tabla_, [&](EscritorHtml& m) {
      m.crudo("<table class=\"semana\"><thead><tr>");
      m.elemento("th", "Tramo", "esquina");
      for (int d = 1; d <= s_.ultimo_dia(); ++d) m.elemento("th", kDias[static_cast<std::size_t>(d)]);
      m.crudo("</tr></thead><tbody>\n");
    });
  }

  void fuera_de_rejilla(Vista v, std::span<const std::uint32_t> fuera) {
    const auto& entradas = s_.entradas();
    const auto& raras = s_.raras();
    h_.abrir("div");
    h_.atributo("class", "fuera");
    h_.elemento("h3", "Fuera de la rejilla: " + entradas_en_texto(fuera.size()));
    h_.abrir("ul");
    for (std::uint32_t i : fuera) {
      // Las raras están en el orden de las entradas.
      const auto r = std::lower_bound(raras.begin(), raras.end(), i,
                                      [](const EntradaRara& a, std::uint32_t b) { return a.entrada < b; });
      const Entrada& e = entradas[i];
      h_.abrir("li");
      h_.texto(momento(*r) + ": " + entrada_en_texto(e));
      if (v != Vista::profesor) {
        h_.texto(", ");
        enlace(Clase::profesor, e.profesor);
      }
      h_.cerrar();
    }
    h_.cerrar();
    h_.cerrar();
  }

  const Semana& s_;
  const DatosPagina& datos_;
  EscritorHtml& h_;
  const std::vector<Tramo>& tramos_;
  std::array<std::vector<std::uint32_t>, 5> orden_;  // por clase, los elementos en orden de nombre
  std::array<std::vector<std::uint32_t>, 5> rango_;  // por clase, la posición de cada elemento en orden_
  std::array<std::vector<std::uint32_t>, 5> mismo_nombre_;  // por clase, el puesto del primero con su nombre
  std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint32_t>> choques_;  // profesor, día, tramo
  std::vector<std::string> horas_;  // "08:00–08:55" de cada tramo
  EscritorHtml memoria_;             // el de los trozos
  Almacen almacen_;                  // los trozos escritos
  std::string hecho_;                // el último trozo, antes de guardarlo
  Trozos span_, em_;                 // nombres en span (la lista de un bloque) y en em (lo fijo)
  Trozos enlaces_;                   // enlaces a la rejilla de cada elemento
  std::vector<std::vector<std::pair<std::uint32_t, Trozo>>> que_;  // por materia, cada actividad
  std::vector<Trozo> filas_;         // por tramo
  Trozo cabeza_tabla_;
  std::string tabla_;                // la tabla de la rejilla que se escribe
  std::string vacias_;               // celdas vacías seguidas
};

}  // namespace

void escribir_pagina(const Semana& semana, const DatosPagina& datos, ArchivoEnEscritura& salida) {
  EscritorHtml html(salida);
  Pagina(semana, datos, html).escribir();
  html.terminar();
}

}  // namespace tts::horarios
