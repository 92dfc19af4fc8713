#pragma once
// A scene file read by the quick reader, put back as the document the JSON reader makes
// of the same text, so that the two can be compared whole.
#include <string>
#include <vector>

#include "engine/scene/scene_reader.hpp"

namespace busao::testing {

inline motor::Json draft_as_document(const motor::SceneDraft& draft) {
  using motor::Json;
  std::vector<Json> objects(draft.objects.size());
  for (std::size_t k = 0; k < draft.objects.size(); ++k) {
    const motor::DraftObject& o = draft.objects[k];
    if (o.document >= 0) {
      objects[k] = draft.documents[static_cast<std::size_t>(o.document)];
      continue;
    }
    const motor::PlainObject& p = o.plain;
    Json j = Json::object();
    if (p.has_id) j["id"] = std::string(p.id);
    if (p.has_name) j["name"] = std::string(p.name);
    if (p.has_tag) j["tag"] = std::string(p.tag);
    if (p.has_layer) j["layer"] = p.layer.as_json();
    if (p.has_active) j["active"] = p.active;
    auto three = [](const std::array<motor::PlainNumber, 3>& v) {
      return Json::array({v[0].as_json(), v[1].as_json(), v[2].as_json()});
    };
    if (p.has_position) j["position"] = three(p.position);
    if (p.has_rotation) j["rotation"] = three(p.rotation);
    if (p.has_scale) j["scale"] = three(p.scale);
    if (p.has_components) j["components"] = p.components;
    if (p.children_given) j["children"] = Json::array();
    objects[k] = std::move(j);
  }
  // Children join their parents last to first, so that each is whole when it joins.
  Json roots = Json::array();
  std::vector<std::vector<std::size_t>> children(draft.objects.size());
  for (std::size_t k = 0; k < draft.objects.size(); ++k)
    if (draft.objects[k].parent >= 0) children[static_cast<std::size_t>(draft.objects[k].parent)].push_back(k);
  for (std::size_t k = draft.objects.size(); k-- > 0;)
    for (std::size_t c : children[k]) objects[k]["children"].push_back(std::move(objects[c]));
  for (std::size_t k = 0; k < draft.objects.size(); ++k)
    if (draft.objects[k].parent < 0) roots.push_back(std::move(objects[k]));
  Json out = draft.members;
  out["objects"] = std::move(roots);
  return out;
}

}  // namespace busao::testing
