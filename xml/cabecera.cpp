// SPDX-License-Identifier: EUPL-1.2
#include "xml/cabecera.h"

#include <cstdint>
#include <cstring>

#include "comun/error.h"
#include "comun/texto.h"
#include "xml/codificaciones.h"
#include "xml/frases_error.h"
#include "xml/interno.h"

namespace tts::xml_interno {

namespace {

constexpr std::string_view kDeclaracion = "<?xml";
constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";

bool blanco_xml(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool caracter_de_nombre(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':';
}

// Más largo que esto, un nombre o un valor de la declaración no es de un archivo que se
// pueda leer: se deja de mirar la declaración y el analizador dirá qué tiene.
constexpr std::size_t kLargoMaximo = 100;

bool empieza(std::string_view bytes, std::string_view por) { return bytes.substr(0, por.size()) == por; }

// Los primeros bytes de un archivo en UTF-32 o EBCDIC, que no se admiten: el nombre de la
// codificación, o vacío. Con menos de cuatro bytes, sólo lo que ya es seguro.
std::string_view codificacion_rechazada(std::string_view b) {
  constexpr std::string_view kUtf32[] = {
      std::string_view("\xFF\xFE\0\0", 4), std::string_view("\0\0\xFE\xFF", 4),  // marcas de orden
      std::string_view("\0\0\0<", 4),      std::string_view("<\0\0\0", 4),       // "<" en UTF-32
      std::string_view("\0\0<\0", 4),      std::string_view("\0<\0\0", 4)};
  for (std::string_view marca : kUtf32)
    if (b.size() >= 4 && empieza(b, marca)) return "UTF-32";
  if (b.size() >= 4 && empieza(b, "\x4C\x6F\xA7\x94")) return "EBCDIC";  // "<?xm" en EBCDIC
  return {};
}

}  // namespace

RevisionCabecera::RevisionCabecera(std::string archivo, const RemedioXml& remedio)
    : archivo_(std::move(archivo)), remedio_(remedio) {}

bool RevisionCabecera::mira() const {
  if (forma_ == Forma::sin_decidir || paso_ != Paso::hecho || !visto_no_blanco_) return true;
  return reguardable_ && utf8_;
}

void RevisionCabecera::anadir(std::string_view trozo) {
  vistos_ += trozo.size();
  // Los bytes se miran como UTF-8 desde el principio, mientras pueda hacer falta.
  if (utf8_ && (paso_ != Paso::hecho || reguardable_)) comprobar_utf8(trozo, false);
  if (forma_ != Forma::sin_decidir && paso_ == Paso::hecho && visto_no_blanco_) return;
  if (forma_ == Forma::sin_decidir) {
    const std::size_t faltan = std::min<std::size_t>(4 - inicio_.size(), trozo.size());
    inicio_.append(trozo.substr(0, faltan));
    trozo.remove_prefix(faltan);
    if (inicio_.size() < 4) return;
    decidir_forma();
  }
  decodificar(trozo);
}

std::optional<std::string> RevisionCabecera::acabar() {
  if (vistos_ == 0) vacio(archivo_);
  if (forma_ == Forma::sin_decidir) decidir_forma();
  if (!visto_no_blanco_) solo_blancos(archivo_, remedio_);
  if (utf8_ && reguardable_) comprobar_utf8({}, true);
  if (reguardable_ && utf8_ && multibyte_) return declarada_;
  return std::nullopt;
}

// Decide por los primeros bytes (cuatro, o los que haya al final) cómo se leen los
// caracteres, como hace libxml2, y pasa esos bytes. La marca de orden de bytes UTF-8 no es un
// carácter del documento: se salta sin contarla en la columna.
void RevisionCabecera::decidir_forma() {
  if (const std::string_view rechazada = codificacion_rechazada(inicio_); !rechazada.empty())
    throw Error(frase_xml(archivo_, 0, 0, codificacion_no_admitida(rechazada, false)));
  std::string_view b = inicio_;
  if (empieza(b, "\xFF\xFE") || empieza(b, std::string_view("<\0?\0", 4))) {
    forma_ = Forma::utf16le;
  } else if (empieza(b, "\xFE\xFF") || empieza(b, std::string_view("\0<\0?", 4))) {
    forma_ = Forma::utf16be;
  } else {
    forma_ = Forma::un_byte;
    if (empieza(b, kMarcaUtf8)) b.remove_prefix(kMarcaUtf8.size());
  }
  const std::string resto(b);
  inicio_.clear();
  decodificar(resto);
}

// Los caracteres de los bytes, hasta que ya no hacen falta: UTF-16 por pares, lo demás byte
// a byte (lo que no es ASCII no cuenta en la declaración ni es un blanco).
void RevisionCabecera::decodificar(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && (paso_ != Paso::hecho || !visto_no_blanco_); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (forma_ == Forma::un_byte) {
      caracter(b);
      continue;
    }
    if (impar_ < 0) {
      impar_ = b;
      continue;
    }
    const auto primero = static_cast<char32_t>(impar_);
    impar_ = -1;
    caracter(forma_ == Forma::utf16le ? (static_cast<char32_t>(b) << 8) | primero : (primero << 8) | b);
  }
}

void RevisionCabecera::caracter(char32_t c) {
  // La marca de orden de bytes UTF-16 tampoco es un carácter del documento.
  if (primero_) {
    primero_ = false;
    if (c == 0xFEFF) return;
  }
  if (!visto_no_blanco_ && !blanco_xml(c)) {
    visto_no_blanco_ = true;
    if (c != '<') no_es_xml(archivo_, remedio_);
  }
  if (paso_ != Paso::hecho) declaracion(c);
  if (c == '\n') {
    ++linea_;
    columna_ = 1;
  } else {
    ++columna_;
  }
}

// Sigue la declaración <?xml nombre="valor" ...?> carácter a carácter; se para en cuanto
// encuentra encoding, acaba o tiene algo que no es de una declaración.
void RevisionCabecera::declaracion(char32_t c) {
  const auto acabar_declaracion = [this] { paso_ = Paso::hecho; };
  switch (paso_) {
    case Paso::xml:
      if (casados_ < kDeclaracion.size()) {
        if (c == static_cast<unsigned char>(kDeclaracion[casados_])) ++casados_;
        else acabar_declaracion();
      } else if (blanco_xml(c)) {
        paso_ = Paso::entre;
      } else {
        acabar_declaracion();  // <?xml-stylesheet ...?> u otra instrucción
      }
      return;
    case Paso::entre:
      if (blanco_xml(c)) return;
      if (!caracter_de_nombre(c) || (c >= '0' && c <= '9')) return acabar_declaracion();
      nombre_.assign(1, static_cast<char>(c));
      paso_ = Paso::nombre;
      return;
    case Paso::nombre:
      if (caracter_de_nombre(c)) {
        if (nombre_.size() >= kLargoMaximo) return acabar_declaracion();
        nombre_ += static_cast<char>(c);
      } else if (c == '=') {
        paso_ = Paso::comilla;
      } else if (blanco_xml(c)) {
        paso_ = Paso::igual;
      } else {
        acabar_declaracion();
      }
      return;
    case Paso::igual:
      if (blanco_xml(c)) return;
      if (c == '=') paso_ = Paso::comilla;
      else acabar_declaracion();
      return;
    case Paso::comilla:
      if (blanco_xml(c)) return;
      if (c != '"' && c != '\'') return acabar_declaracion();
      comilla_ = c;
      valor_.clear();
      paso_ = Paso::valor;
      return;
    case Paso::valor:
      valor(c);
      return;
    case Paso::hecho:
      return;
  }
}

// Un carácter del valor de un atributo de la declaración, o la comilla que lo acaba.
void RevisionCabecera::valor(char32_t c) {
  if (c != comilla_) {
    if (c >= 0x80 || c == '<' || valor_.size() >= kLargoMaximo) {
      paso_ = Paso::hecho;
      return;
    }
    valor_ += static_cast<char>(c);
    return;
  }
  if (nombre_ != "encoding") {
    paso_ = Paso::entre;
    return;
  }
  declarada_ = valor_;
  linea_declarada_ = linea_;
  columna_declarada_ = columna_ + 1;
  paso_ = Paso::hecho;
  comprobar_declarada();
}

// La codificación declarada: una de las admitidas y de la misma forma que los bytes.
void RevisionCabecera::comprobar_declarada() {
  const std::optional<Codificacion> admitida = codificacion_admitida(declarada_);
  if (!admitida)
    throw Error(frase_xml(archivo_, linea_declarada_, columna_declarada_, codificacion_no_admitida(declarada_, true)));
  // Un archivo UTF-16 que declara UTF-8 se lee como UTF-16 (libxml2 no le hace caso); que
  // declare una de un byte, o que uno de un byte declare UTF-16, haría leer sus bytes con la
  // codificación equivocada.
  const bool utf16 = forma_ == Forma::utf16le || forma_ == Forma::utf16be;
  if (admitida->utf16 != utf16 && !(utf16 && admitida->nombre == "UTF-8"))
    throw Error(frase_xml(archivo_, linea_declarada_, columna_declarada_, bytes_de_otra_codificacion(remedio_)));
  reguardable_ = admitida->reguardable && !utf16;
}

// Recorre los bytes como UTF-8 (leer_utf8: sin formas largas, sin sustitutos, hasta
// U+10FFFF), con lo que quedó a medias del trozo anterior. final: no hay más bytes.
void RevisionCabecera::comprobar_utf8(std::string_view trozo, bool final) {
  std::string junto;
  if (!incompleto_.empty()) {
    junto = std::move(incompleto_);
    incompleto_.clear();
    junto.append(trozo);
    trozo = junto;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(trozo.data());
  for (std::size_t i = 0; i < trozo.size();) {
    // Lo corriente es ASCII: de ocho en ocho bytes mientras lo sean.
    constexpr std::uint64_t kAltos = 0x8080808080808080ull;
    for (; i + 8 <= trozo.size(); i += 8) {
      std::uint64_t ocho;
      std::memcpy(&ocho, bytes + i, 8);
      if ((ocho & kAltos) != 0) break;
    }
    if (i == trozo.size()) break;
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const CaracterUtf8 c = leer_utf8(bytes + i, trozo.size() - i);
    if (c.partido && !final) {
      incompleto_.assign(trozo.substr(i));  // puede seguir en el trozo siguiente
      return;
    }
    if (c.largo == 0) {
      utf8_ = false;
      return;
    }
    multibyte_ = true;
    i += c.largo;
  }
}

std::optional<std::string> revisar_cabecera(std::string_view bytes, const std::string& archivo) {
  RevisionCabecera revision(archivo);
  revision.anadir(bytes);
  return revision.acabar();
}

}  // namespace tts::xml_interno
