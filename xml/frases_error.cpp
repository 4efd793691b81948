// SPDX-License-Identifier: EUPL-1.2
#include "xml/frases_error.h"

#include <libxml/xmlerror.h>

#include <fmt/format.h>

#include "xml/flujo.h"

namespace tts {

namespace {

// A null pointer becomes an empty string. The str1, str2 and message fields of an xmlError can be
// null, and building a std::string from a null pointer is undefined.
std::string texto_de(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// A null name gives "<>".
std::string etiqueta(const char* nombre) { return "<" + texto_de(nombre) + ">"; }

// " (abierta en la línea N)" si la biblioteca la dice.
std::string abierta_en(const xmlError& e) {
  // For these codes, int1 holds the line where the element was opened. For example, int1 = 12
  // gives " (abierta en la línea 12)". Zero or a negative value adds nothing.
  return e.int1 > 0 ? fmt::format(" (abierta en la línea {})", e.int1) : std::string();
}

// Qué hacer con un archivo que pudo tocar un editor.
std::string revisar_editor(const RemedioXml& r) {
  // rehacer goes after "si no, ", so it has to read as a lowercase clause. With
  // remedio_administracion() the sentence ends "si no, vuelva a sacarlo de la administración."
  return fmt::format("Si lo ha cambiado con un editor, corrija ese punto; si no, {}.", r.rehacer);
}

// La frase con la primera letra en mayúscula (las de «quienes» empiezan en ASCII).
std::string con_mayuscula(std::string_view frase) {
  std::string s(frase);
  // Only ASCII a–z is raised. A first byte of a multi-byte UTF-8 letter is left as it is. For
  // example, "los archivos de la administración" becomes "Los archivos de la administración".
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Qué está mal y qué hacer con los errores de las declaraciones, las entidades, los
// comentarios y lo demás que no es una etiqueta ni un atributo. Vacío: sin frase propia.
std::string explicacion_de_lo_demas(const xmlError& e, const RemedioXml& r) {
  const std::string_view cortado = r.cortado;
  const std::string editor = revisar_editor(r);
  // Each case returns the whole sentence, advice included. Returning an empty string sends
  // frase_error_xml to its general sentence with the error number.
  switch (e.code) {
    case XML_ERR_SPACE_REQUIRED:
      return fmt::format("los atributos de una etiqueta están mal escritos (falta un blanco entre ellos o sobra "
                         "algo). {}",
                         editor);
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
      return fmt::format("usa la entidad «&{};», que no está definida; un «&» dentro de un texto se escribe «&amp;». {}",
                         texto_de(e.str1), editor);
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
      return fmt::format("a una referencia con «&» le falta el «;» final; un «&» dentro de un texto se escribe "
                         "«&amp;». {}",
                         editor);
    case XML_ERR_ENTITY_LOOP:
    case XML_ERR_ENTITY_IS_EXTERNAL:
    case XML_ERR_ENTITY_IS_PARAMETER:
    case XML_ERR_ENTITY_PROCESSING:
      // quienes is the plural subject of the second sentence, which is why it is capitalised here
      // and nowhere else.
      return fmt::format("usa entidades que no se admiten. {} no las llevan: {}.", con_mayuscula(r.quienes), r.rehacer);
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
      // true because str1 is the name written in the declaration, not one guessed from the bytes.
      return codificacion_no_admitida(texto_de(e.str1), true);
    case XML_ERR_XMLDECL_NOT_STARTED:
    case XML_ERR_XMLDECL_NOT_FINISHED:
    case XML_ERR_VERSION_MISSING:
    case XML_ERR_EQUAL_REQUIRED:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
    case XML_ERR_ENCODING_NAME:
    case XML_ERR_STANDALONE_VALUE:
      return fmt::format("la declaración «<?xml ...?>» de su principio está mal escrita (se escribe así: <?xml "
                         "version=\"1.0\" encoding=\"ISO-8859-1\"?>). {}",
                         editor);
    case XML_ERR_RESERVED_XML_NAME:
      // Gives no editor advice, because the sentence already says what to remove.
      return "la declaración «<?xml ...?>» no está al principio del archivo. Quite lo que haya delante de ella "
             "(líneas en blanco o espacios) o una segunda declaración.";
    case XML_ERR_COMMENT_NOT_FINISHED:
      return fmt::format("tiene un comentario «<!-- ... -->» sin cerrar. {}", editor);
    case XML_ERR_CDATA_NOT_FINISHED:
      return fmt::format("tiene una sección «<![CDATA[ ... ]]>» sin cerrar. {}", editor);
    case XML_ERR_MISPLACED_CDATA_END:
      return fmt::format("tiene «]]>» dentro de un texto, que ahí se escribe «]]&gt;». {}", editor);
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
      return fmt::format("usa el prefijo «{}:» en el elemento «{}» sin declararlo. {}", texto_de(e.str1),
                         texto_de(e.str2), editor);
    // Only the depth limit is told apart, by the message prefix: rfind(x, 0) == 0 is a starts-with
    // test. Any other internal error falls to the general sentence.
    case XML_ERR_INTERNAL_ERROR:
      // La biblioteca corta así un anidamiento desmedido ("Excessive depth in document").
      if (texto_de(e.message).rfind("Excessive depth", 0) == 0)
        return fmt::format("anida más niveles de elementos de los que se admiten; {} tienen unos pocos. {}", r.quienes,
                           cortado);
      return {};
    default:
      return {};
  }
}

// Qué está mal y qué hacer, según el código del error: los del documento, las etiquetas,
// los caracteres y los atributos aquí, y los demás aparte. Vacío: sin frase propia.
std::string explicacion(const xmlError& e, const RemedioXml& r) {
  const std::string_view cortado = r.cortado;
  const std::string editor = revisar_editor(r);
  // Codes not handled here go on to explicacion_de_lo_demas. A code listed in both switches is
  // therefore answered only here.
  switch (e.code) {
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START:
      // Empieza por «<» (si no, se rechaza antes de analizarlo), pero tras la declaración o
      // los comentarios del principio no hay ningún elemento.
      return fmt::format("no tiene ningún elemento, sólo su declaración, comentarios o texto suelto: {}. {}", r.no_es,
                         r.elegir);
    case XML_ERR_DOCUMENT_END:
      return "hay contenido después del final del documento, tras el cierre de su primer elemento. Puede que el archivo "
             "tenga restos de otro pegados al final. " + editor;
    // FrasesAdministracion::cortado also builds this error by hand, with just code, str1 (the
    // element name) and int1 (its opening line). Any field used here must stay within those three.
    case XML_ERR_TAG_NOT_FINISHED:
      return fmt::format("acaba antes de cerrar la etiqueta {}{}: está cortado o incompleto. {}",
                         etiqueta(e.str1), abierta_en(e), cortado);
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_ENTITYREF_AT_EOF:
    case XML_ERR_CHARREF_AT_EOF:
      return fmt::format("acaba antes de tiempo: está cortado o incompleto. {}", cortado);
    // str1 is the element still open, and str2 is the name written in the closing tag.
    case XML_ERR_TAG_NAME_MISMATCH:
      return fmt::format("la etiqueta de cierre </{}> no corresponde a la etiqueta abierta {}{}. {}", texto_de(e.str2),
                         etiqueta(e.str1), abierta_en(e), editor);
    case XML_ERR_GT_REQUIRED:
      return fmt::format("la etiqueta {}{} no está terminada: le falta «>», tiene un atributo mal escrito o el "
                         "archivo está cortado ahí. {}",
                         etiqueta(e.str1), abierta_en(e), editor);
    case XML_ERR_NAME_REQUIRED:
      // This code covers both a bare "&" and a tag with no name. Only the library's message text,
      // containing "EntityRef", tells them apart.
      if (texto_de(e.message).find("EntityRef") != std::string::npos)
        return fmt::format("hay un «&» suelto; dentro de un texto se escribe «&amp;». {}", editor);
      return fmt::format("hay una etiqueta sin un nombre válido. {}", editor);
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
      // A failed UTF-8 decode or an invalid encoding is explained as bytes in another encoding.
      // Any other bad character shows its code from int1 when that is positive.
      if (texto_de(e.message).find("UTF-8") != std::string::npos || e.code == XML_ERR_INVALID_ENCODING)
        return bytes_de_otra_codificacion(r);
      return fmt::format("tiene un carácter que XML no admite{}. {}",
                         e.int1 > 0 ? fmt::format(" (código {})", e.int1) : std::string(), editor);
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
      return fmt::format("tiene una referencia de carácter («&#...;») que no es válida. {}", editor);
    case XML_ERR_LT_IN_ATTRIBUTE:
      return fmt::format("el valor de un atributo lleva «<», que ahí se escribe «&lt;». {}", editor);
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
      return fmt::format("el valor de un atributo no está bien entre comillas. {}", editor);
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
      // The attribute name appears twice. For example, "id" gives «id» … (se escribe id="valor").
      return fmt::format("el atributo «{}» no tiene valor (se escribe {}=\"valor\"). {}", texto_de(e.str1),
                         texto_de(e.str1), editor);
    case XML_ERR_ATTRIBUTE_REDEFINED:
      return fmt::format("el atributo «{}» está repetido en la misma etiqueta. {}", texto_de(e.str1), editor);
    default:
      return explicacion_de_lo_demas(e, r);
  }
}

}  // namespace

// Line and column are added only when positive, and the column only with a line. For example, (3,
// 7) gives " (línea 3, columna 7)", (3, 0) gives " (línea 3)", and (0, 7) gives nothing.
std::string frase_xml(std::string_view archivo, long linea, long columna, std::string_view explicacion) {
  std::string donde;
  if (linea > 0) {
    donde = fmt::format(" (línea {}", linea);
    if (columna > 0) donde += fmt::format(", columna {}", columna);
    donde += ")";
  }
  // The explanation comes after the colon, so every explanation above starts in lowercase.
  return fmt::format("El archivo «{}» no es un XML válido{}: {}", archivo, donde, explicacion);
}

std::string codificacion_no_admitida(std::string_view nombre, bool declarada) {
  // declarada picks the verb. It gives "declara la codificación «X»" when the name comes from the
  // declaration, and "está escrito en la codificación «X»" when it was worked out from the bytes.
  // Both start in lowercase to follow the colon of frase_xml.
  return fmt::format("{} la codificación «{}», que esta utilidad no sabe leer. Guárdelo en UTF-8 o en ISO-8859-1 y "
                     "cambie la declaración de su primera línea a la codificación que tenga.",
                     declarada ? "declara" : "está escrito en", nombre);
}

std::string bytes_de_otra_codificacion(const RemedioXml& remedio) {
  // Shared by the character errors in explicacion and by exigir_convertido, which calls it with
  // the position where conversion stopped.
  return fmt::format("tiene bytes que no corresponden a la codificación que declara (UTF-8 si no declara ninguna). ¿Se "
                     "ha guardado el archivo con otra codificación? Guárdelo en la codificación que dice su primera "
                     "línea, o {}.",
                     remedio.rehacer);
}

const RemedioXml& remedio_administracion() {
  // A function-local static constant, so every caller gets the same object and the returned
  // reference stays valid for the whole program.
  static constexpr RemedioXml kRemedio{
      "los archivos de la administración",
      "no es un archivo de la administración",
      "vuelva a sacarlo de la administración",
      "Vuelva a sacar el archivo de la administración, o cópielo de nuevo si se cortó al copiarlo.",
      "Elija el archivo XML que exportó la administración.",
  };
  return kRemedio;
}

std::string frase_error_xml(const xmlError& error, std::string_view archivo, const RemedioXml& remedio) {
  // explicacion looks first at the tag, character and attribute codes, then at the rest through
  // explicacion_de_lo_demas.
  std::string que = explicacion(error, remedio);
  // Sin frase propia: el número del error, que el servicio informático puede buscar, y no
  // el texto inglés de la biblioteca.
  if (que.empty())
    que = fmt::format("el analizador XML da el error número {}, que esta utilidad no sabe explicar. {}", error.code,
                      revisar_editor(remedio));
  // For parser errors, libxml2 keeps the line in line and the column in int2. A zero in either
  // drops it from the sentence.
  return frase_xml(archivo, error.line, error.int2, que);
}

}  // namespace tts
