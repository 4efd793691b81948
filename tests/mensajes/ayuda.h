// SPDX-License-Identifier: EUPL-1.2
// Las entradas de la página de ayuda que explican lo que escribe el programa, y la búsqueda
// de la entrada de una línea escrita.
//
// Una entrada es un elemento de la página con un id, que es su clave estable (el ancla a la
// que se puede enlazar), y una clase que dice qué líneas explica: "aviso" (las del parte que
// empiezan por "Aviso: "), "nota" (las demás del parte), "error" (el mensaje de un error de
// la ventana o de la orden) y "mensaje" ("Proceso finalizado", "No existe archivo"). Su texto
// son las palabras que ve el usuario, con dos convenciones que la página explica: "…" ocupa
// el lugar de lo que cambia de una vez a otra, y una o dos letras minúsculas entre paréntesis
// pegadas a una palabra, como en "registro(s)" o "unidad(es)", pueden estar o no.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tts::prueba {

enum class Clase { aviso, nota, error, mensaje };

struct Pieza {
  enum class Tipo { fija, cualquiera, opcional } tipo;
  std::string texto;
};

struct EntradaAyuda {
  std::string clave;          // el id del elemento
  Clase clase;
  std::string palabras;       // el texto del elemento, sin etiquetas ni entidades
  std::vector<Pieza> piezas;  // las palabras como patrón
  std::size_t fijas = 0;      // caracteres que el patrón exige tal cual
};

// Las entradas de la página, en su orden. std::runtime_error si la página tiene una entrada
// mal escrita: un elemento con una de esas clases fuera de la forma
// <dt id="…" class="…">…</dt> (o <td>) en una sola línea, o una clave repetida.
std::vector<EntradaAyuda> leer_ayuda(const std::filesystem::path& pagina);

// Si la línea entera casa con el patrón de la entrada.
bool casa(const EntradaAyuda& entrada, std::string_view linea);

// Las entradas de esas clases cuyo patrón casa con la línea entera, de la más precisa (la
// que exige más caracteres tal cual) a la menos.
std::vector<const EntradaAyuda*> entradas_de(const std::vector<EntradaAyuda>& entradas,
                                             std::initializer_list<Clase> clases, std::string_view linea);

}  // namespace tts::prueba
