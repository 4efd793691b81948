// SPDX-License-Identifier: EUPL-1.2
#include "export/codigos.h"

#include <algorithm>

#include <fmt/format.h>

#include "comun/error.h"
#include "comun/informe.h"

namespace tts {
namespace {

// Cuántos códigos acortados de una lista se anotan uno a uno.
constexpr std::size_t kAcortadosAnotados = 5;

// An empty ambito gives no prefix, so the message starts with its own words.
std::string encabezado(const ListaCodigos& lista) {
  return lista.ambito().empty() ? std::string() : lista.ambito() + ": ";
}

}  // namespace

// Cuts to ancho_ bytes, then drops trailing spaces. With width 4, "AB  CD" becomes "AB  " and then
// "AB".
std::string ListaCodigos::forma_almacenada(std::string_view codigo) const {
  return std::string(sin_blancos_finales(codigo.substr(0, std::min(codigo.size(), ancho_))));
}

// The set's hash and equality make the lookup ignore case.
bool ListaCodigos::contiene(std::string_view codigo) const {
  return codigos_.find(forma_almacenada(codigo)) != codigos_.end();
}

void ListaCodigos::anadir(std::string_view codigo) { codigos_.insert(forma_almacenada(codigo)); }

std::string AsignarCodigoCorto(std::string_view base, ListaCodigos& lista, std::size_t longitud_prefijo,
                               Informe* informe) {
  const std::size_t ancho = lista.ancho_;
  std::string codigo;
  bool acortado = false;

  const std::string base_almacenada = lista.forma_almacenada(base);
  if (!lista.contiene(base_almacenada)) {
    codigo = base_almacenada;
    // A free base is used as stored. It counts as shortened only if it is longer than the width
    // once its trailing spaces are gone.
    acortado = sin_blancos_finales(base).size() > ancho;
  } else {
    // Los candidatos sólo dependen de los primeros longitud_prefijo caracteres de la base.
    const std::string_view prefijo_completo = base.substr(0, std::min(longitud_prefijo, base.size()));
    // A new prefix starts at counter 1, and a known one resumes from its saved counter. Prefixes
    // that differ only in case share one counter.
    auto [pos, nuevo] = lista.siguiente_.try_emplace(std::string(prefijo_completo), 1);
    for (std::size_t contador = pos->second;; ++contador) {
      const std::string cifras = std::to_string(contador);
      // Fails only when the digits alone exceed the width, for example counter 10000 at width 4.
      if (cifras.size() > ancho)
        throw Error(fmt::format("{}no queda ningún código libre de {} caracteres para '{}'", encabezado(lista), ancho,
                                cp1252_a_utf8(base)));
      // With width 4 and prefix "AU", counters 1–99 give "AU1" … "AU99". Counter 100 leaves room
      // for one letter and gives "A100", which counts as shortened.
      const std::size_t largo_prefijo = std::min(prefijo_completo.size(), ancho - cifras.size());
      std::string candidato = std::string(prefijo_completo.substr(0, largo_prefijo)) + cifras;
      if (!lista.contiene(candidato)) {
        codigo = std::move(candidato);
        acortado = largo_prefijo < prefijo_completo.size() || sin_blancos_finales(base).size() > ancho;
        // Saving contador + 1 skips the counters already found taken.
        pos->second = contador + 1;
        break;
      }
    }
  }

  // The code is added on both paths, so the next call sees it as taken.
  lista.anadir(codigo);
  if (acortado) {
    ++lista.acortados_;
    // Only the first five pairs are kept, but acortados_ counts every one.
    if (lista.primeros_acortados_.size() < kAcortadosAnotados) lista.primeros_acortados_.emplace_back(base, codigo);
    // With an informe, the first five shortened codes are each warned about as they happen; later
    // ones are only counted.
    if (informe && lista.acortados_ <= kAcortadosAnotados)
      informe->avisa(fmt::format("{}el código de '{}' se acortó a '{}' para que quepa en {} caracteres",
                                 encabezado(lista), cp1252_a_utf8(base), cp1252_a_utf8(codigo), ancho));
  }
  return codigo;
}

void anotar_acortados(const ListaCodigos& lista, Informe& informe) {
  if (lista.acortados() == 0) return;
  std::string nota = fmt::format("{}{} {} en {} caracteres:", encabezado(lista), lista.acortados(),
                                 lista.acortados() == 1 ? "código acortado para que quepa"
                                                        : "códigos acortados para que quepan",
                                 lista.ancho());
  const auto& primeros = lista.primeros_acortados();
  for (std::size_t i = 0; i < primeros.size(); ++i)
    nota += fmt::format("{} '{}' a '{}'", i == 0 ? "" : ",", cp1252_a_utf8(primeros[i].first),
                        cp1252_a_utf8(primeros[i].second));
  // The count beyond the listed pairs is appended: eight shortened codes give five pairs and " y 3
  // más".
  if (lista.acortados() > primeros.size()) nota += fmt::format(" y {} más", lista.acortados() - primeros.size());
  informe.avisa(std::move(nota));
}

}  // namespace tts
