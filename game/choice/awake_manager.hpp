#pragma once
// A marker component with no fields and no behaviour; scenes carry it where the
// start-up objects are kept together.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class AwakeManager : public motor::Component {
 public:
  BOOST_DESCRIBE_CLASS(AwakeManager, (), (), (), ())
};

}  // namespace busao
