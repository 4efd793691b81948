// SPDX-License-Identifier: EUPL-1.2
// EscrituraXml: un documento que se escribe en un archivo a medida que se construye, sin
// tenerlo entero en memoria. Primero la cabecera (la declaración y lo que el documento de
// partida tiene fuera de su raíz), después elementos que se abren (su etiqueta de inicio),
// subárboles completos que se escriben y se liberan, y etiquetas de fin. Los bytes son los
// mismos que daría Documento::guardar con el documento entero construido en memoria y la
// raíz como último hijo: la misma codificación, el mismo escape, los elementos vacíos con
// etiqueta de inicio y de fin, y ningún espacio entre elementos.
#pragma once

#include <filesystem>
#include <memory>

#include "xml/documento.h"

namespace tts {

class EscrituraXml {
 public:
  // Crea (o vacía) el archivo y escribe la cabecera de `documento`, que no debe tener raíz.
  // Los elementos que se escriben se crean en ese documento (documento()). Error si el
  // archivo no se puede escribir.
  EscrituraXml(const std::filesystem::path& archivo, Documento documento);
  ~EscrituraXml();
  EscrituraXml(const EscrituraXml&) = delete;
  EscrituraXml& operator=(const EscrituraXml&) = delete;

  Documento& documento();

  // Etiqueta de inicio de un elemento suelto y sin hijos, con sus atributos; lo que se
  // escriba después va dentro de él hasta cerrar(). El elemento se libera.
  void abrir(Nodo elemento);
  // Un elemento suelto entero, con todo lo que contiene; después se libera.
  void escribir(Nodo elemento);
  // Igual, pero el elemento sigue suelto en el documento: quien lo escribe puede cambiar sus
  // textos y atributos y escribirlo otra vez.
  void escribir_y_conservar(Nodo elemento);
  // Etiqueta de fin del último elemento abierto.
  void cerrar();
  // Cierra lo que siga abierto, acaba la raíz y el archivo. Error si algo no se pudo
  // escribir; sin terminar(), el archivo queda a medias y quien lo creó debe borrarlo.
  void terminar();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tts
