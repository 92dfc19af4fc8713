#include "engine/render/material.hpp"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

std::shared_ptr<Material> Material::load_file(const std::filesystem::path& file, AssetStore& assets) {
  std::ifstream in(file);
  nlohmann::json j;
  try {
    in >> j;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("material \"" + file.string() + "\" is not valid JSON: " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error("material \"" + file.string() + "\" must be an object");
  auto m = std::make_shared<Material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const auto& v = it.value();
    const auto bad = [&](const char* what) {
      throw std::runtime_error("material \"" + file.string() + "\": \"" + key + "\" must be " + what);
    };
    if (key == "shader") {
      if (!v.is_string()) bad("a path");
      m->shader = assets.load<Shader>(v.get<std::string>());
    } else if (key == "texture") {
      if (!v.is_string()) bad("a path");
      m->main_texture = assets.load<Texture>(v.get<std::string>());
    } else if (key == "color") {
      if (!v.is_array() || v.size() < 3 || v.size() > 4) bad("[r, g, b] or [r, g, b, a]");
      m->color = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    } else if (key == "smoothness") {
      if (!v.is_number()) bad("a number");
      m->smoothness = v.get<float>();
    } else if (key == "specular" || key == "specular_power") {
      if (!v.is_number()) bad("a number");
      const float x = v.get<float>();
      if (key == "specular") {
        if (x < 0) bad("0 or more");
        m->specular = x;
      } else {
        if (x < 1 || x > 2048) bad("from 1 to 2048");
        m->specular_power = x;
      }
    } else if (key == "emission") {
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) bad("[r, g, b]");
      m->emission = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1};
      if (m->emission.r < 0 || m->emission.g < 0 || m->emission.b < 0) bad("[r, g, b] of 0 or more");
    } else if (key == "transparent" || key == "double_sided") {
      if (!v.is_boolean()) bad("true or false");
      (key == "transparent" ? m->transparent : m->double_sided) = v.get<bool>();
    } else if (key == "values") {
      if (!v.is_object()) bad("an object of uniform values");
      for (auto u = v.begin(); u != v.end(); ++u) {
        Vec4 value{0};
        if (u.value().is_number())
          value.x = u.value().get<float>();
        else if (u.value().is_array() && u.value().size() <= 4)
          for (std::size_t i = 0; i < u.value().size(); ++i) value[static_cast<int>(i)] = u.value()[i].get<float>();
        else
          bad("an object of numbers or lists of up to 4 numbers");
        m->values[u.key()] = value;
      }
    } else {
      throw std::runtime_error("material \"" + file.string() + "\": unknown key \"" + key + "\"");
    }
  }
  return m;
}

}  // namespace motor
