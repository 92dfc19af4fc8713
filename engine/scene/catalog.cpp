#include "engine/scene/catalog.hpp"

#include <cstdio>
#include <cstdlib>

namespace motor {

void detail::declaration_error(const std::string& message) {
  std::fprintf(stderr, "busao: %s\n", message.c_str());
  std::abort();
}

const FieldInfo* CatalogEntry::field(std::string_view key) const {
  for (const auto& f : fields)
    if (f.name == key) return &f;
  for (const auto& f : fields)
    if (field_name_matches(f.name, key)) return &f;
  return nullptr;
}

const OperationInfo* CatalogEntry::operation(std::string_view op_name) const {
  for (const auto& op : operations)
    if (op.name == op_name) return &op;
  return nullptr;
}

const CatalogEntry* Catalog::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const CatalogEntry* Catalog::find(const ComponentType& type) const {
  auto it = by_type_.find(type.type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> Catalog::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : by_name_) out.push_back(name);
  return out;
}

}  // namespace motor
