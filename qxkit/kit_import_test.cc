// qxkit import: good files go through the record layer (chains linked, indexes kept,
// the index check passes); a bad row is named with its file, row and reason, and nothing
// of its file is written while the good files beside it are; a write that fails half
// way leaves every file as it was.
#include "qxkit/kit_import.h"

#include <gtest/gtest.h>

#include <map>

#include "data/field_values.h"
#include "data/key_index.h"
#include "data/record_file.h"
#include "platform/platform.h"
#include "qxkit/company_session.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_sample.h"
#include "tests/support/index_file.h"
#include "tests/support/kit_fixture.h"

namespace qx::kit {
namespace {

const char kPayTypes[] =
    "number,name,class,union_class\n"
    "1,Regular,,0\n"
    "2,Overtime,,1\n"
    "7,Mileage,T,0\n";
const char kDeductionTypes[] =
    "number,name,kind\n"
    "1,Federal W/H,F\n"
    "2,State W/H,S\n";
const char kEmployees[] =
    "number,name,street,city,hire_date,pay_kind,department,deposit_group,vacation_balance\n"
    "2001,\"Lopez,Ana\",12 Oak Lane,\"Springfield, IL 62701\",2019-03-04,1,10,1,40\n"
    "2002,\"Kim,Joon\",3 Elm Street,\"Chatham, IL 62629\",06.15.22,2,30,0,12.5\n";
const char kChecks[] =
    "check,employee,period_date,number,printed,gross,deductions,net,direct_deposit\n"
    "a1,2001,03.20.26,20001,Y,1950.40,312.40,1638.00,1638.00\n"
    "a2,2002,03.20.26,,N,2100.00,400.00,1700.00,0\n";
const char kCheckLines[] =
    "check,kind,type,hours,rate,amount,extra_hours,extra_rate\n"
    "a1,pay,1,80,22.5,1800.00,,\n"
    "a1,pay,2,4,33.75,135.00,,\n"
    "a1,pay,7,,,,22,0.70\n"
    "a1,deduction,1,,,250.00,,\n"
    "a1,deduction,2,,,62.40,,\n"
    "a2,pay,1,80,,2100.00,,\n"
    "a2,deduction,1,,,400,,\n";

class KitImportTest : public testing::KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(install("04.08.26"));
  }
  std::string csv(const std::string& name, const std::string& text) {
    testing::write_file(dir_.file(name), text);
    return dir_.file(name);
  }
  int import(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"import", "--kit", kit_, target_};
    args.insert(args.end(), files.begin(), files.end());
    return qxkit(args);
  }
  std::string data_file(int n) const {
    return testing::read_file(target_ + "AUSER/" + fmt::format("QXPY01{:02}.DAT", n));
  }
  std::map<int, std::string> all_files() const {
    std::map<int, std::string> files;
    for (int n : {1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 15, 16, 17}) files[n] = data_file(n);
    return files;
  }
  std::vector<std::string> good_files() {
    return {csv("check_lines.csv", kCheckLines), csv("employees.csv", kEmployees),
            csv("pay_types.csv", kPayTypes), csv("checks.csv", kChecks),
            csv("deduction_types.csv", kDeductionTypes)};
  }
};

double number(int16_t h, int field) {
  double v = 0;
  ignore_status(get_number_field(2, static_cast<int16_t>(field), h, &v));
  return v;
}
void read(int16_t h, int32_t r) { ASSERT_EQ(record_op(2, &r, h, kRecordGet), kOk); }

