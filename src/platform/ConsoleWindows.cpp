#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Console.h"
#include "platform/ConsoleText.h"
#include "unicode/Utf16.h"

namespace platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the console's UTF-16 is wchar_t here");

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// Writes the UTF-8 put into it to a console as UTF-16. Holds bytes until a flush, and the start
// of a character whose last bytes have not been put yet until they come.
class ConsoleOutputBuffer : public std::streambuf {
 public:
  explicit ConsoleOutputBuffer(HANDLE console) : console(console) { resetPut(); }
  ~ConsoleOutputBuffer() override {
    writeHeld();
    std::u16string rest;
    converter.finish(rest);
    write(rest);
  }

  ConsoleOutputBuffer(const ConsoleOutputBuffer&) = delete;
  ConsoleOutputBuffer& operator=(const ConsoleOutputBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!writeHeld()) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return writeHeld() ? 0 : -1; }

 private:
  static constexpr std::size_t kMostUnits = 4096;  // per WriteConsoleW

  // Writes the bytes put so far, less an unfinished last character. False on a write error.
  bool writeHeld() {
    std::u16string units;
    converter.convert(std::string_view(pbase(), pptr() - pbase()), units);
    resetPut();
    return write(units);
  }

  void resetPut() { setp(bytes.data(), bytes.data() + bytes.size()); }

  bool write(const std::u16string& units) {
    const auto* next = reinterpret_cast<const wchar_t*>(units.data());
    std::size_t left = units.size();
    while (left > 0) {
      DWORD written = 0;
      std::size_t chunk = left;
      if (chunk > kMostUnits) {
        chunk = kMostUnits;
        // A surrogate pair goes to the console in one piece.
        if (next[chunk - 1] >= 0xD800 && next[chunk - 1] <= 0xDBFF) {
          --chunk;
        }
      }
      if (WriteConsoleW(console, next, static_cast<DWORD>(chunk), &written, nullptr) == 0 ||
          written == 0) {
        return false;
      }
      next += written;
      left -= written;
    }
    return true;
  }

  HANDLE console;
  std::array<char, 1024> bytes{};
  unicode::Utf8ToUtf16 converter;
};

// Reads a console as UTF-16, one typed line per read in the console's usual line editing, and
// gives the program its UTF-8 with "\n" line ends, ending at a line that starts with Ctrl+Z.
class ConsoleInputBuffer : public std::streambuf {
 public:
  explicit ConsoleInputBuffer(HANDLE console) : console(console) {}

 protected:
  int_type underflow() override {
    while (gptr() == egptr()) {
      if (ended) {
        return traits_type::eof();
      }
      std::array<wchar_t, 1024> units{};
      DWORD read = 0;
      bytes.clear();
      // Nothing read without an error is a cancelled read (Ctrl+C): there is no more input.
      if (ReadConsoleW(console, units.data(), static_cast<DWORD>(units.size()), &read, nullptr) ==
              0 ||
          read == 0) {
        ended = true;
      } else {
        const std::u16string_view typed(reinterpret_cast<const char16_t*>(units.data()), read);
        ended = !decoder.decode(typed, bytes);
      }
      setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE console;
  std::string bytes;
  ConsoleInputDecoder decoder;
  bool ended = false;
};

}  // namespace

// Each standard stream is the C++ runtime's own on a pipe or file, put in binary mode, or a
// stream over the console buffer when it is a console.
class Console::Streams {
 public:
  Streams()
      : in(inputBuffer(STD_INPUT_HANDLE, stdin, std::cin)),
        out(outputBuffer(STD_OUTPUT_HANDLE, stdout, std::cout)),
        err(outputBuffer(STD_ERROR_HANDLE, stderr, std::cerr)) {
    in.tie(&out);
    err.tie(&out);
    err.setf(std::ios::unitbuf);
  }

  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;

  ~Streams() {
    out.flush();
    err.flush();
  }

  std::istream& input() { return in; }
  std::ostream& output() { return out; }
  std::ostream& error() { return err; }

 private:
  std::streambuf* inputBuffer(DWORD id, std::FILE* file, std::istream& standard) {
    HANDLE handle = GetStdHandle(id);
    if (!isConsole(handle)) {
      _setmode(_fileno(file), _O_BINARY);
      return standard.rdbuf();
    }
    ownInput = std::make_unique<ConsoleInputBuffer>(handle);
    return ownInput.get();
  }

  std::streambuf* outputBuffer(DWORD id, std::FILE* file, std::ostream& standard) {
    HANDLE handle = GetStdHandle(id);
    if (!isConsole(handle)) {
      _setmode(_fileno(file), _O_BINARY);
      return standard.rdbuf();
    }
    auto& own = id == STD_OUTPUT_HANDLE ? ownOutput : ownError;
    own = std::make_unique<ConsoleOutputBuffer>(handle);
    return own.get();
  }

  // The buffers come first: the streams are made over them.
  std::unique_ptr<std::streambuf> ownInput;
  std::unique_ptr<std::streambuf> ownOutput;
  std::unique_ptr<std::streambuf> ownError;
  std::istream in;
  std::ostream out;
  std::ostream err;
};

Console::Console() : streams(std::make_unique<Streams>()) {}
Console::~Console() = default;

std::istream& Console::in() {
  return streams->input();
}

std::ostream& Console::out() {
  return streams->output();
}

std::ostream& Console::err() {
  return streams->error();
}

bool Console::hideTyping(bool hidden) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!isConsole(input) || GetConsoleMode(input, &mode) == 0) {
    return false;
  }
  // Line input stays on: the line is still edited and read whole, only not shown.
  mode = hidden ? (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) : (mode | ENABLE_ECHO_INPUT);
  return SetConsoleMode(input, mode) != 0;
}

}  // namespace platform
