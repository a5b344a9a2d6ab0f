// The union list's entries and positions, and the work file's records as the union
// report writes and checks them.
#include "payroll/register/union_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "payroll/register/union_work_file.h"

namespace qx {
namespace {

TEST(UnionListTest, WhatAnEntrySays) {
  struct Case {
    const char* text;
    UnionEntry::Kind kind;
    int number;
  } cases[] = {
      {"Q", UnionEntry::kQuit, 0},
      // Only an upper-case Q ends the list (the kit's field turns a typed q into Q).
      {"q", UnionEntry::kInvalid, 0},
      {" 7 ", UnionEntry::kNumber, 7},
      {"007", UnionEntry::kNumber, 7},
      {"0", UnionEntry::kNumber, 0},
      {"255", UnionEntry::kNumber, 255},
      // A union file keeps one byte: 300 would be union 44.
      {"256", UnionEntry::kInvalid, 0},
      {"300", UnionEntry::kInvalid, 0},
      {"", UnionEntry::kInvalid, 0},
      {"   ", UnionEntry::kInvalid, 0},
      {"1 2", UnionEntry::kInvalid, 0},
      {"-1", UnionEntry::kInvalid, 0},
      {"QQ", UnionEntry::kInvalid, 0},
      {"1Q", UnionEntry::kInvalid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UnionEntry e = classify_union_entry(c.text);
    EXPECT_EQ(e.kind, c.kind);
    if (c.kind == UnionEntry::kNumber) {
      EXPECT_EQ(e.number, c.number);
    }
  }
}

TEST(UnionListTest, ANoughtMovesToTheNextGroupOfThree) {
  EXPECT_EQ(next_union_position(1, 12), 2);
  EXPECT_EQ(next_union_position(3, 12), 4);
  EXPECT_EQ(next_union_position(1, 0), 4);
  EXPECT_EQ(next_union_position(2, 0), 4);
  EXPECT_EQ(next_union_position(3, 0), 4);
  EXPECT_EQ(next_union_position(14, 0), 16);  // past the last position: the list ends
  EXPECT_EQ(next_union_position(15, 9), 16);

  const uint8_t list[kUnionListSize] = {1, 4, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0};
  EXPECT_TRUE(union_in_group(list, 1, 4));
  EXPECT_TRUE(union_in_group(list, 2, 2));
  EXPECT_TRUE(union_in_group(list, 4, 4));
  EXPECT_FALSE(union_in_group(list, 3, 4));
  EXPECT_FALSE(union_in_group(list, 1, 0));  // an empty place holds no union
}

TEST(UnionWorkFileTest, RecordsKeepTheirBytes) {
  UnionHeader h;
  h.count = 70000;
  h.report = 3;
  h.period = UnionPeriod::kQuarter;
  h.hours_minutes = 1;
  h.mode = UnionMode::kReport;
  h.union_list[0] = 255;
  h.union_list[14] = 9;
  uint8_t r[kUnionRecordSize];
  encode_union_header(h, r);
  const uint8_t want[] = {0x70, 0x11, 0x01, 0x00, 0, 3, 2, 0, 1, 0, 1, 0};
  EXPECT_EQ(0, memcmp(r, want, sizeof want));
  EXPECT_EQ(r[12], 255);
  EXPECT_EQ(r[26], 9);
  EXPECT_EQ(r[30], 24);  // the program that wrote it
  EXPECT_EQ(r[31], 0);
  UnionHeader back = decode_union_header(r);
  EXPECT_EQ(back.count, 70000);
  EXPECT_EQ(back.period, UnionPeriod::kQuarter);
  EXPECT_EQ(back.mode, UnionMode::kReport);
  EXPECT_EQ(union_header_tag(r), 24);

  UnionLine l;
  l.code = 'M';
  std::strcpy(l.employee, "1001");
  l.union_number = 200;
  l.kind = LineKind::kDeduction;
  l.type = 0x0105;
  l.record = 0x01020304;
  encode_union_line(l, r);
  const uint8_t line[] = {'M', 0, '1', '0', '0', '1', 0, 0, 0, 200, 1, 0, 0x05, 0x01};
  EXPECT_EQ(0, memcmp(r, line, sizeof line));
  EXPECT_EQ(0, memcmp(r + 30, "\x01\x02\x03\x04", 4));
  UnionLine again = decode_union_line(r);
  EXPECT_STREQ(again.employee, "1001");
  EXPECT_EQ(again.record, 0x01020304);
  EXPECT_EQ(again.type, 0x0105);
}

}  // namespace
}  // namespace qx
