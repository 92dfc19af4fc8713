#pragma once
// The buses of the start menu's carousel, in its order, as figures: size, masses,
// axles, tyres, suspension, the whole driveline and the body's details. This table is
// the fleet: the generator (tools/buses/) writes one template per entry, and the
// tests and benchmarks walk it, so a bus added here is a bus everywhere. The vehicle
// templates take their size, mass, wheel positions, BusDrive and Wheel fields from
// here (set_wheel and set_drive fill a wheel and a drive), and the driving benchmark drives those templates,
// so what is measured is what is played.
//
// Axle positions are from the centre of mass (+z forward), which sits at the body
// object's origin; heights are from the ground with the bus standing at gross weight.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/driving/bus_drive.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/wheel.hpp"

namespace busao::fleet {

struct Axle {
  float z = 0;               // m from the centre of mass, + forward
  float track = 2.05f;       // m between the wheels' centres
  float load_share = 0.5f;   // share of the gross weight on this axle standing
  bool steered = false;
  bool driven = false;
};

/// What only shapes the body: doors, compartments, decks and paint. The generator
/// refuses a body whose door or compartment would cut into a wheel.
struct Body {
  float floor = 0.95f;             // m, ground to the passenger floor
  float front_door_width = 1.10f;  // m
  float middle_door_width = 1.20f; // m
  float middle_door_z = 5.4f;      // m from the front bumper to the middle door's centre
  float baga1_z = 6.9f, baga2_z = 10.9f;  // m from the front bumper to the luggage compartments' centres
  float baga_width = 1.3f, baga_height = 0.55f;  // m
  bool double_deck = false;
  motor::Color paint{0.86f, 0.88f, 0.90f};
  motor::Color stripe{0.05f, 0.35f, 0.75f};
};

struct Bus {
  std::string name;          // the template object's name
  std::string label;         // what the carousel shows
  float length = 12.2f;      // m, bumper to bumper
  float width = 2.5f;        // m
  float height = 3.2f;       // m
  float front_overhang = 2.4f;  // m ahead of the front axle
  float empty_mass_kg = 11000;
  float gross_mass_kg = 16500;
  float cg_height = 1.2f;    // m above the ground at gross weight
  float floor_height = 0.4f; // m, underside of the body above the ground
  float wheel_radius = 0.527f;  // m (11 R22.5)
  float tyre_friction = 1.0f;   // grip: ground force / load
  float static_sag = 0.15f;     // m the springs are squeezed at gross weight
  float damping_ratio = 0.35f;  // of critical, per wheel
  float rest_length = 0.35f;    // m
  float travel = 0.25f;         // m either way
  std::array<Axle, 3> axles{};
  int axle_count = 2;
  motor::DieselEngineSettings engine;
  motor::GearboxSettings gearbox;
  motor::BrakeSettings brakes;
  motor::SteeringSettings steering;
  motor::ResistanceSettings resistance;
  motor::LimiterSettings limiter;
  Body body;

