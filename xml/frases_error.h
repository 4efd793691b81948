// SPDX-License-Identifier: EUPL-1.2
// La frase en castellano de un error del analizador XML (libxml2). La usan todos los que leen
// un archivo XML, sea con el analizador de documento entero o con el de lectura en flujo:
// ambos dan el xmlError del primer error, y con él y el nombre del archivo sale la frase que
// lee el usuario, con la línea y la columna y, donde lo hay, qué hacer. Un código que no
// tiene frase propia da una frase general con el número del error, nunca el texto inglés de
// la biblioteca. Sólo para xml/.
#pragma once

#include <string>
#include <string_view>

struct _xmlError;

namespace tts {

struct RemedioXml;

// Lo que se aconseja con un archivo de la administración (el de Documento::cargar y Sobre).
const RemedioXml& remedio_administracion();

// archivo: el nombre del archivo tal como se enseña (texto_ruta); remedio: lo que se aconseja
// según de dónde sale.
std::string frase_error_xml(const _xmlError& error, std::string_view archivo, const RemedioXml& remedio);

// "El archivo «archivo» no es un XML válido (línea L, columna C): explicación", sin la línea
// ni la columna si son 0.
std::string frase_xml(std::string_view archivo, long linea, long columna, std::string_view explicacion);

// Explicaciones que también da la revisión de los bytes antes de analizar (xml/cabecera.h):
// la codificación que no se admite (declarada: la nombra la declaración; si no, la dicen
// sus bytes) y los bytes que no son de la codificación declarada.
std::string codificacion_no_admitida(std::string_view nombre, bool declarada);
std::string bytes_de_otra_codificacion(const RemedioXml& remedio);

}  // namespace tts
