// SPDX-License-Identifier: EUPL-1.2
// La página de horarios: lo que conviene revisar antes de enviar el resultado, y el índice.
#include "horarios/composicion.h"

#include <string>
#include <vector>

namespace tts::horarios::composicion {

// Opens the case's div with its id and writes the heading with the count, for example "…: 3"; with
// zero it adds the "Ninguno." paragraph. The div stays open: each revisar_* closes it with
// h_.cerrar() after its own list, so caso and that close must stay paired.
void Pagina::caso(const char* id, const std::string& titulo, std::size_t cuantos) {
  h_.abrir("div");
  h_.atributo("class", "caso");
  h_.atributo("id", id);
  h_.elemento("h3", titulo + ": " + std::to_string(cuantos));
  if (cuantos == 0) h_.elemento("p", "Ninguno.", "ninguno");
}

// The four cases always go in this order inside one section. The note on shared classes comes
// last, after every case div has been closed.
void Pagina::revisar() {
  h_.abrir("section");
  h_.atributo("id", "revisar");
  h_.elemento("h2", "Para revisar antes de enviar");
  revisar_choques();
  revisar_desconocidas();
  revisar_fuera();
  revisar_sin_entradas();
  // The note appears only when Semana counted at least one shared cell; n == 1 picks the singular
  // "vez".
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

void Pagina::revisar_choques() {
  caso("choques", "Profesores en dos dependencias a la vez", s_.choques().size());
  if (!s_.choques().empty()) {
    h_.abrir("ul");
    for (const Choque& c : s_.choques()) {
      h_.abrir("li");
      enlace(Clase::profesor, c.profesor);
      // c.dia indexes kDiasMinuscula directly. Semana records choques only from entries in the
      // grid, and those have a day from 1 to 7.
      h_.texto(std::string(": ") + kDiasMinuscula[c.dia] + ", " + tramo_en_texto(c.tramo) + ", en ");
      const auto dependencias = s_.dependencias(c);
      // The dependencies arrive already sorted by name from Semana::revisar_choques, so they are
      // linked in that order.
      enlaces(Clase::dependencia, std::vector<std::uint32_t>(dependencias.begin(), dependencias.end()));
      h_.cerrar();
    }
    h_.cerrar();
  }
  h_.cerrar();
  h_.salto();
}

void Pagina::revisar_desconocidas() {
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
}

void Pagina::revisar_fuera() {
  // Rare entries whose reason is an unknown tramo are left out here, because
  // Semana::revisar_desconocidas lists their tramo key among the unknown keys. An entry with a bad
  // day keeps the reason dia even when its tramo is also unknown, so it appears in both cases.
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
}

void Pagina::revisar_sin_entradas() {
  caso("sin-entradas", "Profesores del origen sin entradas", s_.sin_entradas().size());
  if (!s_.sin_entradas().empty()) {
    h_.abrir("ul");
    h_.atributo("class", "indice");
    for (const SinEntradas& p : s_.sin_entradas()) {
      h_.abrir("li");
      // kNinguno means the result has no teacher with that key, so there is no grid to link to and
      // only the origin's name is written.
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
}

void Pagina::desconocida(const ClaveDesconocida& d) {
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
      // An empty key here is a missing materia, not an unknown one, so only the number of entries
      // is given.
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
  // For a teacher the key is the teacher itself, so no list of teachers follows. For the other
  // classes every teacher whose entries used the key is named, with the singular wording when
  // there is just one.
  if (d.clase != Clase::profesor) {
    h_.texto(d.profesores.size() == 1 ? ", en el horario de " : ", en los horarios de ");
    enlaces(Clase::profesor, d.profesores);
  }
  h_.texto(".");
  h_.cerrar();
}

void Pagina::indice() {
  h_.abrir("nav");
  h_.atributo("id", "indice");
  h_.elemento("h2", "Índice");
  const auto parte = [&](Clase c, const char* titulo) {
    const auto& orden = orden_[static_cast<std::size_t>(c)];
    h_.elemento("h3", std::string(titulo) + ": " + std::to_string(orden.size()));
    if (orden.empty()) return;
    h_.abrir("ul");
    h_.atributo("class", "indice");
    // tabla_ is reused as a scratch buffer: the items are joined in one string and written raw at
    // once. A class with no elements gets only its heading, with count 0.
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

}  // namespace tts::horarios::composicion
