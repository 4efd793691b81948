// SPDX-License-Identifier: EUPL-1.2
// Lo que no sale bien al escribir la página de horarios: cada archivo que falta, que no es lo
// que debe ser o que no se puede escribir da un Error en castellano que nombra el archivo y
// dice qué hacer, y deja la carpeta como estaba (una página anterior intacta, ningún
// temporal, los archivos leídos sin tocar). Y cada operación de archivo de la escritura,
// hecha fallar una vez, deja lo mismo.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comun/error.h"
#include "comun/fallos.h"
#include "horarios/horarios.h"
#include "tests/apoyo/apoyo.h"
#include "tests/horarios/centro_raro.h"

namespace tts::horarios {
namespace {

namespace fs = std::filesystem;
using prueba::Arbol;
using prueba::arbol;

constexpr const char* kPaginaVieja = "<!DOCTYPE html><title>página de antes</title>";

// El centro pequeño con una página de antes en el sitio de la suya.
struct Carpeta : CentroRaro {
  Carpeta() { prueba::escribir_archivo(pagina, kPaginaVieja); }
};

TEST(ErroresDeLaPagina, CadaUnoDiceQueYDondeYDejaLaCarpetaComoEstaba) {
  struct Caso {
    const char* nombre;
    std::function<void(Carpeta&)> preparar;  // cambia la carpeta antes de escribir
    std::function<fs::path(Carpeta&)> resultado;
    std::function<fs::path(Carpeta&)> origen;
    std::function<fs::path(Carpeta&)> pagina;
    std::vector<std::string> en_mensaje;  // "{tmp}", "{resultado}" y "{origen}" se sustituyen
  };
  const auto resultado = [](Carpeta& c) { return c.resultado; };
  const auto origen = [](Carpeta& c) { return c.origen; };
  const auto pagina = [](Carpeta& c) { return c.pagina; };
  const auto nada = [](Carpeta&) {};
  const auto escribir = [](const char* nombre, std::string contenido) {
    return [nombre, contenido](Carpeta& c) { prueba::escribir_archivo(c.tmp / nombre, contenido); };
  };
  const std::string tramo_malo =
      "<?xml version=\"1.0\"?><SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"TRAMOS_HORARIOS\"><grupo_datos>"
      "<dato>T1</dato><dato>Primera</dato><dato>8:00</dato><dato>535</dato></grupo_datos></grupo_datos>"
      "</BLOQUE_DATOS></SERVICIO>";
  const Caso casos[] = {
      {"el resultado no existe", nada, [](Carpeta& c) { return c.tmp / "no.xml"; }, origen, pagina,
       {"El archivo de resultado «{tmp}|no.xml» no existe", "Elija el archivo XML de resultado"}},
      {"el resultado es una carpeta", nada, [](Carpeta& c) { return c.tmp.ruta(); }, origen, pagina,
       {"«{tmp}» es una carpeta, no un archivo"}},
      {"el resultado está vacío", escribir("vacio.xml", ""), [](Carpeta& c) { return c.tmp / "vacio.xml"; }, origen,
       pagina, {"El archivo de resultado «{tmp}|vacio.xml» está vacío (0 bytes). Vuelva a hacer la importación"}},
      {"el resultado está cortado", escribir("cortado.xml", "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"HORARIOS_REGULARES\">"),
       [](Carpeta& c) { return c.tmp / "cortado.xml"; }, origen, pagina,
       {"El archivo «{tmp}|cortado.xml» no es un XML válido: acaba antes de cerrar la etiqueta <grupo_datos> (abierta "
        "en la línea 3): está cortado o incompleto"}},
      // Cortado tras cerrar un dato, o a media etiqueta: queda abierta la entrada, no el dato.
      {"el resultado está cortado tras un dato",
       escribir("tras-dato.xml", "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"HORARIOS_REGULARES\">\n<grupo_datos>\n"
                                 "<grupo_datos>\n<dato>1</dato>\n"),
       [](Carpeta& c) { return c.tmp / "tras-dato.xml"; }, origen, pagina,
       {"«{tmp}|tras-dato.xml» no es un XML válido: acaba antes de cerrar la etiqueta <grupo_datos> (abierta en la "
        "línea 5): está cortado o incompleto"}},
      {"el resultado está cortado a media etiqueta",
       escribir("media.xml", "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"HORARIOS_REGULARES\">\n<grupo_datos>\n"
                             "<grupo_datos>\n<dato>1</dato>\n<"),
       [](Carpeta& c) { return c.tmp / "media.xml"; }, origen, pagina,
       {"«{tmp}|media.xml» no es un XML válido: acaba antes de cerrar la etiqueta <grupo_datos> (abierta en la línea "
        "5): está cortado o incompleto"}},
      {"el resultado tiene un texto desmedido",
       escribir("largo.xml", "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"HORARIOS_REGULARES\"><grupo_datos><grupo_datos>"
                             "<dato nombre_dato=\"X_TRAMO\">" + std::string(10000001, 'x') + "</dato>"),
       [](Carpeta& c) { return c.tmp / "largo.xml"; }, origen, pagina,
       {"El archivo «{tmp}|largo.xml» tiene un texto de más de 10000000 bytes en la línea 3"}},
      {"el resultado tiene un carácter nulo",
       escribir("nulo.xml", std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO>\0</SERVICIO>", 67)),
       [](Carpeta& c) { return c.tmp / "nulo.xml"; }, origen, pagina,
       {"El archivo «{tmp}|nulo.xml» no es un XML válido (línea 2, columna 11): tiene un carácter que XML no admite"}},
      {"el resultado tiene algo tras su raíz", escribir("pegado.xml", "<SERVICIO/>\n<otro/>"),
       [](Carpeta& c) { return c.tmp / "pegado.xml"; }, origen, pagina,
       {"El archivo «{tmp}|pegado.xml» no es un XML válido (línea 2", "hay contenido después del final del documento"}},
      {"el resultado declara un DTD", escribir("dtd.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [<!ENTITY a \"b\">]>\n<SERVICIO/>"),
       [](Carpeta& c) { return c.tmp / "dtd.xml"; }, origen, pagina,
       {"El archivo «{tmp}|dtd.xml» declara un DTD o entidades, que no se admiten"}},
      {"el origen en lugar del resultado", nada, origen, origen, pagina,
       {"El archivo «{origen}» no tiene horarios (el grupo HORARIOS_REGULARES", "no es el resultado de una importación"}},
      {"el resultado en lugar del origen", nada, resultado, resultado, pagina,
       {"El archivo de origen «{resultado}» no tiene tramos horarios (grupo TRAMOS_HORARIOS)",
        "Elija como origen el archivo XML de la administración del que salió el resultado"}},
      {"el origen no existe", nada, resultado, [](Carpeta& c) { return c.tmp / "no.xml"; }, pagina,
       {"«{tmp}|no.xml» no existe"}},
      {"el origen no es del sobre", escribir("otro.xml", "<otro/>"), resultado,
       [](Carpeta& c) { return c.tmp / "otro.xml"; }, pagina,
       {"El archivo de origen «{tmp}|otro.xml» no tiene el elemento /SERVICIO/BLOQUE_DATOS"}},
      {"un tramo del origen con una hora que no es un número", escribir("tramo.xml", tramo_malo), resultado,
       [](Carpeta& c) { return c.tmp / "tramo.xml"; }, pagina,
       {"El tramo «Primera» del archivo de origen «{tmp}|tramo.xml» (grupo TRAMOS_HORARIOS, registro 1) tiene como "
        "hora de inicio «8:00», que no es un número de minutos"}},
      {"la carpeta de la página no existe", nada, resultado, origen, [](Carpeta& c) { return c.tmp / "no" / "p.html"; },
       {"No se puede escribir la página «{tmp}|no|p.html»: la carpeta «{tmp}|no» no existe"}},
      {"la página es una carpeta", nada, resultado, origen, [](Carpeta& c) { return c.tmp.ruta(); },
       {"No se puede escribir la página «{tmp}»: es una carpeta"}},
      {"la página sobre el resultado", nada, resultado, origen, resultado,
       {"La página «{resultado}» no puede escribirse sobre el archivo «{resultado}», que es uno de los que se leen"}},
      {"la página sobre el origen", nada, resultado, origen, origen, {"no puede escribirse sobre el archivo «{origen}»"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Carpeta c;
    caso.preparar(c);
    const Arbol antes = arbol(c.tmp.ruta());
    const std::string m = prueba::mensaje_de([&] { escribir_pagina_horarios(caso.resultado(c), caso.origen(c), caso.pagina(c)); });
    ASSERT_FALSE(m.empty());
    for (std::string esperado : caso.en_mensaje) {
      for (const auto& [marca, ruta] : {std::pair{std::string("{tmp}"), c.tmp.ruta()}, std::pair{std::string("{resultado}"), c.resultado},
                                        std::pair{std::string("{origen}"), c.origen}}) {
        // Las rutas, con el separador de la plataforma.
        std::string texto = ruta.string();
        for (auto p = esperado.find(marca); p != std::string::npos; p = esperado.find(marca)) esperado.replace(p, marca.size(), texto);
      }
      // "|" separa las partes de una ruta en los mensajes esperados.
      const char separador = static_cast<char>(fs::path::preferred_separator);
      for (auto& ch : esperado)
        if (ch == '|') ch = separador;
      EXPECT_NE(m.find(esperado), std::string::npos) << esperado << "\n" << m;
    }
    EXPECT_TRUE(arbol(c.tmp.ruta()) == antes) << "la carpeta cambió";
  }
}

// Un resultado que no se puede leer lo escribió una importación (la de esta utilidad o la de
// otro programa): cada frase aconseja volver a importar, nunca volver a sacar el archivo de
// la administración.
TEST(ErroresDeLaPagina, UnResultadoQueNoSeLeeSeVuelveAImportar) {
  struct Caso {
    const char* nombre;
    std::string contenido;
    const char* en_mensaje;
  };
  const Caso casos[] = {
      {"sólo blancos", "  \n\n", "no tiene más que espacios y saltos de línea. Vuelva a hacer la importación"},
      {"no es XML", "SERVICIO", "no empieza por una etiqueta («<»). Vuelva a hacer la importación, o elija"},
      {"sin elementos", "<?xml version=\"1.0\"?>\n<!-- nada -->\n",
       "no es el resultado de una importación. Vuelva a hacer la importación"},
      {"cortado", "<SERVICIO>\n<BLOQUE_DATOS>", "está cortado o incompleto. Vuelva a hacer la importación, o copie"},
      {"etiquetas cruzadas", "<SERVICIO><BLOQUE_DATOS></SERVICIO></BLOQUE_DATOS>",
       "corrija ese punto; si no, vuelva a hacer la importación."},
      {"bytes de otra codificación", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>\xE9</SERVICIO>",
       "la codificación que dice su primera línea, o vuelva a hacer la importación."},
      {"una entidad", "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [<!ENTITY a \"b\">]>\n<SERVICIO>&a;</SERVICIO>",
       "no los llevan. Vuelva a hacer la importación."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Carpeta c;
    prueba::escribir_archivo(c.resultado, caso.contenido);
    const std::string m = prueba::mensaje_de([&] { escribir_pagina_horarios(c.resultado, c.origen, c.pagina); });
    EXPECT_NE(m.find(caso.en_mensaje), std::string::npos) << m;
    EXPECT_EQ(m.find("administración"), std::string::npos) << m;
  }
}

TEST(ErroresDeLaPagina, SinHtmlLaPaginaVaJuntoAlResultadoConSuNombre) {
  EXPECT_EQ(pagina_junto_al_resultado(fs::path("c") / "ResultadoTamsocentro.xml"), fs::path("c") / "ResultadoTamsocentro.html");
  EXPECT_EQ(pagina_junto_al_resultado(fs::path("c") / "resultado"), fs::path("c") / "resultado.html");
  EXPECT_EQ(pagina_junto_al_resultado(fs::path("c") / "r.v2.XML"), fs::path("c") / "r.v2.html");
}

#ifdef TTS_FALLOS

// Cada operación de archivo de la escritura de la página (crear el temporal, escribir,
// volcar, cerrar, sustituir), hecha fallar una vez con el disco lleno y con un error de
// entrada y salida: un Error que dice el motivo en castellano, y la página de antes, los
// archivos leídos y la carpeta como estaban.
TEST(ErroresDeLaPagina, CadaOperacionDeArchivoQueFallaDejaLaPaginaDeAntes) {
  Carpeta c;
  const Arbol antes = arbol(c.tmp.ruta());
  std::size_t fallidas = 0;
  for (const auto fallo : {fallos::Fallo::disco_lleno, fallos::Fallo::entrada_salida}) {
    for (std::uint64_t n = 1;; ++n) {
      SCOPED_TRACE("operación " + std::to_string(n));
      fallos::armar(n, fallo);
      const std::string m = prueba::mensaje_de([&] { escribir_pagina_horarios(c.resultado, c.origen, c.pagina); });
      const std::uint64_t hechas = fallos::llamadas();
      fallos::desarmar();
      // Sin Error, la página nueva está entera en su sitio: el fallo no llegó o cayó en lo
      // que ya no cuenta (llevar al disco la carpeta tras la sustitución).
      if (m.empty()) {
        EXPECT_NE(prueba::leer_archivo(c.pagina).find("</html>"), std::string::npos);
        prueba::escribir_archivo(c.pagina, kPaginaVieja);
        if (hechas < n) break;
        continue;
      }
      ++fallidas;
      EXPECT_NE(m.find("«" + c.pagina.string() + "»"), std::string::npos) << m;
      EXPECT_NE(m.find(fallo == fallos::Fallo::disco_lleno ? "no queda espacio en el disco" : "error de entrada y salida"),
                std::string::npos)
          << m;
      EXPECT_EQ(m.find(std::strerror(ENOSPC)), std::string::npos) << m;
      // El motivo una vez, y después su remedio.
      const std::string remedio = fallo == fallos::Fallo::disco_lleno ? "Libere espacio en ese disco y vuelva a pedir la página."
                                                                      : "Compruebe el disco (o la conexión, si es una unidad de "
                                                                        "red) y vuelva a pedir la página.";
      EXPECT_NE(m.find(remedio), std::string::npos) << m;
      EXPECT_EQ(m.find("espacio en el disco", m.find("espacio en el disco") + 1), std::string::npos) << m;
      EXPECT_EQ(m.find(".tmp"), std::string::npos) << "el mensaje nombra el temporal: " << m;
      EXPECT_TRUE(arbol(c.tmp.ruta()) == antes) << "la carpeta cambió";
    }
  }
  EXPECT_GE(fallidas, 8u);  // crear, escribir, volcar, cerrar y sustituir, con cada fallo
}

#endif

}  // namespace
}  // namespace tts::horarios