TEST_F(KitImportTest, GoodFilesAreWrittenThroughTheRecordLayerInTheOrderOfTheirKinds) {
  ASSERT_EQ(import(good_files()), 0) << err_;
  EXPECT_NE(out_.find("check_lines.csv: 7 check lines written"), std::string::npos) << out_;

  CompanySession s;
  std::string why;
  ASSERT_TRUE(s.begin(target_, "QXPY", "01", &why)) << why;
  ASSERT_TRUE(s.open(payroll_files_with_indexes(s), &why)) << why;
  // The employee found by number through its index, then its check and its lines.
  uint8_t key[16] = {'2', '0', '0', '1', ' ', ' '};
  int32_t employee = testing::find_record(key, 6, kFindEqual, s.handle(2));
  ASSERT_GT(employee, 0);
  read(s.handle(1), employee);
  const auto check = static_cast<int32_t>(number(s.handle(1), 334));
  ASSERT_GT(check, 0);
  EXPECT_EQ(number(s.handle(1), 335), check);
  read(s.handle(13), check);
  EXPECT_EQ(number(s.handle(13), 5), employee);
  char text[16];
  ignore_status(get_text_field(2, 262, s.handle(13), text, sizeof text));
  EXPECT_STREQ(text, "   20001");
  Cents pay = 0;
  int lines = 0;
  for (auto d = static_cast<int32_t>(number(s.handle(13), 8)); d > 0; ++lines) {
    read(s.handle(14), d);
    PayLine l;
    l.hours = number(s.handle(14), 285);
    l.rate_or_amount = number(s.handle(14), 286);
    ignore_status(get_text_field(2, 287, s.handle(14), text, sizeof text));
    l.rate_flag = text[0];
    l.extra_hours = number(s.handle(14), 288);
    l.extra_rate = number(s.handle(14), 289);
    pay += pay_line_amount(l);
    d = static_cast<int32_t>(number(s.handle(14), 6));
  }
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(pay, 195040);
  // Pay type 7 is in record 7.
  EXPECT_EQ(record_in_use(7, s.handle(5)), kRecordInUse);
  s.close();

  std::vector<std::string> check_args = {"index", "check"};
  for (int i : {2, 3, 4, 10, 15}) check_args.push_back(fmt::format("QXPY01{:02}.DAT", i));
  EXPECT_EQ(qxkit(check_args), 0) << out_;
}

// The kit's employee file holds 300 records: 270 in use is nine tenths and no warning,
// one more is past it, and the import names the file and the resize that doubles it.
TEST_F(KitImportTest, AnImportThatLeavesAFileMoreThanNineTenthsFullSaysHowToEnlargeIt) {
  std::string employees = "number,name\n";
  for (int e = 0; e < 270; ++e) employees += fmt::format("{},\"Worker,No {}\"\n", 3000 + e, e);
  ASSERT_EQ(import({csv("employees.csv", employees)}), 0) << err_;
  EXPECT_EQ(err_.find("warning"), std::string::npos) << err_;

  ASSERT_EQ(import({csv("employees_more.csv", "number,name\n4000,\"Last,One\"\n")}), 0) << err_;
  EXPECT_NE(out_.find("1 employees written"), std::string::npos) << out_;
  EXPECT_EQ(err_,
            "warning: QXPY0101.DAT is 90% full (271 of 300 records in use); enlarge it before "
            "it fills up: qxkit resize QXPY0101.DAT 600\n");
}

