#include "tool/timetable_command.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "compiler/compile.h"
#include "compiler/finding.h"
#include "route/railway_rules.h"
#include "run/exit_status.h"
#include "runtime/windows1252.h"
#include "tool/arguments.h"
#include "tool/author_documents.h"
#include "tool/json_writer.h"

namespace tool {

namespace {

// The profile's samples in the JSON, metres apart.
constexpr int32_t profile_spacing = 10;

constexpr const char* usage =
    "usage: scenario-tool timetable --line FILE --train FILE [--format text|json]\n"
    "                               [--engine-mass T] [--car-mass T] [--cars N]\n"
    "                               [--power KW] [--tractive-force KN] [--top-speed KMH]\n"
    "                               [--braked-mass PERCENT] [--board-category A|B|C]\n"
    "                               [--step M]\n"
    "\n"
    "Compiles a line description and a train document, writes nothing, and prints\n"
    "the timetable against the running time, a row for each stretch between two\n"
    "timed stations: its length, the scheduled running time (departure to arrival,\n"
    "the stop taken off), the fastest time the speed limits allow (as if the train\n"
    "changed speed at once), the fastest the modelled train runs (braking into each\n"
    "lower limit and each stop, accelerating out of them), the margin in seconds\n"
    "and in percent of the scheduled time, the top speed reached and the verdict:\n"
    "impossible (faster than the limits), tight (the train arrives late), loose\n"
    "(more than half the scheduled time to spare) or kept. --format json adds each\n"
    "stretch's limits, braking points and speed profile (a sample every 10 m).\n"
    "\n"
    "The train: the cars, braked mass and sand of the train document, and a typical\n"
    "electric locomotive and coaches for the rest; the options change them:\n"
    "  --engine-mass T         the engine's mass in tonnes (72)\n"
    "  --car-mass T            each car's mass in tonnes (40)\n"
    "  --cars N                the number of cars (the document's, else 4)\n"
    "  --power KW              the power at the rail in kilowatts (2000)\n"
    "  --tractive-force KN     the most tractive force in kilonewtons (200)\n"
    "  --top-speed KMH         the train's own top speed (160)\n"
    "  --braked-mass PERCENT   the braked-mass percentage (the document's, else 100)\n"
    "  --board-category A|B|C  the speed boards' category that governs the train\n"
    "                          (the highest of the three)\n"
    "  --step M                the integration step in metres (1)\n"
    "\n"
    "Exit status: 0 the timetable can be kept, 1 a stretch is impossible or the\n"
    "documents do not compile, 2 bad usage, 5 a file could not be read.\n";

std::string fixed(double v, int decimals = 1) {
  if (!std::isfinite(v)) return "-";
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string padded(std::string s, size_t width, bool right) {
  if (s.size() >= width) return s + " ";
  const std::string pad(width - s.size(), ' ');
  return (right ? pad + s : s + pad) + " ";
}

std::string name_of(const route::station& s) {
  return runtime::windows1252_to_utf8(s.name);
}

std::string category_name(route::board_category c) {
  switch (c) {
    case route::board_category::highest:
      return "highest";
    case route::board_category::a:
      return "A";
    case route::board_category::b:
      return "B";
    case route::board_category::c:
      return "C";
  }
  return "";
}

// A positive number option, or an error.
bool take_number(const arguments& args, const char* name, std::optional<double>* to,
                 std::string* error) {
  if (!args.options.count(name)) return true;
  const std::string text = args.option(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0) {
    *error = std::string(name) + " takes a positive number, not '" + text + "'";
    return false;
  }
  *to = v;
  return true;
}

bool take_running_options(const arguments& args, route::running_options* o, std::string* error) {
  std::optional<double> step;
  if (!take_number(args, "--engine-mass", &o->engine_tonnes, error) ||
      !take_number(args, "--car-mass", &o->car_tonnes, error) ||
      !take_number(args, "--power", &o->power_kw, error) ||
      !take_number(args, "--tractive-force", &o->tractive_force_kn, error) ||
      !take_number(args, "--top-speed", &o->top_speed_kmh, error) ||
      !take_number(args, "--braked-mass", &o->braked_mass_percent, error) ||
      !take_number(args, "--step", &step, error))
    return false;
  if (args.options.count("--cars")) {
    const std::string n = args.option("--cars");
    if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos) {
      *error = "--cars takes a whole number from 0 to 999, not '" + n + "'";
      return false;
    }
    o->cars = std::stoll(n);
  }
  if (step) o->step_metres = *step;
  if (args.options.count("--board-category")) {
    const std::string c = args.option("--board-category");
    if (c == "A" || c == "a")
      o->category = route::board_category::a;
    else if (c == "B" || c == "b")
      o->category = route::board_category::b;
    else if (c == "C" || c == "c")
      o->category = route::board_category::c;
    else {
      *error = "--board-category takes A, B or C, not '" + c + "'";
      return false;
    }
  }
  return true;
}

void write_json(std::ostream& out, const route::route_model& r, const route::train_model& t,
                const route::running_options& o,
                const std::vector<route::stretch_time>& stretches) {
  json_writer w;
  w.begin_object();
  w.key("train");
  w.begin_object();
  w.member("cars", t.cars);
  w.member("tonnes", t.tonnes());
  w.member("engine_tonnes", t.engine_tonnes);
  w.member("car_tonnes", t.car_tonnes);
  w.member("power_kw", t.power_kw);
  w.member("tractive_force_kn", t.tractive_force_kn);
  w.member("top_speed_kmh", t.top_speed_kmh);
  w.member("braked_mass_percent", t.braked_mass_percent);
  w.member("braking_deceleration", route::braking_deceleration(t.braked_mass_percent));
  w.member("sand", t.sand);
  w.member("board_category", category_name(o.category));
  w.end_object();
  w.key("stretches");
  w.begin_array();
  for (const route::stretch_time& s : stretches) {
    const route::station& a = r.stations[s.from_station];
    const route::station& b = r.stations[s.to_station];
    w.begin_object();
    w.member("from", name_of(a));
    w.member("to", name_of(b));
    w.member("from_metre", a.position);
    w.member("to_metre", b.position);
    w.member("to_line", b.place.line);
    w.member("scheduled_seconds", s.scheduled_seconds);
    w.member("limits_seconds", s.run.limits_seconds);
    w.key("fastest_seconds");
    if (s.run.stalls_at)
      w.null();
    else
      w.value(s.run.seconds);
    w.key("margin_seconds");
    if (s.run.stalls_at)
      w.null();
    else
      w.value(s.margin_seconds());
    w.key("margin_percent");
    if (s.run.stalls_at)
      w.null();
    else
      w.value(s.margin_percent());
    w.member("top_kmh", s.run.top_kmh);
    w.member("verdict", route::verdict_of(s));
    if (s.run.stalls_at) w.member("stalls_at", *s.run.stalls_at);
    w.key("limits");
    w.begin_array();
    for (const route::limit_stretch& l : s.run.limits) {
      w.begin_object(true);
      w.member("start", l.start);
      w.member("end", l.end);
      w.member("kmh", l.kmh);
      w.end_object();
    }
    w.end_array();
    w.key("braking_points");
    w.begin_array();
    for (const route::braking_point& p : s.run.braking) {
      w.begin_object(true);
      w.member("metre", p.metre);
      w.member("from_kmh", std::round(p.from_kmh * 10) / 10);
      w.member("to_kmh", std::round(p.to_kmh * 10) / 10);
      w.end_object();
    }
    w.end_array();
    // [metre, km/h] pairs every few metres, and the stop.
    w.key("profile");
    w.begin_array();
    const size_t every = std::max<size_t>(1, static_cast<size_t>(profile_spacing / s.run.step));
    for (size_t i = 0; i < s.run.kmh.size(); i += every) {
      w.begin_array(true);
      w.value(s.run.start + static_cast<int32_t>(std::lround(static_cast<double>(i) * s.run.step)));
      w.value(std::round(s.run.kmh[i] * 10.0) / 10);
      w.end_array();
    }
    if (!s.run.kmh.empty() && (s.run.kmh.size() - 1) % every != 0) {
      w.begin_array(true);
      w.value(s.run.end);
      w.value(std::round(s.run.kmh.back() * 10.0) / 10);
      w.end_array();
    }
    w.end_array();
    w.end_object();
  }
  w.end_array();
  w.end_object();
  out << w.out << "\n";
}

}  // namespace

void write_timetable_table(std::ostream& out, const route::route_model& r,
                           const route::train_model& t,
                           const std::vector<route::stretch_time>& stretches) {
  out << "train: " << t.cars << " cars, " << fixed(t.tonnes(), 0) << " t, " << fixed(t.power_kw, 0)
      << " kW, " << fixed(t.tractive_force_kn, 0) << " kN, top " << fixed(t.top_speed_kmh, 0)
      << " km/h, braked mass " << fixed(t.braked_mass_percent, 0) << " % ("
      << fixed(route::braking_deceleration(t.braked_mass_percent), 2) << " m/s2)\n";
  if (stretches.empty()) {
    out << "no stretch between two timed stations\n";
    return;
  }
  size_t name_width = 4;
  for (const route::stretch_time& s : stretches)
    name_width = std::max({name_width, name_of(r.stations[s.from_station]).size(),
                           name_of(r.stations[s.to_station]).size()});
  const struct {
    const char* title;
    size_t width;
  } numbers[] = {{"metres", 7},   {"scheduled", 9}, {"limits", 8},  {"fastest", 8},
                 {"margin s", 8}, {"margin %", 8},  {"top km/h", 8}};
  std::string head = padded("from", name_width, false) + padded("to", name_width, false);
  for (const auto& n : numbers) head += padded(n.title, n.width, true);
  out << head << "verdict\n";
  for (const route::stretch_time& s : stretches) {
    const route::station& a = r.stations[s.from_station];
    const route::station& b = r.stations[s.to_station];
    const bool ran = !s.run.stalls_at;
    const std::string cells[] = {std::to_string(b.position - a.position),
                                 std::to_string(s.scheduled_seconds),
                                 fixed(s.run.limits_seconds),
                                 ran ? fixed(s.run.seconds) : "stalls",
                                 ran ? fixed(s.margin_seconds()) : "-",
                                 ran ? fixed(s.margin_percent()) : "-",
                                 fixed(s.run.top_kmh)};
    std::string row = padded(name_of(a), name_width, false) + padded(name_of(b), name_width, false);
    for (size_t k = 0; k < std::size(numbers); ++k) row += padded(cells[k], numbers[k].width, true);
    out << row << route::verdict_of(s) << "\n";
  }
}

int timetable_command(int argc, char** argv, runtime::disk& d, std::ostream& out,
                      std::ostream& err) {
  arguments args;
  std::string error;
  if (!parse_arguments(
          argc, argv, 2,
          {"--line", "--train", "--format", "--engine-mass", "--car-mass", "--cars", "--power",
           "--tractive-force", "--top-speed", "--braked-mass", "--board-category", "--step"},
          {"--help", "-h"}, &args, &error))
    return usage_error(err, "timetable", error);
  if (args.has("--help") || args.has("-h")) {
    out << usage;
    return run::exit_clean;
  }
  if (const std::string missing = missing_options(args, {"--line FILE", "--train FILE"});
      !missing.empty())
    return usage_error(err, "timetable", missing);
  if (!args.positional.empty())
    return usage_error(err, "timetable",
                       "unexpected argument '" + args.positional[0] +
                           "' (the documents go with --line and --train)");
  const std::string format = args.option("--format", "text");
  if (format != "text" && format != "json")
    return usage_error(err, "timetable", "--format takes text or json, not '" + format + "'");
  route::running_options options;
  if (!take_running_options(args, &options, &error)) return usage_error(err, "timetable", error);

  const std::string line_file = args.option("--line"), train_file = args.option("--train");
  author_documents docs;
  if (!read_author_documents(d, {line_file, train_file}, &docs, err)) return run::exit_io_failure;
  compiler::compile_input input;
  input.line_description = docs.line_description;
  input.train_document = docs.train_document;
  const compiler::compile_result compiled = compiler::compile_documents(input);
  if (compiled.fault) {
    const compiler::finding f = compiler::finding_of_fault(*compiled.fault);
    compiler::write_finding(
        err, f, f.document == compiler::source_document::line_description ? line_file : train_file);
    err << "scenario-tool timetable: the documents do not compile; 'scenario-tool check' says "
           "more\n";
    return run::exit_compile_fault;
  }
  const route::route_model r =
      route::model_of_documents(compiled.compiled, docs.line_description, docs.train_document);
  const route::train_model t = route::train_of(r, options);
  const std::vector<route::stretch_time> stretches = route::timetable_stretches(r, options);
  if (format == "json")
    write_json(out, r, t, options, stretches);
  else
    write_timetable_table(out, r, t, stretches);
  for (const route::stretch_time& s : stretches)
    if (route::verdict_of(s) == "impossible") return run::exit_compile_fault;
  return run::exit_clean;
}

}  // namespace tool
