// La frase en castellano de un error del analizador XML (libxml2). La usan todos los que leen
// un archivo XML, sea con el analizador de documento entero o con el de lectura en flujo:
// ambos dan el xmlError del primer error, y con él y el nombre del archivo sale la frase que
// lee el usuario, con la línea y la columna y, donde lo hay, qué hacer. Un código que no
// tiene frase propia da una frase general con el texto de la biblioteca detrás.
#pragma once

#include <string>
#include <string_view>

struct _xmlError;

namespace tts {

// archivo: el nombre del archivo tal como se enseña (texto_ruta).
std::string frase_error_xml(const _xmlError& error, std::string_view archivo);

}  // namespace tts
