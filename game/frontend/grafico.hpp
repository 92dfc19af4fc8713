#pragma once
// Buttons of the configuration panel for the window size (five, smallest first) and
// the graphics quality level (Baixo, Médio, Alto). Each makes one request to the
// engine; the engine keeps the last choice between runs.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class grafico : public motor::Component {
 public:
  /// The full-screen flag of every resolution request; nothing sets it, so windowed.
  bool True() const { return True_; }

  void Resolution0();   ///< 640 x 480
  void Resolution01();  ///< 800 x 600
  void Resolution02();  ///< 1280 x 720
  void Resolution03();  ///< 1366 x 766
  void Resolution04();  ///< 1920 x 1080
  void Graficos01();    ///< quality level 0, expensive changes at once
  void Graficos02();    ///< quality level 1
  void Graficos03();    ///< quality level 2

  BOOST_DESCRIBE_CLASS(grafico, (),
                       (Resolution0, Resolution01, Resolution02, Resolution03, Resolution04, Graficos01, Graficos02,
                        Graficos03),
                       (), ())

 private:
  void resolution(int width, int height);
  void quality(int level);
  bool True_ = false;
};

}  // namespace busao
