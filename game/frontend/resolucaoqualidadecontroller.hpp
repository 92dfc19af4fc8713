#pragma once
// Four full-screen resolution buttons, largest first.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class resolucaoqualidadecontroller : public motor::Component {
 public:
  void Resolution01();  ///< 1920 x 1080, full screen
  void Resolution02();  ///< 1280 x 720, full screen
  void Resolution03();  ///< 1024 x 768, full screen
  void Resolution04();  ///< 720 x 480, full screen

  BOOST_DESCRIBE_CLASS(resolucaoqualidadecontroller, (), (Resolution01, Resolution02, Resolution03, Resolution04), (),
                       ())

 private:
  void resolution(int width, int height);
};

}  // namespace busao
