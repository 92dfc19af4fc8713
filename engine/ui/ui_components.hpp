#pragma once
// Registers the UI components with a catalog (Canvas, UiRect, Panel, Label, Image,
// Button) and the TextAlign enum's reader.
namespace motor {

class Catalog;

void register_ui_components(Catalog& catalog);

}  // namespace motor
