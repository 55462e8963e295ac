// The scenario an author's document names give, and the packages a
// directory holds.

#include <gtest/gtest.h>

#include "model/file_names.h"
#include "runtime/disk.h"

namespace model {

namespace {

TEST(FileNames, TheDocumentsNamesGiveTheLineAndTheTrain) {
  struct {
    const char* line;
    const char* train;
    std::optional<std::string> line_name, train_number;
    bool without_dash = false;
  } cases[] = {
      {"Valmora_Castelpino_linea.txt", "Valmora_Castelpino_2101-.txt", "Valmora_Castelpino",
       "2101"},
      {"routes/Foo_linea.txt", "routes/Foo_123-.txt", "Foo", "123"},
      {"C:\\Routes\\Foo_LINEA.TXT", "Foo_7-.TXT", "Foo", "7"},
      // A drive-relative path (the drive's current folder): the drive is no
      // part of the name.
      {"C:Valmora_Castelpino_linea.txt", "c:Valmora_Castelpino_2101-.txt", "Valmora_Castelpino",
       "2101"},
      // A train document of another line still gives its number.
      {"Foo_linea.txt", "Bar_Baz_9-.txt", "Foo", "9"},
      // Without a line name from the line description, the train
      // document's gives both.
      {"line.txt", "Bar_Baz_9-.txt", "Bar_Baz", "9"},
      {"line.txt", "train.txt", std::nullopt, std::nullopt},
      {"_linea.txt", "-.txt", std::nullopt, std::nullopt},
      {"Foo_linea.txt", "Foo_-.txt", "Foo", ""},
      // NAME_NUMBER.txt without the dash gives its number, and says so.
      {"Name_linea.txt", "Name_2317.txt", "Name", "2317", true},
      {"line.txt", "dir/Bar_Baz_9.TXT", "Bar_Baz", "9", true},
      {"Foo_linea.txt", "Bar_12.txt", "Foo", "12", true},
      // Without the dash only a number counts: a form or any other text
      // file gives no train number.
      {"Foo_linea.txt", "Foo_12_note.txt", "Foo", std::nullopt},
      {"Foo_linea.txt", "Foo_linea.txt", "Foo", std::nullopt},
      {"Foo_linea.txt", "train.txt", "Foo", std::nullopt},
      {"Foo_linea.txt", "_12.txt", "Foo", std::nullopt},
      {"Foo_linea.txt", "Foo_12a.txt", "Foo", std::nullopt},
  };
  for (const auto& c : cases) {
    const named_parts parts = names_from_documents(c.line, c.train);
    EXPECT_EQ(parts.line_name, c.line_name) << c.line << " " << c.train;
    EXPECT_EQ(parts.train_number, c.train_number) << c.line << " " << c.train;
    EXPECT_EQ(parts.train_name_without_dash, c.without_dash) << c.line << " " << c.train;
  }
}

TEST(FileNames, ATableFileBesideItsPlanIsAPackage) {
  const std::vector<scenario_identity> found = packages_among(
      {"Borvasco_Lestrano_linea.dat", "Borvasco_Lestrano_40817.sim", "Borvasco_Lestrano_40817.dat",
       "Borvasco_linea.dat", "Orphan_1.sim", "Borvasco_Lestrano_9.sim", "notes.txt"});
  ASSERT_EQ(found.size(), 2u);
  // The longest line name wins: "Borvasco" is a line too.
  EXPECT_EQ(found[0].line_name, "Borvasco_Lestrano");
  EXPECT_EQ(found[0].train_number, "40817");
  EXPECT_EQ(found[1].line_name, "Borvasco_Lestrano");
  EXPECT_EQ(found[1].train_number, "9");
  EXPECT_TRUE(packages_among({"a.sim", "x_linea.dat"}).empty());
}

// One separator between a folder and a name: the folder's own, else the
// system's, and none added after one that ends in a separator.
TEST(FileNames, APathInAFolderHasOneSeparator) {
  const std::string sep(1, runtime::path_separator);
  const struct {
    std::string directory, path;
  } cases[] = {
      {"work", "work" + sep + "Foo_linea.dat"}, {"slot/p", "slot/p/Foo_linea.dat"},
      {"slot/p/", "slot/p/Foo_linea.dat"},      {"/", "/Foo_linea.dat"},
      {".", "." + sep + "Foo_linea.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(path_in(c.directory, "Foo_linea.dat"), c.path);
}

}  // namespace

}  // namespace model
