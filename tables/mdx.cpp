// SPDX-License-Identifier: EUPL-1.2
#include "tables/mdx.h"

#include <algorithm>

#include "comun/texto.h"
#include "tables/formato.h"

namespace tts::mdx {

using namespace formato;

// Builds a production .MDX index image in memory and reads tag names back from one. construir
// reserves four zeroed header pages in an Archivo, then for each tag appends a header block
// followed by its B-tree. The tree is written bottom-up: evenly filled leaves first, then interior
// levels until one root remains. The total page count is known only after every tag is written, so
// the tag headers, the file header and the slot table are filled in last. clave_numerica turns
// decimal text into the 12-byte packed form used for numeric keys, and leer_etiquetas reads slot
// names and key expressions, checking every offset against the data.
std::string clave_numerica(std::string_view texto) {
  // Blanks are trimmed and one leading sign is taken. The text is then split at its first '.', and
  // text without a '.' is all integer part.
  std::string_view t = recortar(texto);
  bool negativo = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negativo = t.front() == '-';
    t.remove_prefix(1);
  }
  const std::size_t punto = t.find('.');
  std::string_view entera = t.substr(0, punto);
  std::string_view fraccion = punto == std::string_view::npos ? std::string_view{} : t.substr(punto + 1);
  while (!entera.empty() && entera.front() == '0') entera.remove_prefix(1);
  // Cifras significativas y la posición del punto decimal respecto de la primera.
  std::string cifras;
  // Example: "-012.50" gives entera "12", fraccion "50" and exponente 2. cifras becomes 1250, then
  // 125 once the trailing zeros go, and the key starts 0x36, 0x8D, 0x12, 0x50.
  int exponente = static_cast<int>(entera.size());
  // Non-digit characters are skipped.
  for (char c : entera)
    if (c >= '0' && c <= '9') cifras += c;
  for (char c : fraccion)
    if (c >= '0' && c <= '9') cifras += c;
  // With no integer digits, the exponent counts the leading fraction zeros instead: "0.005" gives
  // cifras 5 and exponente -2, so byte 0 is 0x32.
  if (entera.empty()) {
    std::size_t ceros = 0;
    while (ceros < cifras.size() && cifras[ceros] == '0') ++ceros;
    cifras.erase(0, ceros);
    exponente = -static_cast<int>(ceros);
  }
  while (!cifras.empty() && cifras.back() == '0') cifras.pop_back();
  // Twenty digits fill bytes 2 to 11 exactly, two per byte; longer texts are cut, not rounded.
  if (cifras.size() > 20) cifras.resize(20);
  // Zero, and text with no digits, gets exponent 0 and no sign, so 0 and -0 share one key.
  if (cifras.empty()) {
    exponente = 0;
    negativo = false;
  }
  std::string clave(kLongClaveNumerica, '\0');
  clave[0] = static_cast<char>(0x34 + exponente);
  // The digit count is at most 20, so shifted left by 2 it reaches at most 0x50 and never touches
  // the sign bit 0x80 or the 0x01 bit.
  clave[1] = static_cast<char>((negativo ? 0x80 : 0x00) | (cifras.size() << 2) | 0x01);
  for (std::size_t i = 0; i < cifras.size(); ++i) {
    const int d = cifras[i] - '0';
    auto& b = clave[2 + i / 2];
    // Even positions fill the high nibble and odd positions the low nibble of the same byte.
    b = static_cast<char>(static_cast<unsigned char>(b) | (i % 2 == 0 ? d << 4 : d));
  }
  return clave;
}

namespace {

// Los bloques del archivo se reparten por orden; cada uno se escribe en su página.
class Archivo {
 public:
  // Starts with that many zeroed pages. construir passes 4, so page 0 is the file header and the
  // slot table runs from byte 512 up to 2048.
  explicit Archivo(std::size_t paginas_cabecera) : datos_(paginas_cabecera * kTamPagina, '\0') {}
  // Appends one zeroed two-page block and returns its first page, so block numbers go up by two:
  // 4, 6, 8 and so on.
  std::uint32_t nuevo_bloque() {
    const auto pagina = static_cast<std::uint32_t>(datos_.size() / kTamPagina);
    datos_.resize(datos_.size() + kTamBloque, '\0');
    return pagina;
  }
  std::string& datos() { return datos_; }
  // Pages are only ever appended, so this count is also the first unused page.
  std::uint32_t paginas() const { return static_cast<std::uint32_t>(datos_.size() / kTamPagina); }

