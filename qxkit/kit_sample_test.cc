// The sample company: its amounts add up as the reports add them, it is the same for the
// same options, and `qxkit sample` writes it through the record layer so that a program
// walking the chains finds every check, line and period-to-date record, and every index
// agrees with its file. A company that cannot take it is left exactly as it was.
#include "qxkit/kit_sample.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/dictionary.h"
#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "qxkit/company_session.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "tests/support/index_file.h"
#include "tests/support/kit_fixture.h"
#include "values/calendar.h"

namespace qx::kit {
namespace {

const int32_t kToday = parse_date("04.08.26");

bool in_year(int32_t day, int32_t reference) {
  return format_date(day)[6] == format_date(reference)[6] &&
         format_date(day)[7] == format_date(reference)[7] && format_date(day)[2] == '.';
}

TEST(SampleCompanyTest, EveryCheckAddsUpAndTheTotalsAreThoseOfThePostedChecks) {
  for (uint64_t seed : {1, 7, 12345}) {
    for (int employees : {1, 9, 40}) {
      SCOPED_TRACE(fmt::format("seed {}, {} employees", static_cast<int>(seed), employees));
      Payroll p = make_sample_company({employees, seed, kToday, 6});
      ASSERT_EQ(p.employees.size(), static_cast<size_t>(employees));
      std::set<std::string> numbers;
      const int32_t last_posted = last_period_end(kToday) - 14;
      for (const Employee& e : p.employees) {
        Cents year_gross = 0, year_taxable = 0, year_deposit = 0;
        std::map<int, Cents> year_pay, year_deductions;
        for (const Check& c : e.checks) {
          // What the check register works out from the stored fields of the lines.
          Cents pay = 0, deducted = 0;
          for (const PayLine& l : c.pay) pay += pay_line_amount(l);
          for (const DeductionLine& d : c.deduction_lines) deducted += d.amount;
          EXPECT_EQ(pay, c.gross);
          EXPECT_EQ(deducted, c.deductions);
          EXPECT_EQ(c.net, c.gross - c.deductions);
          EXPECT_GE(c.direct_deposit, 0);
          EXPECT_LE(c.direct_deposit, c.net);
          EXPECT_LE(c.taxable, c.gross);
          if (c.number == "*VOIDED*") {
            EXPECT_TRUE(c.pay.empty() && c.deduction_lines.empty() && c.gross == 0);
            EXPECT_EQ(c.posted, 'V');
          } else if (c.printed) {
            ASSERT_EQ(c.number.size(), 8u);
            EXPECT_NE(c.number[7], ' ') << "check numbers stand right-aligned";
            EXPECT_TRUE(numbers.insert(c.number).second) << "check " << c.number << " twice";
            EXPECT_EQ(c.posted, 'P');
            EXPECT_EQ(c.check_date, c.period_date);
          } else {
            EXPECT_EQ(c.posted, ' ') << "the run at hand is not posted";
            EXPECT_EQ(c.check_date, 0);
            EXPECT_EQ(c.period_date, last_period_end(kToday));
            EXPECT_EQ(c.number.empty(), !c.manual) << "only manual checks come with a number";
          }
          if (c.posted != 'P' || !in_year(c.period_date, last_posted)) continue;
          year_gross += c.gross;
          year_taxable += c.taxable;
          year_deposit += c.direct_deposit;
          for (const PayLine& l : c.pay) year_pay[l.type] += l.amount;
          for (const DeductionLine& d : c.deduction_lines) year_deductions[d.type] += d.amount;
        }
        EXPECT_EQ(e.gross.year, year_gross);
        EXPECT_EQ(e.taxable.year, year_taxable);
        EXPECT_EQ(e.direct_deposit.year, year_deposit);
        EXPECT_LE(e.gross.month, e.gross.quarter);
        EXPECT_LE(e.gross.quarter, e.gross.year);
        for (const PeriodPay& r : e.period_pay) EXPECT_EQ(r.amount.year, year_pay[r.type]);
        for (const PeriodDeduction& r : e.period_deductions) {
          EXPECT_EQ(r.amount.year, year_deductions[r.type]);
        }
        EXPECT_EQ(e.period_pay.size(), year_pay.size());
        EXPECT_GE(e.vacation.balance, 0);
      }
    }
  }
}

TEST(SampleCompanyTest, TheSameOptionsGiveTheSameCompanyAndAnotherSeedAnother) {
  auto digest = [](const Payroll& p) {
    std::string d;
    for (const Employee& e : p.employees) {
      d += e.number + e.name + e.street + fmt::format("{}|", e.department);
      for (const Check& c : e.checks) {
        d += c.number + fmt::format("{}|{}|", static_cast<int32_t>(c.net), c.period_date);
      }
    }
    return d;
  };
  const Payroll a = make_sample_company({24, 5, kToday, 6});
  EXPECT_EQ(digest(a), digest(make_sample_company({24, 5, kToday, 6})));
  EXPECT_NE(digest(a), digest(make_sample_company({24, 6, kToday, 6})));
  // The story's checks are all there: printed, manual, voided and the run at hand.
  SampleCounts n = count_sample(a);
  EXPECT_EQ(n.voided, 2);
  EXPECT_GE(n.manual, 3);  // the two replacements and the final pay of the one who left
  EXPECT_EQ(n.to_print, 24);
  EXPECT_EQ(n.printed + n.to_print, n.checks);
}

// ---- The sample in an installation ---------------------------------------------

class KitSampleTest : public testing::KitFixture {
 protected:
  void install() { KitFixture::install("04.08.26"); }
  int sample(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"sample", "--kit", kit_, "--date", "04.08.26"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(target_);
    return qxkit(args);
  }
  // The bytes of every data and index file of the company.
  std::map<std::string, std::string> company_files() const {
    std::map<std::string, std::string> files;
    for (int n : {1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 15, 16, 17}) {
      std::string name = fmt::format("AUSER/QXPY01{:02}.DAT", n);
      files[name] = testing::read_file(target_ + name);
    }
    return files;
  }
};

double number(int16_t handle, int field) {
  double v = 0;
  EXPECT_EQ(get_number_field(2, static_cast<int16_t>(field), handle, &v), kOk) << field;
  return v;
}
std::string text(int16_t handle, int field) {
  char t[64];
  EXPECT_EQ(get_text_field(2, static_cast<int16_t>(field), handle, t, sizeof t), kOk) << field;
  return t;
}
void read(int16_t handle, int32_t record) {
  ASSERT_EQ(record_op(2, &record, handle, kRecordGet), kOk) << record;
}
Cents cents(double v) { return to_cents(v); }

TEST_F(KitSampleTest, ProgramsWalkingTheChainsFindEveryCheckAndLineAndEveryIndexAgrees) {
  install();
  ASSERT_EQ(sample({"--employees", "30", "--seed", "3"}), 0) << err_;
  EXPECT_NE(out_.find("30 employees"), std::string::npos) << out_;

  CompanySession s;
  std::string why;
  ASSERT_TRUE(s.begin(target_, "QXPY", "01", &why)) << why;
  ASSERT_TRUE(s.open(payroll_files_with_indexes(s), &why)) << why;
  const int16_t employees = s.handle(1), checks = s.handle(13), details = s.handle(14),
                deductions = s.handle(16);
  FileHeader h;
  ASSERT_TRUE(s.header(1, &h, &why));
  ASSERT_EQ(h.in_use, 30);
  FileHeader check_header;
  ASSERT_TRUE(s.header(13, &check_header, &why));
  int checks_reached = 0;
  for (int32_t e = 1; e <= 30; ++e) {
    read(employees, e);
    const std::string employee_number = text(employees, 16);
    const auto last = static_cast<int32_t>(number(employees, 335));
    const auto first_ptd = static_cast<int32_t>(number(employees, 8));
    // The chain of checks, as print checks walks it: from field 334 to field 335.
    int guard = 0;
    for (auto c = static_cast<int32_t>(number(employees, 334)); c > 0 && guard < 100; ++guard) {
      read(checks, c);
      ++checks_reached;
      EXPECT_EQ(number(checks, 5), e);
      EXPECT_EQ(text(checks, 16), employee_number);
      // The pay lines as the check register works them out, and the deductions.
      const Cents gross = cents(number(checks, 272)), deducted = cents(number(checks, 273));
      const Cents net = cents(number(checks, 271));
      const auto first_deduction = static_cast<int32_t>(number(checks, 10));
      Cents pay = 0;
      for (auto d = static_cast<int32_t>(number(checks, 8)); d > 0;) {
        read(details, d);
        EXPECT_EQ(number(details, 5), c);
        PayLine l;
        l.hours = number(details, 285);
        l.rate_or_amount = number(details, 286);
        l.rate_flag = text(details, 287)[0];
        l.extra_hours = number(details, 288);
        l.extra_rate = number(details, 289);
        pay += pay_line_amount(l);
        d = static_cast<int32_t>(number(details, 6));
      }
      Cents taken = 0;
      for (int32_t d = first_deduction; d > 0;) {
        read(details, d);
        taken += cents(number(details, 291));
        d = static_cast<int32_t>(number(details, 6));
      }
      EXPECT_EQ(pay, gross) << "check record " << c;
      EXPECT_EQ(taken, deducted) << "check record " << c;
      EXPECT_EQ(net, gross - deducted) << "check record " << c;
      read(checks, c);
      if (c == last) break;
      c = static_cast<int32_t>(number(checks, 6));
    }
    for (int32_t r = first_ptd; r > 0;) {
      read(deductions, r);
      EXPECT_EQ(number(deductions, 5), e);
      r = static_cast<int32_t>(number(deductions, 6));
    }
  }
  EXPECT_EQ(checks_reached, check_header.in_use);

  // The union report finds a union by "~~~" and its number.
  uint8_t key[16] = {'~', '~', '~', '0', '0', '2'};
  int32_t found = testing::find_record(key, 6, kFindEqual, s.handle(10));
  ASSERT_GT(found, 0);
  read(s.handle(9), found);
  EXPECT_EQ(text(s.handle(9), 242).substr(0, 19), "Teamsters Local 202");
  s.close();

  // Every index passes the index check.
  std::vector<std::string> check = {"index", "check"};
  for (int index : {2, 3, 4, 10, 15}) check.push_back(fmt::format("QXPY01{:02}.DAT", index));
  ASSERT_EQ(qxkit(check), 0) << out_ << err_;
  EXPECT_NE(out_.find("QXPY0115.DAT: sound"), std::string::npos) << out_;
}

TEST_F(KitSampleTest, ASampleThatFillsAFilePastNineTenthsSaysHowToEnlargeIt) {
  install();
  ASSERT_EQ(sample({"--employees", "285"}), 0) << err_;
  EXPECT_NE(out_.find("285 employees"), std::string::npos) << out_;
  EXPECT_NE(err_.find("warning: QXPY0101.DAT is 95% full (285 of 300 records in use); enlarge "
                      "it before it fills up: qxkit resize QXPY0101.DAT 600\n"),
            std::string::npos)
      << err_;
  // The checks and their lines have room to spare.
  EXPECT_EQ(err_.find("QXPY0113.DAT"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("QXPY0114.DAT"), std::string::npos) << err_;
}

TEST_F(KitSampleTest, ACompanyThatCannotTakeTheSampleIsLeftAsItWas) {
  EXPECT_EQ(sample(), 1);
  EXPECT_NE(err_.find("holds no installation"), std::string::npos) << err_;
  EXPECT_NE(err_.find("qxkit install"), std::string::npos) << err_;

  install();
  const auto empty = company_files();
  // More employees than the employee file holds: refused before anything is written.
  EXPECT_EQ(sample({"--employees", "400"}), 1);
  EXPECT_NE(err_.find("holds 300 records"), std::string::npos) << err_;
  EXPECT_EQ(company_files(), empty);

  // A write that fails half way (the disk full in the check detail file): the files
  // are put back.
  fp_.only_paths_containing("QXPY0114");
  fp_.fail(Call::kWriteAt, 200, ENOSPC);
  EXPECT_EQ(sample(), 1);
  EXPECT_NE(err_.find("as they were"), std::string::npos) << err_;
  fp_.clear_faults();
  fp_.only_paths_containing("");
  EXPECT_EQ(company_files(), empty);

  // A company with data is not filled again.
  ASSERT_EQ(sample(), 0) << err_;
  const auto filled = company_files();
  EXPECT_EQ(sample(), 1);
  EXPECT_NE(err_.find("already holds data"), std::string::npos) << err_;
  EXPECT_EQ(company_files(), filled);
}

}  // namespace
}  // namespace qx::kit