  float wheelbase() const { return axles[0].z - axles[1].z; }
  /// Static load of one wheel of `axle` at gross weight (N).
  float wheel_load(int axle) const { return axles[axle].load_share * gross_mass_kg * 9.81f / 2.0f; }
  /// Spring rate giving `static_sag` at gross weight (N/m).
  float stiffness(int axle) const { return wheel_load(axle) / static_sag; }
  float damping(int axle) const {
    return 2.0f * damping_ratio * std::sqrt(stiffness(axle) * wheel_load(axle) / 9.81f);
  }
  /// The suspension's force cap: three times the static wheel load (N).
  float max_suspension_force(int axle) const { return 3.0f * wheel_load(axle); }
  /// Height of the wheels' connection points above the centre of mass (m, negative below).
  float mount_y() const { return wheel_radius + rest_length - static_sag - cg_height; }
  /// Static stability factor (g): the narrowest track over twice the centre of mass's
  /// height. A rigid bus on a flat road tips when it is pushed sideways this hard.
  float stability_g() const {
    float track = axles[0].track;
    for (int a = 1; a < axle_count; ++a) track = std::min(track, axles[a].track);
    return track / (2.0f * cg_height);
  }
  /// Sideways acceleration full lock may ask at speed (g). A bus on springs leans out
  /// of the turn, which moves its weight outward, and a quick swing of the wheel
  /// overshoots the steady lean: so only this share of the stability factor.
  static constexpr float kStabilityMargin = 0.5f;
  float lateral_limit_g() const { return kStabilityMargin * stability_g(); }
  /// Each axle's anti-roll bar, as stiff as one of its springs: with it the axle holds
  /// the body against leaning three times as hard as its springs alone (N/m).
  float anti_roll(int axle) const { return stiffness(axle); }
};

/// The template file of the bus at carousel `index`: templates/bus_N.json, models/bus_N/.
inline std::string file_name(std::size_t index) { return "bus_" + std::to_string(index); }

/// Sets the wheel of `axle` to the bus's tyre and suspension.
inline void set_wheel(motor::Wheel& w, const Bus& s, int axle) {
  w.radius = s.wheel_radius;
  w.suspension_rest_length = s.rest_length;
  w.max_suspension_travel = s.travel;
  w.suspension_stiffness = s.stiffness(axle);
  w.suspension_damping = s.damping(axle);
  w.max_suspension_force = s.max_suspension_force(axle);
  w.friction = s.tyre_friction;
  w.roll_influence = 0.6f;
}

/// Sets the drive's engine, gearbox, brakes, steering, resistance and limiter to the bus's.
inline void set_drive(motor::BusDrive& d, const Bus& s) {
  d.engine = s.engine;
  d.gearbox = s.gearbox;
  d.brakes = s.brakes;
  d.steering = s.steering;
  d.steering.max_lateral_g = s.lateral_limit_g();
  d.anti_roll = {};
  for (int a = 0; a < s.axle_count; ++a) {
    const Axle& axle = s.axles[std::size_t(a)];
    (axle.steered ? d.anti_roll.steered_n_per_m : axle.driven ? d.anti_roll.driven_n_per_m : d.anti_roll.other_n_per_m) =
        s.anti_roll(a);
  }
  d.resistance = s.resistance;
  d.limiter = s.limiter;
}

namespace detail {

inline motor::DieselEngineSettings engine(float idle_torque, float peak, float from, float to, float rated_rpm,
                                          float rated_kw, float governed, float friction) {
  motor::DieselEngineSettings e;
  e.idle_torque_nm = idle_torque;
  e.peak_torque_nm = peak;
  e.peak_from_rpm = from;
  e.peak_to_rpm = to;
  e.rated_rpm = rated_rpm;
  e.rated_torque_nm = rated_kw * 1000.0f / (rated_rpm * 2.0f * 3.14159265f / 60.0f);
  e.governed_rpm = governed;
  e.friction_torque_nm = friction;
  return e;
}

/// Shift points for an engine rated at `rated_rpm`, from those of a 2,200 rpm one.
inline motor::GearboxSettings gearbox(float final_drive, float rated_rpm) {
  motor::GearboxSettings g;
  const float k = rated_rpm / 2200.0f;
  g.final_drive = final_drive;
  g.upshift_rpm_light *= k;
  g.upshift_rpm_full *= k;
  g.downshift_rpm_light *= k;
  g.downshift_rpm_full *= k;
  g.kickdown_rpm *= k;
  g.stall_rpm *= std::sqrt(k);
  return g;
}

inline motor::BrakeSettings brakes(float steered, float driven, float other) {
  motor::BrakeSettings b;
  b.steered_torque_nm = steered;
  b.driven_torque_nm = driven;
  b.other_torque_nm = other;
  b.parking_torque_nm = driven * 1.4f;
  return b;
}

inline motor::SteeringSettings steering(float full_lock) {
  motor::SteeringSettings s;
  s.full_lock_degrees = full_lock;
  return s;
}

inline motor::ResistanceSettings air(float cd, float area) {
  motor::ResistanceSettings r;
  r.drag_coefficient = cd;
  r.frontal_area_m2 = area;
  return r;
}

/// Axles from the wheelbase and the front axle's share of the weight, so that the
/// centre of mass lies between them where the shares put it.
inline std::array<Axle, 3> two_axles(float wheelbase, float front_share, float track_front, float track_rear) {
  const float front_z = wheelbase * (1.0f - front_share);
  return {Axle{front_z, track_front, front_share, true, false},
          Axle{front_z - wheelbase, track_rear, 1.0f - front_share, false, true}, Axle{}};
}

}  // namespace detail

/// The fleet, in carousel order (entry 0 first).
inline const std::vector<Bus>& buses() {
  static const std::vector<Bus> all = [] {
    using namespace detail;
    std::vector<Bus> b;

    // 0: a 12 m city bus on a front-engined chassis, 4-cylinder 153 kW, 780 N·m.
    Bus city;
    city.name = "onibus_urbano";
    city.label = "Urbano";
    city.axles = two_axles(5.95f, 0.36f, 2.05f, 1.85f);
    city.engine = engine(430, 780, 1200, 1600, 2200, 153, 2500, 90);
    city.gearbox = gearbox(5.63f, 2200);
    city.brakes = brakes(11000, 15000, 0);
    city.steering = steering(40);
    city.resistance = air(0.65f, 7.5f);
    city.body = Body{0.95f, 1.10f, 1.20f, 5.4f, 6.9f, 10.9f, 1.3f, 0.55f, false, {0.86f, 0.88f, 0.90f}, {0.05f, 0.35f, 0.75f}};
    b.push_back(city);

    // 1: a 13.2 m low-floor city bus, rear-engined, 6-cylinder 206 kW, 1,100 N·m.
    Bus low = city;
    low.name = "onibus_piso_baixo";
    low.label = "Piso Baixo";
    low.length = 13.2f;
    low.height = 3.1f;
    low.front_overhang = 2.7f;
    low.empty_mass_kg = 12500;
    low.gross_mass_kg = 18000;
    low.cg_height = 1.1f;
    low.floor_height = 0.3f;
    low.wheel_radius = 0.478f;  // 275/70 R22.5
    low.axles = two_axles(6.35f, 0.33f, 2.05f, 1.85f);
    low.engine = engine(600, 1100, 1200, 1600, 2200, 206, 2500, 120);
    low.gearbox = gearbox(5.1f, 2200);
    low.brakes = brakes(11000, 15000, 0);
    low.steering = steering(44);
    low.body = Body{0.36f, 1.20f, 1.20f, 6.1f, 7.6f, 12.0f, 1.2f, 0.45f, false, {0.92f, 0.75f, 0.10f}, {0.15f, 0.15f, 0.18f}};
    b.push_back(low);

    // 2: a 13.2 m intercity coach, 6-cylinder 265 kW, 1,500 N·m.
    Bus coach = city;
    coach.name = "onibus_rodoviario";
    coach.label = "Rodoviário";
    coach.length = 13.2f;
    coach.height = 3.7f;
    coach.front_overhang = 2.7f;
    coach.empty_mass_kg = 13500;
    coach.gross_mass_kg = 18500;
    coach.cg_height = 1.4f;
    coach.floor_height = 0.45f;
    coach.axles = two_axles(6.6f, 0.35f, 2.05f, 1.85f);
    coach.engine = engine(800, 1500, 1100, 1500, 2000, 265, 2300, 150);
    coach.gearbox = gearbox(4.1f, 2000);
    coach.brakes = brakes(12000, 16000, 0);
    coach.steering = steering(49);
    coach.resistance = air(0.5f, 9.0f);
    coach.body = Body{1.40f, 0.95f, 0.90f, 11.3f, 5.2f, 7.6f, 2.0f, 0.95f, false, {0.94f, 0.94f, 0.96f}, {0.75f, 0.08f, 0.10f}};
    b.push_back(coach);

    // 3: a 14 m double-decker coach on three axles (a tag axle behind the driven one), 330 kW, 2,100 N·m.
    Bus dd = coach;
    dd.name = "onibus_double_decker";
    dd.label = "Double Decker";
    dd.length = 14.0f;
    dd.height = 4.1f;
    dd.front_overhang = 2.6f;
    dd.empty_mass_kg = 17000;
    dd.gross_mass_kg = 24000;
    dd.cg_height = 1.6f;
    {
      const float wheelbase = 6.4f, tag_gap = 1.35f;
      // Shares 0.30 / 0.45 / 0.25; the centre of mass where they balance.
      const float front_z = 0.45f * wheelbase + 0.25f * (wheelbase + tag_gap);
      dd.axles = {Axle{front_z, 2.05f, 0.30f, true, false},
                  Axle{front_z - wheelbase, 1.85f, 0.45f, false, true},
                  Axle{front_z - wheelbase - tag_gap, 2.05f, 0.25f, false, false}};
      dd.axle_count = 3;
    }
    dd.engine = engine(1000, 2100, 1100, 1400, 1900, 330, 2200, 190);
    dd.gearbox = gearbox(4.3f, 1900);
    dd.brakes = brakes(13000, 18000, 12000);
    dd.steering = steering(54);
    dd.resistance = air(0.55f, 10.2f);
    dd.body = Body{0.95f, 0.95f, 0.95f, 11.7f, 5.0f, 7.4f, 1.9f, 0.55f, true, {0.12f, 0.22f, 0.45f}, {0.95f, 0.75f, 0.10f}};
    b.push_back(dd);

    // 4: an 8.6 m micro-ônibus, 4-cylinder 125 kW, 600 N·m, 17.5-inch wheels.
    Bus micro = city;
    micro.name = "micro_onibus";
    micro.label = "Micro-ônibus";
    micro.length = 8.6f;
    micro.width = 2.3f;
    micro.height = 2.95f;
    micro.front_overhang = 1.9f;
    micro.empty_mass_kg = 6400;
    micro.gross_mass_kg = 9600;
    micro.cg_height = 1.0f;
    micro.floor_height = 0.35f;
    micro.wheel_radius = 0.383f;  // 215/75 R17.5
    micro.axles = two_axles(4.3f, 0.40f, 1.95f, 1.75f);
    micro.engine = engine(330, 600, 1200, 1800, 2600, 125, 2900, 60);
    micro.gearbox = gearbox(5.7f, 2600);
    micro.brakes = brakes(4600, 6300, 0);
    micro.steering = steering(40);
    micro.resistance = air(0.6f, 6.2f);
    micro.body = Body{0.80f, 0.85f, 0.95f, 4.6f, 3.2f, 7.6f, 0.9f, 0.45f, false, {0.90f, 0.90f, 0.88f}, {0.10f, 0.55f, 0.25f}};
    b.push_back(micro);

    // 5: a 10 m school bus on a light-truck chassis, 4-cylinder 132 kW, 650 N·m.
    Bus school = city;
    school.name = "onibus_escolar";
    school.label = "Escolar";
    school.length = 10.0f;
    school.height = 3.1f;
    school.front_overhang = 2.1f;
    school.empty_mass_kg = 8500;
    school.gross_mass_kg = 13000;
    school.cg_height = 1.2f;
    school.floor_height = 0.5f;
    school.wheel_radius = 0.506f;  // 275/80 R22.5
    school.axles = two_axles(5.2f, 0.36f, 2.0f, 1.8f);
    school.engine = engine(380, 650, 1200, 1700, 2300, 132, 2600, 75);
    school.gearbox = gearbox(5.4f, 2300);
    school.brakes = brakes(8300, 11300, 0);
    school.steering = steering(40);
    school.resistance = air(0.65f, 7.2f);
    school.body = Body{0.95f, 0.95f, 1.00f, 5.3f, 3.7f, 9.1f, 1.1f, 0.45f, false, {0.98f, 0.78f, 0.05f}, {0.08f, 0.08f, 0.08f}};
    b.push_back(school);
    return b;
  }();
  return all;
}

}  // namespace busao::fleet