 private:
  std::string datos_;
};

// Copia la clave en su sitio, a lo sumo long_clave bytes: nunca cambia el tamaño del archivo.
void poner_clave(std::string& d, std::size_t p, std::string_view clave, std::size_t long_clave) {
  // Bytes past a shorter key keep the zeros of the freshly appended block.
  const std::size_t n = std::min(clave.size(), long_clave);
  d.replace(p, n, clave.substr(0, n));
}

struct Nodo {
  std::uint32_t pagina;
  // The highest key in this node's subtree, which the parent stores as the separator after this
  // child.
  std::string ultima_clave;
};

// Medidas de los nodos de una etiqueta: cada elemento es {u32; clave}, en múltiplos de 4.
struct Medidas {
  std::size_t long_clave, long_elemento, max_claves;
  // Elements are padded up to a multiple of 4, and 12 bytes of each block stay out of the element
  // space. Example: a 12-byte key gives long_elemento (12 + 7) / 4 × 4 = 16 and max_claves 1012 /
  // 16 = 63.
  explicit Medidas(std::size_t clave)
      : long_clave(clave), long_elemento((clave + 4 + 3) / 4 * 4), max_claves((kTamBloque - 12) / long_elemento) {}
};

// Las hojas: las entradas repartidas por igual, cada una con su número de registro. Una
// tabla vacía tiene una hoja vacía.
std::vector<Nodo> escribir_hojas(Archivo& a, const EtiquetaEscrita& e, const Medidas& m) {
  // Entries are written in the order given, with no sorting, so the caller's order becomes the
  // index order.
  const std::size_t n = e.entradas.size();
  // The ceiling of n over max_claves, with at least one leaf.
  const std::size_t hojas = n == 0 ? 1 : (n + m.max_claves - 1) / m.max_claves;
  std::vector<Nodo> nivel;
  for (std::size_t j = 0; j < hojas; ++j) {
    // Integer division spreads the entries evenly: 130 entries with max_claves 63 give 3 leaves
    // holding 43, 43 and 44.
    const std::size_t desde = j * n / hojas, hasta = (j + 1) * n / hojas;
    const std::uint32_t pagina = a.nuevo_bloque();
    const std::size_t base = pagina * kTamPagina;
    std::string& d = a.datos();
    poner_u32(d, base + kNodoClaves, static_cast<std::uint32_t>(hasta - desde));
    for (std::size_t k = desde; k < hasta; ++k) {
      const std::size_t p = base + kNodoElementos + (k - desde) * m.long_elemento;
      poner_u32(d, p, e.entradas[k].registro);
      poner_clave(d, p + 4, e.entradas[k].clave, m.long_clave);
    }
    // An empty leaf passes up an all-zero key.
    nivel.push_back({pagina, hasta > desde ? e.entradas[hasta - 1].clave : std::string(m.long_clave, '\0')});
  }
  return nivel;
}

// Un nivel interior sobre el de debajo: cada nodo con hasta max_claves + 1 hijos y, entre
// ellos, la última clave del hijo de su izquierda (la que compara quien busca una clave).
std::vector<Nodo> escribir_interiores(Archivo& a, const std::vector<Nodo>& abajo, const Medidas& m) {
  const std::size_t max_hijos = m.max_claves + 1;
  const std::size_t s = abajo.size();
  // The ceiling of s over max_hijos. While max_claves is at least 1, this is smaller than s
  // whenever s > 1, so the levels shrink toward a single root.
  const std::size_t grupos = (s + max_hijos - 1) / max_hijos;
  std::vector<Nodo> arriba;
  for (std::size_t j = 0; j < grupos; ++j) {
    const std::size_t desde = j * s / grupos, hasta = (j + 1) * s / grupos;
    const std::uint32_t pagina = a.nuevo_bloque();
    const std::size_t base = pagina * kTamPagina;
    std::string& d = a.datos();
    // hasta - desde - 1 claves, cada una con el hijo a su izquierda; el último hijo detrás.
    poner_u32(d, base + kNodoClaves, static_cast<std::uint32_t>(hasta - desde - 1));
    for (std::size_t k = desde; k < hasta; ++k) {
      const std::size_t p = base + kNodoElementos + (k - desde) * m.long_elemento;
      poner_u32(d, p, abajo[k].pagina);
      // The last child carries no key; its bound is the key passed up to the parent.
      if (k + 1 < hasta) poner_clave(d, p + 4, abajo[k].ultima_clave, m.long_clave);
    }
    // Example: three leaves under one root give it 2 keys and 3 child pages, and the root passes
    // up the last leaf's key.
    arriba.push_back({pagina, abajo[hasta - 1].ultima_clave});
  }
  return arriba;
}

void poner_texto(std::string& d, std::size_t p, std::string_view t, std::size_t maximo) {
  // The count and the replacement have equal length, so the buffer size never changes.
  d.replace(p, std::min(t.size(), maximo), t.substr(0, maximo));
}

// El bloque de cabecera de la etiqueta y, tras él, su árbol: las hojas y los niveles
// interiores hasta la raíz. Devuelve la página de la cabecera.
std::uint32_t escribir_etiqueta(Archivo& a, const EtiquetaEscrita& e) {
  const Medidas m(e.long_clave);
  // The header block is taken first, so its page comes before every node of the tag.
  const std::uint32_t cabecera = a.nuevo_bloque();
  std::vector<Nodo> nivel = escribir_hojas(a, e, m);
  // The leaf pages are captured before the interior loop replaces nivel.
  const std::uint32_t primera_hoja = nivel.front().pagina, ultima_hoja = nivel.back().pagina;
  while (nivel.size() > 1) nivel = escribir_interiores(a, nivel, m);
  std::string& d = a.datos();
  const std::size_t b = cabecera * kTamPagina;
  // The single node left is the root; with only one leaf, the leaf itself is the root.
  poner_u32(d, b + kEtiRaiz, nivel.front().pagina);
  poner_u8(d, b + kEtiFormato, kFormatoAscendente);
  poner_u8(d, b + kEtiTipoClave, static_cast<unsigned char>(e.tipo_clave));
  poner_u16(d, b + kEtiLongClave, static_cast<std::uint32_t>(e.long_clave));
  poner_u16(d, b + kEtiMaxClaves, static_cast<std::uint32_t>(m.max_claves));
  poner_u16(d, b + kEtiLongElemento, static_cast<std::uint32_t>(m.long_elemento));
  poner_u8(d, b + kEtiSerie, 0);
  poner_u8(d, b + kEtiUnica, 0);
  // Writing one byte less than the field means the stored expression always ends in a NUL within
  // its 220 bytes.
  poner_texto(d, b + kEtiExpresion, e.campo, kLongExpresion - 1);
  // Empty tables still get a leaf, and this flag records that it holds no keys.
  poner_u8(d, b + kEtiTieneClaves, e.entradas.empty() ? 0 : 1);
  poner_u32(d, b + kEtiPrimeraHoja, primera_hoja);
  poner_u32(d, b + kEtiUltimaHoja, ultima_hoja);
  return cabecera;
}

// La cabecera del archivo (página 0), con total páginas en uso.
void escribir_cabecera(std::string& d, std::string_view nombre_tabla, std::size_t etiquetas, std::uint32_t total) {
  // Every offset written here lies below 530; 529 falls in the slot-0 area, which escribir_ranuras
  // never writes because its slots start at 512 + 32.
  poner_u8(d, kMdxVersion, 2);
  poner_fecha_hoy(d, kMdxFecha);
  poner_texto(d, kMdxNombreTabla, nombre_tabla, kLongNombreTabla);
  poner_u16(d, kMdxPaginasBloque, kPaginasBloque);
  poner_u16(d, kMdxTamBloque, kTamBloque);
  poner_u8(d, kMdxProduccion, 1);
  poner_u8(d, kMdxRanuras, kMdxNumRanuras);
  poner_u8(d, kMdxLongRanura, kMdxTamRanura);
  poner_u16(d, kMdxEtiquetas, static_cast<std::uint32_t>(etiquetas));
  // total equals the first unused page because pages are appended with no gaps.
  poner_u32(d, kMdxPrimeraLibre, total);
  poner_u32(d, kMdxListaLibre, 0);
  poner_u32(d, kMdxBloquesLibres, 0);
  poner_fecha_hoy(d, kMdxFechaCambio);
  poner_u8(d, kMdxMarca529, 1);
}

// La tabla de etiquetas, con su árbol binario de nombres (en el orden de inserción).
void escribir_ranuras(std::string& d, const std::vector<EtiquetaEscrita>& etiquetas,
                      const std::vector<std::uint32_t>& paginas_cabecera) {
  // Links are 1-based slot numbers, and 0 means none; the first tag is the root and keeps parent
  // 0.
  std::vector<int> izquierda(etiquetas.size(), 0), derecha(etiquetas.size(), 0), padre(etiquetas.size(), 0);
  for (std::size_t i = 1; i < etiquetas.size(); ++i) {
    std::size_t n = 0;
    for (;;) {
      // Names compare byte by byte with the < of std::string, and an equal name goes right.
      // Example: B, A, C makes A the left child and C the right child of B, both with parent 1.
      auto& rama = etiquetas[i].nombre < etiquetas[n].nombre ? izquierda[n] : derecha[n];
      if (rama == 0) {
        rama = static_cast<int>(i + 1);
        padre[i] = static_cast<int>(n + 1);
        break;
      }
      n = static_cast<std::size_t>(rama - 1);
    }
  }
  for (std::size_t i = 0; i < etiquetas.size(); ++i) {
    // Tag i goes in slot i + 1, which leaves the slot at 512 unused.
    const std::size_t r = kRanuraBase + kMdxTamRanura * (i + 1);
    poner_u32(d, r + kRanPagina, paginas_cabecera[i]);
    poner_texto(d, r + kRanNombre, etiquetas[i].nombre, kLongNombreEtiqueta - 1);
    poner_u8(d, r + kRanFormato, kFormatoAscendente);
    // Each link is stored in one byte.
    poner_u8(d, r + kRanIzquierda, static_cast<std::uint32_t>(izquierda[i]));
    poner_u8(d, r + kRanDerecha, static_cast<std::uint32_t>(derecha[i]));
    poner_u8(d, r + kRanPadre, static_cast<std::uint32_t>(padre[i]));
    poner_u8(d, r + kRan19, 0x02);
    poner_u8(d, r + kRanTipoClave, static_cast<unsigned char>(etiquetas[i].tipo_clave));
  }
}

}  // namespace

