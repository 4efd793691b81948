// SPDX-License-Identifier: EUPL-1.2
#include "horarios/claves.h"

#include <functional>
#include <stdexcept>

namespace tts::horarios {

std::uint32_t TablaClaves::dispersion(std::string_view clave) {
  // std::hash gives a size_t, which is cut down to 32 bits. It is stored in each Hueco so keys can
  // be compared by number before their text is compared.
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(clave));
}

std::size_t TablaClaves::hueco(std::string_view clave, std::uint32_t d) const {
  const std::size_t mascara = huecos_.size() - 1;
  // Linear probing wraps around with the mask, so the size must be a power of two. The loop ends
  // only because at least one slot is always free.
  for (std::size_t i = d & mascara;; i = (i + 1) & mascara) {
    const Hueco& h = huecos_[i];
    if (h.largo == kLibre) return i;
    if (h.dispersion == d && std::string_view(claves_).substr(h.desde, h.largo) == clave) return i;
  }
}

std::optional<std::uint32_t> TablaClaves::buscar(std::string_view clave) const {
  // With no slots the mask would wrap to its largest value, so an empty table answers "not found"
  // first.
  if (huecos_.empty()) return std::nullopt;
  const Hueco& h = huecos_[hueco(clave, dispersion(clave))];
  if (h.largo == kLibre) return std::nullopt;
  return h.valor;
}

std::uint32_t TablaClaves::anadir(std::string_view clave, std::uint32_t valor) {
  // The whole key text must stay below kLibre so that desde and largo fit in 32 bits and no length
  // equals the free marker.
  if (claves_.size() + clave.size() >= kLibre) throw std::length_error("demasiadas claves");
  // Growth happens even when the key is already present. The first call makes 16 slots; the ninth
  // insert, with usados_ = 8, gives 18 > 16 and doubles the table to 32.
  if (2 * (usados_ + 1) > huecos_.size()) crecer();
  const std::uint32_t d = dispersion(clave);
  Hueco& h = huecos_[hueco(clave, d)];
  // A key that is already present keeps its old value, and the new one is ignored.
  if (h.largo != kLibre) return h.valor;
  h = {d, static_cast<std::uint32_t>(claves_.size()), static_cast<std::uint32_t>(clave.size()), valor};
  claves_.append(clave);
  ++usados_;
  return valor;
}

void TablaClaves::crecer() {
  std::vector<Hueco> viejos(huecos_.empty() ? 16 : 2 * huecos_.size());
  viejos.swap(huecos_);
  const std::size_t mascara = huecos_.size() - 1;
  // Entries are placed again by their stored dispersion, without hashing the text again; desde
  // still points into the unchanged claves_.
  for (const Hueco& h : viejos) {
    if (h.largo == kLibre) continue;
    std::size_t i = h.dispersion & mascara;
    while (huecos_[i].largo != kLibre) i = (i + 1) & mascara;
    huecos_[i] = h;
  }
}

}  // namespace tts::horarios
