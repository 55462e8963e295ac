// A document as each editor saves it, through each command that reads it:
// check, compile and the language server say the same of it. Windows-1252
// is read byte for byte; UTF-8 (with or without its mark) is read as its
// author meant it, with a warning, and compiles to the same package; a
// character Windows-1252 cannot hold is an error at its place; UTF-16 is an
// error that names it and says how to save the document.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/server.h"
#include "run/exit_status.h"
#include "runtime/windows1252.h"
#include "test_support/command_run.h"
#include "test_support/memory_disk.h"
#include "test_support/scenario_fixture.h"
#include "tool/check_command.h"
#include "tool/compile_command.h"

namespace tool {

namespace {

using nlohmann::json;

using test_support::command_run;
using test_support::run_tool;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// UTF-8 text as UTF-16, in either byte order, with or without the mark.
std::string utf16(std::string_view utf8, bool big_endian, bool mark) {
  std::u16string units = mark ? u"\uFEFF" : u"";
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    uint32_t cp = n == 1 ? lead : lead & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    units += static_cast<char16_t>(cp);
    i += n;
  }
  std::string bytes;
  for (char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

const std::string line_path = "/w/Valmora_linea.txt";
const std::string train_path = "/w/Valmora_2101-.txt";

// The train document, as UTF-8, with a station named `name` on line 6.
std::string train_utf8(const std::string& name) {
  return test_support::train_document(
      "stazione,  5000,  12,  200,0,0,0,  0,  0,0,  0,  0,  0,0,  9,  0,  0, " + name + "\n");
}

// What the language server publishes for the train document when the
// editor opens it with its text decoded (as editors show any of these
// files) and the file as saved is on the disk.
json editor_diagnostics(const test_support::memory_disk& files, const std::string& text) {
  test_support::memory_disk d = files;
  lsp::lsp_server server{d, nullptr, model::longest_route};
  std::vector<json> received;
  auto send = [&](const json& message) {
    for (const std::string& m : server.handle(message.dump())) received.push_back(json::parse(m));
    for (const std::string& m : server.idle()) received.push_back(json::parse(m));
  };
  send({{"jsonrpc", "2.0"},
        {"id", 1},
        {"method", "initialize"},
        {"params", {{"capabilities", json::object()}}}});
  send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
  const std::string uri = "file://" + train_path;
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params",
         {{"textDocument",
           {{"uri", uri}, {"languageId", "scenario"}, {"version", 1}, {"text", text}}}}}});
  for (auto it = received.rbegin(); it != received.rend(); ++it)
    if (it->value("method", "") == "textDocument/publishDiagnostics" &&
        (*it)["params"]["uri"] == uri)
      return (*it)["params"]["diagnostics"];
  return nullptr;
}

TEST(DocumentEncodings, CheckCompileAndTheEditorSayTheSameOfEachWayOfSaving) {
  const std::string city = "CITT\xC3\x80";  // UTF-8
  const std::string greek = "\xCE\x96\xCE\xAE\xCF\x84\xCE\xB1";
  const struct {
    const char* saved;
    std::string bytes;
    std::string editor_text;  // the text the editor shows (UTF-8)
    int status;               // of check and compile alike
    const char* said;         // in the finding on the train document ("" for none)
    const char* place;        // where, in compile's and check's words
    const char* tag;          // the finding's kind or code
    bool same_package;        // the package is the Windows-1252 document's
  } cases[] = {
      {"Windows-1252", runtime::to_windows1252(train_utf8(city)), train_utf8(city), 0, "", "", "",
       true},
      {"UTF-8", train_utf8(city), train_utf8(city), 0, "is saved as UTF-8; it is read as UTF-8",
       ":1:1: warning:", "utf8-in-document", true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + train_utf8(city), train_utf8(city), 0,
       "is saved as UTF-8 with a byte-order mark", ":1:1: warning:", "utf8-in-document", true},
      {"UTF-8 with a Greek name", train_utf8(greek), train_utf8(greek), 1,
       "(U+0396) has no code in Windows-1252", ":6:71: error:", "unfit-character", false},
      {"UTF-16, little end first", utf16(train_utf8(city), false, true), train_utf8(city), 1,
       "is saved as UTF-16 (it begins with bytes FF FE)", ":1:1: error:", "", false},
      {"UTF-16, big end first", utf16(train_utf8(city), true, true), train_utf8(city), 1,
       "is saved as UTF-16 (it begins with bytes FE FF)", ":1:1: error:", "", false},
      {"UTF-16 without its mark", utf16(train_utf8(city), false, false), train_utf8(city), 1,
       "is saved as UTF-16 (every other byte is 00)", ":1:1: error:", "", false},
  };
  std::string windows1252_package;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    test_support::memory_disk d;
    d.directories = {"/", "/w"};
    d.files[line_path] = test_support::line_description(10000);
    d.files[train_path] = c.bytes;
    const test_support::memory_disk as_saved = d;

    const command_run checked =
        run_tool(check_command, d, {"check", "--line", line_path, "--train", train_path});
    const command_run compiled =
        run_tool(compile_command, d,
                 {"compile", "--line", line_path, "--train", train_path, "--out", "/w/out"});
    EXPECT_EQ(checked.status, c.status) << checked.out;
    EXPECT_EQ(compiled.status, c.status) << compiled.err;
    const std::string sim = "/w/out/Valmora_2101.sim";
    if (c.status == run::exit_clean) {
      ASSERT_TRUE(d.files.count(sim));
      if (windows1252_package.empty()) windows1252_package = d.files[sim];
      EXPECT_EQ(d.files[sim] == windows1252_package, c.same_package);
      EXPECT_TRUE(has(d.files[sim], "CITT\xC0")) << "the station's name as written";
    } else {
      EXPECT_FALSE(d.files.count(sim)) << "nothing written";
    }
    const std::string said = std::string(train_path) + c.place;
    if (*c.said) {
      EXPECT_TRUE(has(checked.out, said) && has(checked.out, c.said)) << checked.out;
      EXPECT_TRUE(has(compiled.err, said) && has(compiled.err, c.said)) << compiled.err;
    } else {
      EXPECT_EQ(checked.out, "");
      EXPECT_FALSE(has(compiled.err, "UTF")) << compiled.err;
    }

    const json published = editor_diagnostics(as_saved, c.editor_text);
    ASSERT_TRUE(published.is_array());
    bool found = !*c.said;
    for (const json& p : published)
      if (*c.said && p["message"].get<std::string>().find(c.said) != std::string::npos) {
        found = true;
        EXPECT_EQ(p["severity"], c.status == 0 ? 2 : 1);
        if (*c.tag) {
          EXPECT_EQ(p["code"], c.tag);
        }
      }
    EXPECT_TRUE(found) << published.dump();
    if (!*c.said) {
      for (const json& p : published) {
        EXPECT_EQ(p["message"].get<std::string>().find("UTF"), std::string::npos) << p.dump();
      }
    }
  }
}

}  // namespace

}  // namespace tool