std::string construir(std::string_view nombre_tabla, const std::vector<EtiquetaEscrita>& etiquetas) {
  // Four pages hold the file header and the slot table ahead of the first tag block.
  Archivo a(kMdxPrimeraPaginaEtiqueta);
  std::vector<std::uint32_t> paginas_cabecera;
  for (const auto& e : etiquetas) paginas_cabecera.push_back(escribir_etiqueta(a, e));
  std::string& d = a.datos();
  const std::uint32_t total = a.paginas();
  // Every tag header gets the same file-wide page count, which is known only after the last tag is
  // written.
  for (std::uint32_t pagina : paginas_cabecera) poner_u32(d, pagina * kTamPagina + kEtiPaginas, total);
  // The file header and the slots are written last because they need total and each tag's header
  // page.
  escribir_cabecera(d, nombre_tabla, etiquetas.size(), total);
  escribir_ranuras(d, etiquetas, paginas_cabecera);
  // d names the buffer of a, so returning it copies the bytes out of the local Archivo.
  return d;
}

namespace {

std::string texto_hasta_nul(std::string_view d, std::size_t p, std::size_t maximo) {
  // A start past the data gives empty text, and the read is clipped at the end of the data.
  if (p >= d.size()) return {};
  std::string_view t = d.substr(p, std::min(maximo, d.size() - p));
  t = t.substr(0, t.find('\0'));
  return std::string(recortar(t));
}

}  // namespace

