#include "engine/render/gl/imgui_gui.hpp"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <new>

#include "engine/render/font.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"

namespace motor::gl {

namespace {
constexpr float kFontPixels = 20;

// The GUI library's memory comes from the program's operator new like the rest of
// the program's, so whatever watches that (the allocation counter of the tests) sees it.
void* gui_allocate(std::size_t size, void*) { return ::operator new(size); }
void gui_free(void* p, void*) { ::operator delete(p); }
}  // namespace

ImGuiGui::ImGuiGui(SDL_Window* window, void* gl_context, GlBackend& backend) : backend_(backend) {
  IMGUI_CHECKVERSION();
  ImGui::SetAllocatorFunctions(gui_allocate, gui_free, nullptr);
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the GUI is saved between runs
  io.LogFilename = nullptr;
  if (const auto font = Font::find_system_font(); !font.empty())
    io.Fonts->AddFontFromFileTTF(font.c_str(), kFontPixels, nullptr, io.Fonts->GetGlyphRangesDefault());
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, gl_context);
  ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es");
}

ImGuiGui::~ImGuiGui() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiGui::process_event(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiGui::set_density(float density) {
  ImGui::GetIO().FontGlobalScale = density;
  ImGui::GetStyle() = ImGuiStyle();
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ScaleAllSizes(density);
}

void ImGuiGui::begin_pass(World&) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The font picture is on the device after the first frame: its CPU copy can go, and
  // so can the font file it was made from (the picture is never made again).
  if (io.Fonts->TexPixelsRGBA32 || io.Fonts->TexPixelsAlpha8) {
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
  }
  // Our screen is the drawable's pixels; item rectangles are given in them.
  const Vec2 screen = backend_.screen_size();
  io.DisplayFramebufferScale = {1, 1};
  io.DisplaySize = {screen.x, screen.y};
  ImGui::NewFrame();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({screen.x, screen.y});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##gui_pass", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse);
  next_id_ = 0;
  in_pass_ = true;
}

bool ImGuiGui::button(ScreenRect rect, const std::string& text) {
  if (!in_pass_) return false;
  ImGui::SetCursorScreenPos({rect.x, rect.y});
  ImGui::PushID(next_id_++);
  const bool clicked = ImGui::Button(text.c_str(), {rect.width, rect.height});
  ImGui::PopID();
  return clicked;
}

void ImGuiGui::image(ScreenRect rect, const Texture& texture) {
  if (!in_pass_) return;
  ImGui::SetCursorScreenPos({rect.x, rect.y});
  const GLuint name = backend_.texture_name(&texture);
  // Our textures keep their top row first, as the GUI's coordinates do.
  ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name)), {rect.width, rect.height}, {0, 0},
               {1, 1});
}

void ImGuiGui::label(ScreenRect rect, const std::string& text) {
  if (!in_pass_) return;
  ImGui::SetCursorScreenPos({rect.x, rect.y});
  ImGui::TextUnformatted(text.c_str());
}

void ImGuiGui::end_pass(World&) {
  if (!in_pass_) return;
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::Render();
  backend_.bind_screen();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  in_pass_ = false;
}

}  // namespace motor::gl
