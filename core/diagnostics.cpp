#include "core/diagnostics.h"

#include <streambuf>

namespace kestra {

namespace {

class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

std::ostream& discard_stream() {
  thread_local DiscardBuffer buffer;
  thread_local std::ostream stream(&buffer);
  return stream;
}

}  // namespace kestra
