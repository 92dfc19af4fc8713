// The save reader: the input is a "playerdata.dat" file's bytes, read by both copies of
// the save classes, and by the record reader alone. The reader returns a reason and
// never throws; whatever it accepts must come back the same when written again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <variant>

#include "engine/storage/nrbf.hpp"
#include "game/choice/player_data.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool same(const motor::nrbf::Message& a, const motor::nrbf::Message& b) {
  if (a.root_id != b.root_id || a.header_id != b.header_id || a.libraries.size() != b.libraries.size() ||
      a.objects.size() != b.objects.size())
    return false;
  for (std::size_t i = 0; i < a.libraries.size(); ++i)
    if (a.libraries[i].id != b.libraries[i].id || a.libraries[i].name != b.libraries[i].name) return false;
  for (std::size_t i = 0; i < a.objects.size(); ++i) {
    const auto &x = a.objects[i], &y = b.objects[i];
    if (x.object_id != y.object_id || x.name != y.name || x.library_id != y.library_id ||
        x.members.size() != y.members.size())
      return false;
    for (std::size_t m = 0; m < x.members.size(); ++m) {
      const auto &p = x.members[m], &q = y.members[m];
      // Compared as bytes, so that a NaN read back is the same NaN.
      const bool value_same = std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            const T* w = std::get_if<T>(&q.value);
            return w && std::memcmp(&v, w, sizeof v) == 0;
          },
          p.value);
      if (p.name != q.name || p.type != q.type || !value_same) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span bytes(data, size);
  for (const auto library : {busao::ScriptLibrary::AssemblyCSharp, busao::ScriptLibrary::AssemblyCSharpFirstpass}) {
    const auto read = busao::read_player_data(bytes, library);
    if (const auto* data_read = std::get_if<busao::PlayerData>(&read)) {
      const auto again = busao::read_player_data(busao::write_player_data(*data_read, library), library);
      const auto* data_again = std::get_if<busao::PlayerData>(&again);
      if (!data_again || data_again->x != data_read->x) finding("a save read back does not read the same once written");
    }
  }
  const auto message = motor::nrbf::read(bytes);
  if (const auto* m = std::get_if<motor::nrbf::Message>(&message)) {
    const auto again = motor::nrbf::read(motor::nrbf::write(*m));
    const auto* m_again = std::get_if<motor::nrbf::Message>(&again);
    if (!m_again) finding("a message read is refused once written again");
    if (!same(*m, *m_again)) finding("a message read does not read the same once written again");
  }
  return 0;
}
