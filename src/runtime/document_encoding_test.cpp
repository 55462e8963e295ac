// Documents as editors save them, read as the compile takes them: UTF-8
// with or without its mark converted, a character Windows-1252 cannot hold
// found at its place, UTF-16 named, Windows-1252 kept byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "runtime/document_encoding.h"

namespace runtime {

namespace {

TEST(DocumentEncoding, EachWayOfSavingIsReadAsItsAuthorMeantIt) {
  const struct {
    const char* saved;
    std::string bytes;
    text_encoding encoding;
    std::string text;  // as the compile reads it
    std::optional<unfit_character> unfit;
  } cases[] = {
      {"Windows-1252", "CITT\xC0\r\n", text_encoding::windows1252, "CITT\xC0\r\n", {}},
      {"ASCII", "[generale]\n", text_encoding::windows1252, "[generale]\n", {}},
      {"Windows-1252 that is not UTF-8 by one byte",
       "S\xC3\xA0 \xC0\n",
       text_encoding::windows1252,
       "S\xC3\xA0 \xC0\n",
       {}},
      {"UTF-8", "CITT\xC3\x80, \xE2\x82\xAC\n", text_encoding::utf8, "CITT\xC0, \x80\n", {}},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF[generale]\r\nCITT\xC3\x80\r\n",
       text_encoding::utf8_with_mark,
       "[generale]\r\nCITT\xC0\r\n",
       {}},
      {"the mark alone on ASCII",
       "\xEF\xBB\xBF[generale]\n",
       text_encoding::utf8_with_mark,
       "[generale]\n",
       {}},
      {"a Greek name on line 3", "a\r\nb\rc \xC3\xA8 \xCE\x96\xCE\xB7\n", text_encoding::utf8,
       "a\r\nb\rc \xE8 ??\n", unfit_character{3, 5, "\xCE\x96"}},
  };
  for (const auto& c : cases) {
    const decoded_document d = decode_document(c.bytes);
    EXPECT_EQ(d.reading.encoding, c.encoding) << c.saved;
    EXPECT_EQ(d.text, c.text) << c.saved;
    EXPECT_EQ(d.reading.unfit, c.unfit) << c.saved;
  }
}

TEST(DocumentEncoding, Utf16IsNamedByWhatShowsItAndLeftAsItIs) {
  const struct {
    std::string bytes;
    const char* sign;
  } cases[] = {
      {std::string("\xFF\xFE[\0g\0", 6), "it begins with bytes FF FE"},
      {std::string("\xFE\xFF\0[\0g", 6), "it begins with bytes FE FF"},
      {std::string("[\0g\0e\0n\0e\0r\0", 12), "every other byte is 00"},
      {std::string("\0[\0g\0e\0n\0e\0r", 12), "every other byte is 00"},
  };
  for (const auto& c : cases) {
    const decoded_document d = decode_document(c.bytes);
    EXPECT_EQ(d.reading.encoding, text_encoding::utf16) << c.sign;
    EXPECT_EQ(d.reading.utf16_sign, c.sign);
    EXPECT_EQ(d.text, c.bytes);
  }
}

TEST(DocumentEncoding, AnEditorsTextIsConvertedWithItsFirstUnfitCharacter) {
  const decoded_document d =
      decode_editor_text("SANT'\xC3\x88LIA\nZ \xE2\x86\x92 \xF0\x9F\x9A\x86");
  EXPECT_EQ(d.text, "SANT'\xC8LIA\nZ ? ?");
  EXPECT_EQ(d.reading.encoding, text_encoding::windows1252);
  EXPECT_EQ(d.reading.unfit, (unfit_character{2, 3, "\xE2\x86\x92"}));
  EXPECT_EQ(decode_editor_text("\xEF\xBB\xBF[generale]").text, "[generale]");
  EXPECT_EQ(code_point_name("\xE2\x86\x92"), "U+2192");
  EXPECT_EQ(code_point_name("\xF0\x9F\x9A\x86"), "U+1F686");
  EXPECT_EQ(code_point_name("\xCE\x96"), "U+0396");
}

}  // namespace

}  // namespace runtime
