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
// Each class lists its own members only: a subclass keeps its bases' run-time state and
// adds what it lists.
// MOTOR_ABOVE_ZERO names the fields that only a value above 0 makes sense for (a mass,
// a collider's size, a wheel's radius): a scene that gives 0 or less fails the load
// with a message that names the field. A list of numbers ([x, y, z]) is above 0 when
// each of them is.
#include <tuple>
#include <type_traits>

#include <boost/describe.hpp>
#include <boost/preprocessor/seq/enum.hpp>
#include <boost/preprocessor/seq/transform.hpp>
#include <boost/preprocessor/variadic/to_seq.hpp>

#define MOTOR_DETAIL_MEMBER_POINTER(s, C, member) &C::member

/// Marks described fields of class C as run-time state. A hidden friend, so it may stand
/// in any access section; it answers for C alone (the catalog walks the bases).
#define MOTOR_RUN_TIME_STATE(C, ...)                                                        \
  friend constexpr auto motor_run_time_state(std::type_identity<C>) {                       \
    return std::make_tuple(BOOST_PP_SEQ_ENUM(                                               \
        BOOST_PP_SEQ_TRANSFORM(MOTOR_DETAIL_MEMBER_POINTER, C, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__)))); \
  }

/// Marks described fields of class C that must be above 0. Like MOTOR_RUN_TIME_STATE it
/// answers for C alone, and a subclass keeps what its bases list.
#define MOTOR_ABOVE_ZERO(C, ...)                                                            \
  friend constexpr auto motor_above_zero(std::type_identity<C>) {                           \
    return std::make_tuple(BOOST_PP_SEQ_ENUM(                                               \
        BOOST_PP_SEQ_TRANSFORM(MOTOR_DETAIL_MEMBER_POINTER, C, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__)))); \
  }