std::vector<EtiquetaLeida> leer_etiquetas(std::string_view d) {
  std::vector<EtiquetaLeida> etiquetas;
  // Data too short to hold slot 1 yields no tags.
  if (d.size() < kRanuraBase + kMdxTamRanura) return etiquetas;
  // The declared count is capped at 47, so slot reads never pass the 48-slot table.
  const std::size_t usadas = std::min<std::size_t>(leer_u16(d, kMdxEtiquetas), kMdxNumRanuras - 1);
  for (std::size_t i = 1; i <= usadas; ++i) {
    const std::size_t r = kRanuraBase + kMdxTamRanura * i;
    if (r + kMdxTamRanura > d.size()) break;
    // Computed in 64 bits, so a large page number times 512 cannot wrap.
    const std::uint64_t cabecera = std::uint64_t{leer_u32(d, r + kRanPagina)} * kTamPagina;
    // A slot whose header would start past the data is skipped, and the next slot is still tried.
    if (cabecera + kEtiExpresion >= d.size()) continue;
    EtiquetaLeida e{texto_hasta_nul(d, r + kRanNombre, kLongNombreEtiqueta),
                    texto_hasta_nul(d, static_cast<std::size_t>(cabecera) + kEtiExpresion, kLongExpresion)};
    // Tags that lack a name or an expression are dropped.
    if (!e.nombre.empty() && !e.campo.empty()) etiquetas.push_back(std::move(e));
  }
  return etiquetas;
}

}  // namespace tts::mdx