TEST_F(KitImportTest, ABadRowNamesItsFileRowAndReasonAndNothingOfThatFileIsWritten) {
  struct Case {
    const char* name;
    const char* text;
    int file;             // the data file that must stay as it was
    const char* refusal;  // what err must say
  } cases[] = {
      {"employees_dates.csv",
       "number,name,hire_date\n3001,\"A,B\",01.02.26\n3002,\"C,D\",13.01.26\n", 1,
       "row 3: column hire_date: \"13.01.26\" is not a date"},
      {"employees_long.csv", "number,name\n3003,Averyveryveryverylongname-over-25\n", 1,
       "row 2: column name: \"Averyveryveryverylongname-over-25\" is longer than the field's 25"},
      {"employees_twice.csv", "number,name\n3004,\"E,F\"\n3004,\"G,H\"\n", 1,
       "row 3: employee 3004 is given twice (row 2)"},
      {"employees_quote.csv", "number,name\n3005,\"E,F\n", 1,
       "row 2: a quoted field is not closed"},
      {"employees_columns.csv", "number,street\n3006,x\n", 1, "row 1: the column name is required"},
      {"pay_types_number.csv", "number,name\n0,Nothing\n", 5,
       "row 2: column number: \"0\" is not a whole number from 1 to 99"},
      {"checks_net.csv",
       "check,employee,period_date,gross,deductions,net\nx,2001,03.20.26,100.00,10.00,95.00\n", 13,
       "row 2: net 95.00 is not gross 100.00 less deductions 10.00"},
      {"checks_employee.csv", "check,employee,period_date\ny,9999,03.20.26\n", 13,
       "row 2: employee 9999 is neither in the company nor among the employees imported"},
      {"checks_amount.csv", "check,employee,period_date,gross\nz,2001,03.20.26,12.345\n", 13,
       "row 2: column gross: \"12.345\" is not a number with at most 2 decimals"},
      // The same number written two ways is the same type.
      {"pay_types_twice.csv", "number,name\n50,Bonus\n050,Bonus again\n", 5,
       "row 3: pay type 50 is given twice (row 2)"},
      {"pay_types_wide.csv", "number,name\n51,Bonus,extra\n", 5,
       "row 2: 3 values for the 2 columns of the header"},
      // Control characters would reach the screens and printers; a message shows them
      // escaped and a long value cut.
      {"employees_escape.csv", "number,name\n3007,\"Evil\x1b[2J\x1b]0;x\x07\"\n", 1,
       "row 2: column name: \"Evil\\e[2J\\e]0;x\\x07\" holds a control character"},
      {"employees_binary.csv", "numb\x01\xff,name\n3008,A\n", 1,
       "row 1: unknown column \"numb\\x01\\xff\""},
      {"employees_huge.csv",
       "number,name\n3009,\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"\n", 1,
       "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is longer than the field's 25"},
      {"employees_empty.csv", "", 1, "no header row"},
      {"notes.csv", "number,name\n3010,A\n", 1, "the name does not tell what it holds"},
  };
  ASSERT_EQ(import(good_files()), 0) << err_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = data_file(c.file);
    // A good file beside it is written all the same.
    const std::string good = csv(std::string("deduction_types_") + c.name,
                                 fmt::format("number,name\n{},Extra\n", 40 + (&c - cases)));
    EXPECT_EQ(import({csv(c.name, c.text), good}), 1);
    EXPECT_NE(err_.find(std::string(c.name) + " refused, nothing of it is written"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find(c.refusal), std::string::npos) << err_;
    EXPECT_EQ(data_file(c.file), before);
    EXPECT_NE(out_.find("1 deduction types written"), std::string::npos) << out_;
  }

  // A row past 32767 is named by its own number (blank rows count as rows).
  const std::string far_row = "number,name,hire_date\n" + std::string(39998, '\n') +
                              "3011,\"I,J\",13.01.26\n";
  EXPECT_EQ(import({csv("employees_far.csv", far_row)}), 1);
  EXPECT_NE(err_.find("  row 40000: column hire_date: \"13.01.26\" is not a date"),
            std::string::npos)
      << err_;

  // A folder of a CSV name is not read.
  ASSERT_EQ(platform().make_directory(dir_.file("employees_folder.csv").c_str()), 0);
  EXPECT_EQ(import({dir_.file("employees_folder.csv")}), 1);
  EXPECT_NE(err_.find("employees_folder.csv: it is not a file"), std::string::npos) << err_;

  // Lines that do not add up to their check's gross, and a type that is not there: no
  // line of the file is written, and their checks stay without lines.
  const std::string checks = csv("checks_more.csv",
                                 "check,employee,period_date,gross,deductions,net\n"
                                 "b1,2002,04.03.26,500.00,50.00,450.00\n");
  const std::string lines = csv("check_lines_more.csv",
                                "check,kind,type,hours,rate,amount\n"
                                "b1,pay,1,20,24,\n"
                                "b1,pay,3,,,20.00\n"
                                "b1,deduction,1,,,50.00\n");
  const std::string details = data_file(14);
  EXPECT_EQ(import({lines, checks}), 1);
  EXPECT_NE(err_.find("row 3: pay type 3 is not in the company"), std::string::npos) << err_;
  EXPECT_NE(err_.find("row 4: the pay lines of check b1 add up to 480.00, its gross is 500.00"),
            std::string::npos)
      << err_;
  EXPECT_NE(out_.find("checks_more.csv: 1 checks written"), std::string::npos) << out_;
  EXPECT_EQ(data_file(14), details);

  // Hours at a rate beyond any amount that whole cents can hold.
  const std::string big_check = csv("checks_big.csv",
                                    "check,employee,period_date,gross,deductions,net\n"
                                    "b2,2002,04.03.26,100.00,0,100.00\n");
  const std::string big_line = csv("check_lines_big.csv",
                                   "check,kind,type,hours,rate\n"
                                   "b2,pay,1,999999999,999999999\n");
  EXPECT_EQ(import({big_line, big_check}), 1);
  EXPECT_NE(err_.find("row 2: the line's hours at its rate come to more than 999999999.99"),
            std::string::npos)
      << err_;
  EXPECT_EQ(data_file(14), details);
}

TEST_F(KitImportTest, AWriteThatFailsHalfWayLeavesEveryFileAsItWas) {
  const auto before = all_files();
  fp_.only_paths_containing("QXPY0114");
  fp_.fail(Call::kWriteAt, 4, ENOSPC);
  EXPECT_EQ(import(good_files()), 1);
  EXPECT_NE(err_.find("nothing was written"), std::string::npos) << err_;
  fp_.clear_faults();
  fp_.only_paths_containing("");
  EXPECT_EQ(all_files(), before);
}

}  // namespace
}  // namespace qx::kit
