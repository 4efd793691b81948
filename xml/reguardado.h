// Un archivo de la administración que un editor volvió a guardar en UTF-8 sin cambiar su
// declaración: dice encoding="ISO-8859-1" (o windows-1252) pero sus bytes son UTF-8. Leído
// como dice, cada letra con acento saldría como dos ("EducaciÃ³n"); se lee como UTF-8.
// Todo se decide sobre los bytes crudos, antes de analizar nada.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tts {

// La codificación que nombra la declaración <?xml ... encoding="..."?> del principio de los
// bytes (tras una posible marca de orden de bytes UTF-8), tal como está escrita; vacío si no
// hay declaración o no nombra ninguna.
std::string codificacion_declarada(std::string_view bytes);

// Si los bytes declaran ISO-8859-1 o windows-1252 (con cualquiera de sus nombres, sin
// distinguir mayúsculas) pero son UTF-8 válido con al menos una secuencia de varios bytes:
// el nombre declarado. Si no, nada: el archivo se lee como declara.
std::optional<std::string> utf8_declarado_de_un_byte(std::string_view bytes);

// Lo mismo para un archivo que se lee a trozos: anadir() cada trozo en orden (el primero
// lleva la declaración entera, si la hay) y acabar() al final.
class RevisionReguardado {
 public:
  void anadir(std::string_view trozo);
  // Si hace falta seguir leyendo: los bytes se miran sólo si la declaración nombra una
  // codificación de un byte, y hasta el primero que no es UTF-8.
  bool mira() const { return primero_ || (de_un_byte_ && utf8_); }
  std::optional<std::string> acabar() const;

 private:
  void anadir_resto(std::string_view trozo);

  bool primero_ = true;
  bool de_un_byte_ = false;
  bool utf8_ = true;
  bool multibyte_ = false;
  std::string declarada_;
  std::string incompleto_;  // un carácter a medias al final del último trozo
};

}  // namespace tts
