// SPDX-License-Identifier: EUPL-1.2
// Caídas en medio de una exportación: el proceso acaba en cada operación de archivo de la
// exportación (la costura de fallos armada para terminar el proceso), o lo mata kill -9 en
// cualquier momento de la exportación de un centro grande; después corre otra ejecución. La
// carpeta de trabajo tiene entonces exactamente el juego de tablas de antes o exactamente el
// nuevo, sin carpeta de preparación.
#include "comun/fallos.h"

#if defined(TTS_FALLOS) && !defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/apoyo/apoyo.h"

namespace tts {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::comillas;
using prueba::Arbol;
using prueba::arbol;
using prueba::restaurar;
using prueba::sin_fechas;

prueba::Salida transtamso(const std::string& argumentos, const std::string& entorno = "") {
  return prueba::ejecutar(entorno + " " + comillas(TTS_TRANSTAMSO) + " " + argumentos);
}

std::string exportar(const fs::path& xml, const fs::path& carpeta) {
  return "exportar " + comillas(xml.string()) + " --carpeta " + comillas(carpeta.string());
}

// Una ejecución que empieza tras la caída: la importación, que primero termina o deshace lo
// que dejó la exportación (y luego no encuentra SOLUC). Devuelve lo que dijo.
std::string ejecucion_siguiente(const fs::path& xml, const fs::path& carpeta) {
  const auto s = transtamso("importar " + comillas(xml.string()) + " --carpeta " + comillas(carpeta.string()));
  EXPECT_EQ(s.codigo, 1) << s.texto << s.errores;
  EXPECT_NE(s.errores.find("SOLUC"), std::string::npos) << s.errores;
  return s.texto;
}

struct Juegos {
  CarpetaTemporal tmp;
  fs::path trabajo = tmp / "QTEMP";
  Arbol viejo, nuevo;  // tal como se escribieron

  // Las tablas de antes son las de otro centro, para que cada archivo cambie.
  Juegos(const fs::path& xml_viejo, const fs::path& xml_nuevo) {
    fs::create_directory(trabajo);
    EXPECT_EQ(transtamso(exportar(xml_nuevo, trabajo)).codigo, 0);
    nuevo = arbol(trabajo);
    restaurar(trabajo, {});
    EXPECT_EQ(transtamso(exportar(xml_viejo, trabajo)).codigo, 0);
    viejo = arbol(trabajo);
    EXPECT_NE(viejo, nuevo);
  }
  // Tras la caída y la ejecución siguiente: 0 el juego viejo, 1 el nuevo, -1 otra cosa. El
  // nuevo se vuelve a escribir en cada ejecución, quizá otro día: su fecha no cuenta.
  int juego() const {
    const Arbol a = arbol(trabajo);
    return a == viejo ? 0 : sin_fechas(a) == sin_fechas(nuevo) ? 1 : -1;
  }
};

TEST(Caidas, EnCadaOperacionDeLaExportacionYOtraEjecucionDespues) {
  const fs::path xml = prueba::fuente("fuzz/corpus/exportacion/centro-ejemplo.xml");
  Juegos j(prueba::fuente("fuzz/corpus/exportacion/real.xml"), xml);
  std::size_t viejos = 0, nuevos = 0, terminadas = 0, borradas = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 1000) << "la exportación no acaba nunca";
    restaurar(j.trabajo, j.viejo);
    const auto s = transtamso(exportar(xml, j.trabajo), "TTS_FALLO=" + std::to_string(n) + ":fin");
    if (s.codigo == 0) break;  // n pasa de las operaciones de la exportación
    ASSERT_EQ(s.codigo, 86) << n << ": " << s.texto << s.errores;
    const std::string dicho = ejecucion_siguiente(xml, j.trabajo);
    if (dicho.find("se ha terminado de sustituirlas") != std::string::npos) ++terminadas;
    if (dicho.find("Se ha borrado la preparación incompleta") != std::string::npos) ++borradas;
    const int juego = j.juego();
    EXPECT_NE(juego, -1) << "caída en la operación " << n << ": la carpeta mezcla juegos o dejó la preparación";
    (juego == 0 ? viejos : nuevos) += juego >= 0 ? 1 : 0;
  }
  // Hubo caídas antes de la marca (se deshace) y después (se termina).
  EXPECT_GT(viejos, 0u);
  EXPECT_GT(nuevos, 0u);
  EXPECT_GT(terminadas, 0u);
  EXPECT_GT(borradas, 0u);
}

// kill -9 en momentos repartidos a lo largo de una exportación del centro de ejemplo
// entero. Los momentos dependen de la máquina; lo que se comprueba no: tras cada muerte y
// la ejecución siguiente, la carpeta tiene uno de los dos juegos enteros.
TEST(Caidas, KillMenos9EnCualquierMomentoDeLaExportacionDeUnCentroGrande) {
  const fs::path xml = prueba::fuente("examples/centro-ejemplo.xml");
  Juegos j(prueba::fixture("real/exportacion-real.xml"), xml);
  const auto lanzar = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      const int nulo = open("/dev/null", O_WRONLY);
      dup2(nulo, 1);
      dup2(nulo, 2);
      const std::string x = xml.string(), c = j.trabajo.string();
      execl(TTS_TRANSTAMSO, TTS_TRANSTAMSO, "exportar", x.c_str(), "--carpeta", c.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  // Lo que tarda una exportación entera aquí, sólo para repartir los momentos.
  restaurar(j.trabajo, j.viejo);
  const auto inicio = std::chrono::steady_clock::now();
  int estado = 0;
  waitpid(lanzar(), &estado, 0);
  const auto duracion = std::chrono::steady_clock::now() - inicio;
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  ASSERT_EQ(j.juego(), 1);

  constexpr int kMuertes = 16;
  for (int i = 0; i < kMuertes; ++i) {
    restaurar(j.trabajo, j.viejo);
    const pid_t pid = lanzar();
    std::this_thread::sleep_for(duracion * i / kMuertes);
    kill(pid, SIGKILL);
    waitpid(pid, &estado, 0);
    ejecucion_siguiente(xml, j.trabajo);
    EXPECT_NE(j.juego(), -1) << "muerte " << i << ": la carpeta mezcla juegos o dejó la preparación";
  }
}

}  // namespace
}  // namespace tts

#endif
