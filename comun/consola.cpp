// SPDX-License-Identifier: EUPL-1.2
#include "comun/consola.h"

#include <iostream>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <streambuf>
#endif

namespace tts {

#ifdef _WIN32

namespace {

// Asks for the size first, passing -1 so the count includes the terminating null, then converts
// and drops that null. For L"año", n is 5 (ñ takes two bytes, plus the null), and the result has 4
// bytes. An n of 1 or less means empty text or a failed conversion, and both give "".
std::string utf8_de(const wchar_t* texto) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, texto, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string r(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, texto, -1, r.data(), n, nullptr, nullptr);
  r.resize(static_cast<std::size_t>(n - 1));
  return r;
}

// Deleter for the array from CommandLineToArgvW, which must be released with LocalFree.
struct LiberaLocal {
  void operator()(LPWSTR* p) const { LocalFree(p); }
};

// Lo escrito se guarda hasta cada vaciado (std::endl, std::flush) y entonces va entero a la
// consola en UTF-16, o tal cual a un archivo o una tubería. Un carácter UTF-8 partido al
// final espera al vaciado siguiente.
class BufferConsola : public std::streambuf {
 public:
  explicit BufferConsola(DWORD cual) : salida_(GetStdHandle(cual)) {}
  // Sends whatever is still pending when the static buffer is destroyed at exit.
  ~BufferConsola() override { sync(); }

 protected:
  // No put area is ever set, so every character passes through here or through xsputn and only
  // accumulates until sync.
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pendiente_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pendiente_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  // An empty buffer or a missing handle drops the text and reports success. GetConsoleMode only
  // succeeds on a real console. There, only complete UTF-8 characters are converted to UTF-16, and
  // a split tail stays pending. Otherwise the bytes go out unchanged and the buffer is cleared.
  int sync() override {
    if (pendiente_.empty() || salida_ == nullptr || salida_ == INVALID_HANDLE_VALUE) {
      pendiente_.clear();
      return 0;
    }
    DWORD modo = 0;
    bool bien = true;
    if (GetConsoleMode(salida_, &modo)) {
      const std::size_t completo = hasta_caracter_completo();
      const int n = MultiByteToWideChar(CP_UTF8, 0, pendiente_.data(), static_cast<int>(completo), nullptr, 0);
      std::wstring ancho(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, pendiente_.data(), static_cast<int>(completo), ancho.data(), n);
      DWORD escritos = 0;
      bien = WriteConsoleW(salida_, ancho.data(), static_cast<DWORD>(ancho.size()), &escritos, nullptr) != 0;
      pendiente_.erase(0, completo);
    } else {
      DWORD escritos = 0;
      bien = WriteFile(salida_, pendiente_.data(), static_cast<DWORD>(pendiente_.size()), &escritos, nullptr) != 0;
      pendiente_.clear();
    }
    return bien ? 0 : -1;
  }

 private:
  // Lo pendiente sin el carácter UTF-8 que quede partido al final.
  std::size_t hasta_caracter_completo() const {
    // Counts up to three continuation bytes (10xxxxxx) at the end, then reads the lead byte before
    // them to get the character's length. If the text ends in 0xC3 (the lead of ñ), atras is 0 and
    // largo is 2, so it returns fin-1. If it ends in E2 82, atras is 1 and largo is 3, so the cut
    // falls before E2.
    std::size_t fin = pendiente_.size();
    std::size_t atras = 0;
    while (atras < 3 && fin > atras && (static_cast<unsigned char>(pendiente_[fin - 1 - atras]) & 0xC0) == 0x80)
      ++atras;
    if (fin > atras) {
      const auto inicio = static_cast<unsigned char>(pendiente_[fin - 1 - atras]);
      const std::size_t largo = inicio >= 0xF0 ? 4 : inicio >= 0xE0 ? 3 : inicio >= 0xC0 ? 2 : 1;
      if (largo > atras + 1) return fin - 1 - atras;
    }
    return fin;
  }

  HANDLE salida_;
  std::string pendiente_;
};

}  // namespace

// argv is used only when CommandLineToArgvW fails. In that case it is copied as given.
std::vector<std::string> argumentos_utf8(int argc, char** argv) {
  int n = 0;
  std::unique_ptr<LPWSTR, LiberaLocal> anchos(CommandLineToArgvW(GetCommandLineW(), &n));
  std::vector<std::string> r;
  if (!anchos) {
    for (int i = 0; i < argc; ++i) r.emplace_back(argv[i]);
    return r;
  }
  for (int i = 0; i < n; ++i) r.push_back(utf8_de(anchos.get()[i]));
  return r;
}

std::ostream& salida_estandar() {
  // Built on the first call. The stream is destroyed before its buffer, whose destructor then
  // flushes the rest.
  static BufferConsola buffer(STD_OUTPUT_HANDLE);
  static std::ostream flujo(&buffer);
  return flujo;
}

std::ostream& salida_errores() {
  static BufferConsola buffer(STD_ERROR_HANDLE);
  static std::ostream flujo(&buffer);
  return flujo;
}

#else

std::vector<std::string> argumentos_utf8(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::ostream& salida_estandar() { return std::cout; }
std::ostream& salida_errores() { return std::cerr; }

#endif

}  // namespace tts
