// SPDX-License-Identifier: EUPL-1.2
#include "tests/tables/bloqueador.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace {

// argv: archivo, "w" o "r". Escribe "listo" (o "negado") y espera a que se cierre su entrada.
constexpr const char* kGuion = R"(
import fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDWR if sys.argv[2] == 'w' else os.O_RDONLY)
tipo = fcntl.F_WRLCK if sys.argv[2] == 'w' else fcntl.F_RDLCK
try:
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack('hhqqii', tipo, 0, 0x40000000, 0xB0000000, 0, 0))
    print('listo', flush=True)
except OSError:
    print('negado', flush=True)
    sys.exit(0)
sys.stdin.read()
)";

}  // namespace

// Owns the child's pid and the write end of its standard input; destroying it ends the lock by
// closing that pipe, which ends the script's stdin read, and then reaps the child.
struct Bloqueador::Proceso {
  pid_t hijo = -1;
  int escritura = -1;  // su entrada estándar: al cerrarla, el hijo acaba

  // Closing must come before waitpid: the child blocks reading stdin until end of file, so waiting
  // first would hang.
  ~Proceso() {
    if (escritura >= 0) close(escritura);
    if (hijo > 0) {
      int estado = 0;
      waitpid(hijo, &estado, 0);
    }
  }
};

Bloqueador::Bloqueador(const std::filesystem::path& archivo, bool exclusivo) : proceso_(std::make_unique<Proceso>()) {
  pid_t& hijo_ = proceso_->hijo;
  int entrada[2], salida[2];
  if (pipe(entrada) != 0 || pipe(salida) != 0) throw std::runtime_error("pipe");
  hijo_ = fork();
  if (hijo_ < 0) throw std::runtime_error("fork");
  // The child closes every original pipe descriptor after dup2, so the parent holds the only write
  // end of its stdin and closing it later reaches the child as end of file.
  if (hijo_ == 0) {
    dup2(entrada[0], 0);
    dup2(salida[1], 1);
    close(entrada[0]);
    close(entrada[1]);
    close(salida[0]);
    close(salida[1]);
    execl(TTS_PYTHON, TTS_PYTHON, "-c", kGuion, archivo.c_str(), exclusivo ? "w" : "r", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(entrada[0]);
  close(salida[1]);
  proceso_->escritura = entrada[1];
  std::string linea;
  char c = 0;
  while (read(salida[0], &c, 1) == 1 && c != '\n') linea += c;
  close(salida[0]);
  // Only a first line of exactly "listo" means the lock is held; "negado", or an empty line when
  // the child exits without printing, ends here.
  if (linea != "listo") {
    proceso_.reset();
    throw std::runtime_error("el proceso bloqueador no pudo bloquear " + archivo.string() + ": " + linea);
  }
}

Bloqueador::~Bloqueador() = default;

// Runs the same script as a short-lived process, so any lock it takes ends with that process;
// output other than the two known lines is an error.
bool otro_puede_bloquear(const std::filesystem::path& archivo, bool exclusivo) {
  const Salida s = python(kGuion, comillas(archivo.string()) + (exclusivo ? " w" : " r"));
  if (s.texto == "listo\n") return true;
  if (s.texto == "negado\n") return false;
  throw std::runtime_error("el proceso bloqueador falló: " + s.errores);
}

}  // namespace tts::prueba
