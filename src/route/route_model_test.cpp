#include "route/route_model.h"

#include <gtest/gtest.h>

#include "compiler/compile.h"
#include "documents/builtin_documents.h"
#include "model/package_reader.h"
#include "runtime/windows1252.h"
#include "test_support/scenario_fixture.h"

namespace route {

namespace {

// The records of test_support::line_description() begin on line 11, those
// of train_document() on line 6.

std::string joined(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) text.append(runtime::to_windows1252(l)).append("\r\n");
  return text;
}

std::string where(const source_place& p) {
  if (!p.known()) return "";
  return std::string(p.document == compiler::source_document::line_description ? " @line:"
                                                                               : " @train:") +
         std::to_string(p.line) + ":" + std::to_string(p.first_column) + "-" +
         std::to_string(p.end_column);
}

std::string span(int64_t a, int64_t b) {
  return std::to_string(a) + ".." + std::to_string(b);
}

// Every placed element of a model in short, kind by kind.
std::vector<std::string> briefs(const route_model& m) {
  std::vector<std::string> out;
  for (const curve& c : m.curves)
    out.push_back("curve " + std::string(c.turns == side::left ? "left" : "right") + " class " +
                  std::to_string(c.curve_class) + " R" + std::to_string(c.radius) + " " +
                  span(c.start, c.end) + where(c.place));
  for (const gradient& g : m.gradients)
    out.push_back("gradient " + std::to_string(g.per_mille) + " " + span(g.start, g.end) +
                  where(g.place));
  for (const tunnel& t : m.tunnels)
    out.push_back("tunnel kind " + std::to_string(t.kind) + " " + span(t.start, t.end) +
                  where(t.place));
  for (const stretch_value& s : m.line_speeds)
    out.push_back("line speed " + std::to_string(s.value) + " " + span(s.start, s.end) +
                  where(s.place));
  for (const speed_board& b : m.speed_boards)
    out.push_back("speed board " + std::to_string(b.position) + " A " + std::to_string(b.s_kmh[0]) +
                  "|" + std::to_string(b.d_kmh[0]) + " cell " + std::to_string(b.cell) +
                  where(b.place));
  for (const restriction& r : m.restrictions) {
    std::string boards;
    for (const restriction_board& b : r.boards)
      boards += std::string(" ") + "wcse"[static_cast<int>(b.kind)] + std::to_string(b.cell);
    out.push_back("restriction " + std::to_string(r.kmh) + " " + span(r.start, r.end) + boards +
                  where(r.place));
  }
  for (const station& s : m.stations)
    out.push_back("station " + runtime::windows1252_to_utf8(s.name) + " type " +
                  std::to_string(s.type) + " at " + std::to_string(s.position) + " zone " +
                  span(s.zone_start, s.zone_end) + " cell " + std::to_string(s.station_cell) +
                  " time " + std::to_string(s.time) + " stop " + std::to_string(s.stop_seconds) +
                  where(s.place));
  for (const signal& s : m.signals)
    out.push_back("signal " + std::to_string(s.position) + " cell " + std::to_string(s.cell) +
                  where(s.place));
  for (const text_board& b : m.text_boards)
    out.push_back("text board " + std::to_string(b.position) + " " + b.text + " entry " +
                  std::to_string(b.entry) + where(b.place));
  for (const marker& k : m.markers)
    if (k.place.known())
      out.push_back("marker " + std::to_string(k.value) + " cell " + std::to_string(k.cell) +
                    where(k.place));
  return out;
}

route_model of_documents(const std::string& line, const std::string& train) {
  compiler::compile_input in;
  in.line_description = line;
  in.train_document = train;
  const compiler::compile_result r = compiler::compile_documents(in);
  EXPECT_FALSE(r.fault) << compiler::fault_number(r.fault->code);
  return model_of_documents(r.compiled, line, train);
}

struct documents_case {
  const char* name;
  std::string line_records, train_records;
  std::vector<std::string> expected;
};

TEST(RouteModel, HoldsEachWrittenElementWithItsPlace) {
  const documents_case cases[] = {
      {"curves: side and class from the keyword, the end from the length",
       "curvas5,  1000,  200\ncurvad1,  3000,  1500\n",
       "",
       {"curve left class 5 R500 1000..1200 @line:11:1-21",
        "curve right class 1 R10000 3000..4500 @line:12:1-22"}},
      {"gradients run up to the next one, the last up to the grid's filled cells",
       "pendenza,  0,  3\npendenza,  2000,  -12\n",
       "",
       {"gradient 3 0..2000 @line:11:1-17", "gradient -12 2000..16900 @line:12:1-22"}},
      {"a tunnel keeps the kind written",
       "montagna,  1000,  1600,  12\n",
       "",
       {"tunnel kind 12 1000..1600 @line:11:1-28"}},
      {"boards: the speeds as written, the cell the compile gave",
       "indicatori_vmax,  4000,  60,  70,  80,  1,  55,  0,  0,  2\n"
       "cartello_indicatore,  5000,   (PONTE)\n",
       "",
       {"speed board 4000 A 60|55 cell 81 @line:11:1-59",
        "text board 5000 (PONTE) entry 80 @line:12:1-38"}},
      {"line speeds and a restriction with the boards laid for it",
       "",
       "velocita,  0,  80\nvelocita,  6000,  100\n"
       "rallentamento,  3000,  30,  400,  0,  0,  0\n",
       {"line speed 80 0..6000 @train:6:1-18", "line speed 100 6000..16900 @train:7:1-22",
        "restriction 30 3000..3400 w37 s61 e69 @train:8:1-44"}},
      {"a station: its zone from the compile, its time and stop as written",
       "",
       "stazione,  2000, 12, 400, 0,0,0, 0,0,0, 0,0,0, 30, 9,5,10, BORGO\n",
       {"station BORGO type 12 at 2000 zone 1800..2200 cell 43 time 32710 stop 30 "
        "@train:6:1-65"}},
      {"a signal, and an approach marker named by its record",
       "",
       "segnale,  4000, 1,2,0,0,0,0,0,0,0,0\nabbattimento,  5000,  80\n",
       {"signal 4000 cell 81 @train:6:1-36", "marker 80 cell 100 @train:7:1-25"}},
  };
  for (const documents_case& c : cases) {
    const route_model m = of_documents(test_support::line_description(10000, c.line_records),
                                       test_support::train_document(c.train_records));
    EXPECT_TRUE(m.from_documents);
    EXPECT_EQ(briefs(m), c.expected) << c.name;
  }
}

TEST(RouteModel, HoldsTheTrainsValuesAndTheRouteLengthWithTheirPlaces) {
  const route_model m =
      of_documents(test_support::line_description(10000), test_support::train_document());
  EXPECT_EQ(m.length, 10000);
  EXPECT_EQ(where(m.length_place), " @line:2:1-29");
  EXPECT_EQ(m.train.car_count.value, 4);
  EXPECT_EQ(where(m.train.car_count.place), " @train:2:1-21");
  EXPECT_EQ(m.train.braked_mass_percent.value, 120);
  EXPECT_EQ(m.train.clock_hour.value, 8);
  EXPECT_EQ(m.train.clock_minute.value, 30);
  EXPECT_EQ(m.last_cell, 340);
}

// The built-in scenario read both ways: its package alone gives the same
// railway (without places) as its documents and their compile, the curves
// recovered from the plan's points included.
TEST(RouteModel, APackageGivesTheRailwayItsDocumentsWrite) {
  const std::string line = joined(documents::line_document_lines());
  const std::string train = joined(documents::train_document_lines());
  const auto built = test_support::build_package_from(line, train);
  ASSERT_EQ(built->code(), 0);
  const route_model written = model_of_documents(built->sc, line, train);

  model::package p;
  model::package_error error;
  ASSERT_TRUE(model::read_package(built->disk, test_support::test_directory,
                                  test_support::test_identity(), &p, &error))
      << error.message;
  const route_model read = model_of_package(p);
  EXPECT_FALSE(read.from_documents);
  EXPECT_EQ(read.length, written.length);

  // Two curves of one side and class that abut bend the plan as one curve:
  // the package holds them as one.
  std::vector<curve> bent;
  for (const curve& w : written.curves)
    if (!bent.empty() && bent.back().end >= w.start && bent.back().turns == w.turns &&
        bent.back().curve_class == w.curve_class)
      bent.back().end = w.end;
    else
      bent.push_back(w);
  ASSERT_LT(bent.size(), written.curves.size());
  ASSERT_EQ(read.curves.size(), bent.size());
  for (size_t i = 0; i < read.curves.size(); ++i) {
    const curve &r = read.curves[i], &w = bent[i];
    EXPECT_EQ(std::tie(r.start, r.end, r.curve_class, r.turns),
              std::tie(w.start, w.end, w.curve_class, w.turns))
        << "curve " << i << " written at line " << w.place.line;
    EXPECT_FALSE(r.place.known());
  }
  ASSERT_EQ(read.stations.size(), written.stations.size());
  for (size_t i = 0; i < read.stations.size(); ++i) {
    EXPECT_EQ(read.stations[i].name, written.stations[i].name);
    EXPECT_EQ(read.stations[i].zone_end, written.stations[i].zone_end);
    EXPECT_EQ(read.stations[i].station_cell, written.stations[i].station_cell);
  }
  ASSERT_EQ(read.signals.size(), written.signals.size());
  for (size_t i = 0; i < read.signals.size(); ++i)
    EXPECT_EQ(read.signals[i].cell, written.signals[i].cell);
  EXPECT_EQ(read.text_boards.size(), written.text_boards.size());
  EXPECT_EQ(read.speed_boards.size(), written.speed_boards.size());
  ASSERT_EQ(read.restrictions.size(), written.restrictions.size());
  for (size_t i = 0; i < read.restrictions.size(); ++i)
    EXPECT_EQ(read.restrictions[i].kmh, written.restrictions[i].kmh);
  EXPECT_EQ(read.kilometres.size(), written.kilometres.size());
}

TEST(RouteModel, CountsTheLinesKilometresInsideItsRanges) {
  const std::string line =
      "[generale]\n"
      "lunghezza percorso,    10000\n"
      "progressiva chilometrica uno,    0,    90000,    1\n"
      "progressiva chilometrica due,    5000,    30000,    1\n"
      "progressiva chilometrica tre,    0,    0,    0\n"
      "[curve]\n[fine]\n";
  const route_model m = of_documents(line, test_support::train_document());
  const struct {
    int64_t metre, kilometre;
  } cases[] = {{0, 90000}, {4950, 85050}, {5000, 25000}, {9000, 21000}};
  for (const auto& c : cases) EXPECT_EQ(kilometre_of(m, c.metre), c.kilometre) << c.metre;
}

}  // namespace

}  // namespace route
