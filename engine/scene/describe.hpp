#pragma once
// The one declaration of a component: Boost.Describe lists its fields and public
// operations, and MOTOR_RUN_TIME_STATE says which of those fields are the component's
// own run-time state rather than scene data.
//
//   class GameController : public motor::Component {
//     ...
//     BOOST_DESCRIBE_CLASS(GameController, (), (ManageBusStop, ...), (),
//                          (uiController, arrayGo_busStops, i_passengersOnBoard, ...))
//     MOTOR_RUN_TIME_STATE(GameController, i_passengersOnBoard, i_currentBusStopIndex)
//   };
//
// A scene file may set every described field except run-time state; giving a run-time
// field fails the load with a message that names it as such. Samples and the trace read
// both. Every name listed must also be described (checked when the class is registered).
#include <tuple>

#include <boost/describe.hpp>
#include <boost/preprocessor/seq/enum.hpp>
#include <boost/preprocessor/seq/transform.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#define MOTOR_DETAIL_MEMBER_POINTER(s, C, member) &C::member

/// Marks described fields of class C as run-time state. A hidden friend, so it may stand
/// in any access section and is found for the class and its subclasses.
#define MOTOR_RUN_TIME_STATE(C, ...)                                                        \
  friend constexpr auto motor_run_time_state(const C*) {                                    \
    return std::make_tuple(BOOST_PP_SEQ_ENUM(                                               \
        BOOST_PP_SEQ_TRANSFORM(MOTOR_DETAIL_MEMBER_POINTER, C, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__)))); \
  }
