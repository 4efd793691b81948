// SPDX-License-Identifier: EUPL-1.2
// La frase de un fallo de archivo dice el motivo y, después, lo que hay que hacer ante ese
// motivo, una sola vez: el disco lleno pide espacio, el permiso que falta pide permiso, un
// archivo en uso pide cerrarlo (el motivo ya lo dice) y lo que no se conoce pide revisar las
// dos cosas.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "comun/archivos.h"
#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

TEST(FalloDeArchivo, ElRemedioSigueAlMotivoUnaVez) {
  struct Caso {
    const char* que;
    int codigo;
    const char* frase;
  };
  const Caso casos[] = {
      {"escribir el archivo", ENOSPC,
       "No se puede escribir el archivo «a.dbf» (no queda espacio en el disco). Libere espacio en ese disco y vuelva "
       "a intentarlo."},
      {"llevar al disco el archivo", EIO,
       "No se puede llevar al disco el archivo «a.dbf» (error de entrada y salida). Compruebe el disco (o la "
       "conexión, si es una unidad de red) y vuelva a intentarlo."},
      {"crear la carpeta", EACCES,
       "No se puede crear la carpeta «a.dbf» (sin permiso). Quite la marca de sólo lectura o pida permiso para "
       "escribir en esa carpeta y vuelva a intentarlo."},
      {"leer el archivo", EACCES, "No se puede leer el archivo «a.dbf» (sin permiso). Pida permiso para leerlo y vuelva a intentarlo."},
      {"sustituir el archivo", EBUSY,
       "No se puede sustituir el archivo «a.dbf» (otro programa lo tiene abierto; ciérrelo y vuelva a intentarlo)."},
      {"sustituir el archivo", EISDIR,
       "No se puede sustituir el archivo «a.dbf» (es una carpeta). Quite o cambie de nombre la carpeta que ocupa ese "
       "nombre y vuelva a intentarlo."},
      {"escribir el archivo", 9999,
       "No se puede escribir el archivo «a.dbf» (error del sistema número 9999). Compruebe que puede escribir en esa "
       "carpeta (el permiso, el espacio del disco) y vuelva a intentarlo."},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(prueba::mensaje_de([&] { fallo_de_archivo(c.que, "a.dbf", motivo_sistema(c.codigo)); }), c.frase)
        << c.que << " " << c.codigo;
  // Quien cuenta el fallo con sus palabras pone después lo que sigue al remedio.
  EXPECT_EQ(que_hacer("no queda espacio en el disco", "vuelva a exportar"),
            " Libere espacio en ese disco y vuelva a exportar.");
  EXPECT_EQ(que_hacer(kMotivoEnUso, "vuelva a exportar"), "");
}

}  // namespace
}  // namespace tts
