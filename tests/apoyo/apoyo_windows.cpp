// SPDX-License-Identifier: EUPL-1.2
// El apoyo de las pruebas en Windows: carpetas temporales, entrecomillado de la línea de
// órdenes y programas lanzados con CreateProcessW, con su salida recogida en archivos.
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <stdexcept>
#include <string>

#include "comun/rutas.h"
#include "tests/apoyo/apoyo.h"

namespace tts::prueba {

namespace fs = std::filesystem;

namespace {

std::wstring ancho(std::string_view utf8) { return ruta_de_texto(utf8).wstring(); }

class Manejador {
 public:
  // The destructor closes only a handle that is neither INVALID_HANDLE_VALUE nor null.
  explicit Manejador(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Manejador() {
    if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) CloseHandle(h_);
  }
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

HANDLE heredable(const fs::path& ruta, DWORD acceso, DWORD creacion) {
  // The handle is inheritable, so a child launched with inheritance on can receive it as one of
  // its standard streams.
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = CreateFileW(ruta.c_str(), acceso, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, creacion,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("no se puede abrir " + texto_ruta(ruta));
  return h;
}

}  // namespace

CarpetaTemporal::CarpetaTemporal() {
  std::random_device azar;
  // Names are tried up to 100 times with random numbers. create_directory returns false when the
  // name already exists, so a collision just tries another name; after 100 failures the
  // constructor throws.
  for (int intento = 0; intento < 100; ++intento) {
    const auto ruta = fs::temp_directory_path() / ("tts-prueba-" + std::to_string(azar()));
    std::error_code ec;
    if (fs::create_directory(ruta, ec)) {
      ruta_ = ruta;
      return;
    }
  }
  throw std::runtime_error("no se pudo crear una carpeta temporal");
}

std::string comillas(std::string_view texto) {
  // Las reglas de CommandLineToArgvW: las barras inversas sólo cuentan delante de comillas.
  std::string s = "\"";
  // The backslashes seen so far. Their count is decided only by what follows them.
  std::size_t barras = 0;
  for (char c : texto) {
    if (c == '\\') {
      ++barras;
      continue;
    }
    // Before a quote, the pending backslashes are doubled and one more escapes the quote, so a\"b
    // becomes "a\\\"b". Before any other character they stay as they are.
    if (c == '"') s.append(barras * 2 + 1, '\\');
    else s.append(barras, '\\');
    barras = 0;
    s += c;
  }
  s.append(barras * 2, '\\');
  return s + "\"";
}

Salida ejecutar(const std::string& orden) {
  CarpetaTemporal tmp;
  const auto out = tmp / "salida";
  const auto err = tmp / "errores";
  Salida s;
  {
    // NUL as standard input makes a child that reads input see its end at once.
    Manejador entrada(heredable("NUL", GENERIC_READ, OPEN_EXISTING));
    Manejador salida(heredable(out, GENERIC_WRITE, CREATE_ALWAYS));
    Manejador errores(heredable(err, GENERIC_WRITE, CREATE_ALWAYS));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = entrada.get();
    si.hStdOutput = salida.get();
    si.hStdError = errores.get();
    const std::size_t inicio = orden.find_first_not_of(' ');
    // Leading spaces are skipped, and an order made only of spaces gives an empty line.
    // CreateProcessW may modify the line, so it gets a writable buffer. With no application name,
    // the program is the first token of the line.
    std::wstring linea = ancho(inicio == std::string::npos ? std::string_view() : std::string_view(orden).substr(inicio));
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, linea.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
      throw std::runtime_error("no se pudo lanzar: " + orden);
    Manejador proceso(pi.hProcess);
    Manejador hilo(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD codigo = 0;
    GetExitCodeProcess(pi.hProcess, &codigo);
    s.codigo = static_cast<int>(codigo);
  }
  s.texto = leer_archivo(out);
  s.errores = leer_archivo(err);
  return s;
}

// _putenv_s with an empty value removes the variable, so nullptr unsets it.
void poner_entorno(const char* nombre, const char* valor) { _putenv_s(nombre, valor != nullptr ? valor : ""); }

void releer_zona_horaria() { _tzset(); }

bool en_posix() { return false; }
// ntdll under Wine exports wine_get_version; native Windows does not.
bool bajo_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

bool permisos_cuentan() { return false; }

// Windows no tiene una marca que impida escribir también al administrador: la carpeta queda
// como estaba y disponible() es falso.
CarpetaInmutable::CarpetaInmutable(const fs::path& carpeta) : carpeta_(carpeta) {}
CarpetaInmutable::~CarpetaInmutable() = default;

}  // namespace tts::prueba
