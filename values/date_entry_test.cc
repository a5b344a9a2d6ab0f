/*
 * Checks how typed dates are completed from today's date and how clock and station texts are
 * brought to one form. The first two tests pass each function its text directly; the last goes
 * through the station's working date and the shared scratch text, so there the working date must
 * be stored before date_entry runs.
 */
#include "values/date_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/scratch_text.h"
#include "services/station_record.h"

namespace qx {
namespace {

// complete_date rewrites its text in place, and the result can be longer than what was typed, so
// the copy has room to spare.
std::string completed(const char* typed, const char* today) {
  char text[32];
  std::strcpy(text, typed);
  complete_date(text, today);
  return text;
}

TEST(DateEntryTest, CompletesTypedDates) {
  struct Case {
    const char* typed;
    const char* today;
    const char* want;
  } cases[] = {
      {".", "07.04.26", "07.04.26"},
      {".", "12/24/95", "12/24/95"},
      {"0704", "03.15.26", "07.04.26"},
      {"0704", "03/15/95", "07/04/95"},
      {"07/04", "03.15.26", "07/04/26"},  // the typed separator decides the century
      {"07.04", "03/15/95", "07.04.95"},
      {"070495", "03.15.26", "07.04.95"},
      {"07/04/95", "03.15.26", "07/04/95"},
      {"13/01/95", "03.15.26", "00/00/00"},
      {"00/10/95", "03.15.26", "00/00/00"},
      {"02/29/00", "03.15.26", "02/29/00"},  // 1900 is a leap year here
      {"02.29.00", "03.15.26", "00/00/00"},  // 2000 is not
      {"02.29.04", "03.15.26", "02.29.04"},
      {"02/29/95", "03.15.26", "00/00/00"},
      {"04/31/95", "03.15.26", "00/00/00"},
      {"0229", "03.15.00", "00/00/00"},
      {"7/4/95", "03.15.26", "07.04.95"},  // six characters: MM, DD and YY as numbers
      {"", "03.15.26", "00/00/00"},
      {"1234567", "03.15.26", "00/00/00"},
      {"07/-4/95", "03.15.26", "00/00/00"},
      {"0704", "", "07/04/00"},  // no today: year 00
  };
  for (const Case& c : cases) EXPECT_EQ(completed(c.typed, c.today), c.want) << c.typed;
}

// With slashes, years 100 to 199 lose 100 and switch to dots, so 126 becomes 26 after a dot. A
// year of 200 is out of range, and a dotted 126 is not reduced, so both end as 00/00/00.
TEST(DateEntryTest, NormalisesClockAndStationTexts) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"12/22/126", "12.22.26"}, {"12/22/99", "12/22/99"},  {"12.22.26", "12.22.26"},
      {"01/01/100", "01.01.00"}, {"02/29/100", "00/00/00"}, {"12/31/199", "12.31.99"},
      {"01/01/200", "00/00/00"}, {"00/00/00", "00/00/00"},  {"12.22.126", "00/00/00"},
      {"", "00/00/00"},          {"garbage!", "00/00/00"},  {"12/22-26", "00/00/00"},
  };
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.text);
    normalise_date_text(text);
    EXPECT_STREQ(text, c.want) << c.text;
  }
}

TEST(DateEntryTest, WorksOnTheScratchTextWithTheStationsWorkingDate) {
  std::memcpy(station_text(kStationWorkingDate), "04/30/126", 9);  // no terminator
  EXPECT_STREQ(todays_date_text(), "04.30.26");
  // Four digits are month and day; the year and the dots come from today's 04.30.26.
  std::strcpy(scratch_text(), "0101");
  EXPECT_EQ(date_entry(), 0);
  EXPECT_STREQ(scratch_text(), "01.01.26");
  std::strcpy(scratch_text(), ".");
  date_entry();
  EXPECT_STREQ(scratch_text(), "04.30.26");
}

}  // namespace
}  // namespace qx
