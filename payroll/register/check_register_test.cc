// The check register printed in-process to a print file over an installed company with
// the sample payroll: which checks are listed, the deduction groups, the page rule,
// the totals against the detail records, the sort path, and the failures on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "data/field_values.h"
#include "data/index_format.h"
#include "data/key_index.h"
#include "data/print_layout.h"
#include "data/record_file.h"
#include "payroll/register/distribution_file.h"
#include "payroll/register/register_check.h"
#include "payroll/register/register_run.h"
#include "payroll/register/register_selection.h"
#include "payroll/register/register_summary.h"
#include "payroll/register/work_file.h"
#include "platform/fault_platform.h"
#include "program/dispatcher.h"
#include "program/program_start_up.h"
#include "report/print_device.h"
#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"
#include "sort/sort_utility.h"
#include "tests/support/child_process.h"
#include "tests/support/payroll_company.h"
#include "tests/support/register_output.h"
#include "tests/support/register_sample.h"
#include "tests/support/shown_messages.h"
#include "tests/support/temp_dir.h"
#include "values/calendar.h"

namespace qx {
namespace {

using testing::CheckSpec;
using testing::DeductionLine;
using testing::PayLine;
using testing::PayrollCompany;
using testing::RegisterOutput;

constexpr int16_t kData = 2;

// An installed company, the register's program context and files; the sample payroll
// unless a test adds records of its own first (the company is then opened empty).
class RegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fp_.capture_console(true);
    fp_.script_console("", true);  // no key typed: the report's key check finds none
    fp_.trap_exit(true);
    fp_.trap_exec(true);
    message_line_flag() = 0;
    reset_message_cache_for_testing();
    heap_reset();
    clear_open_file_table();
    company_ = std::make_unique<PayrollCompany>(dir_.path() + "inst/");
    ASSERT_TRUE(company_->ok()) << company_->error();
    fp_.set_env("AUSER", company_->auser().c_str());
    fp_.set_env("AFILES", company_->afiles().c_str());
    set_program_context("Check Register", "QXPY", "02.01", 18);
    std::memcpy(program_context().company, "01", 3);
    ignore_status(load_company_descriptor("QXPY", "01"));
    std::memcpy(station_text(kStationWorkingDate), "03.15.26", kDateTextSize);
    ASSERT_TRUE(company_->open());
  }
  void TearDown() override {
    close_everything();
    print_state() = PrintState{};
  }
  void close_everything() {
    company_->close();
    for (int16_t h = 3; h < kHandleCount; ++h) {
      if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
    }
    clear_open_file_table();
    heap_reset();
  }

  void add_sample() { sample_ = testing::add_register_sample(*company_); }

  // The register's files opened as the program opens them, with `options`.
  RegisterState& open_register(const RegisterOptions& options) {
    close_everything();
    RegisterState& state = register_state();
    state = RegisterState{};
    open_register_files(state);
    state.options = options;
    return state;
  }

  // The layout loaded and the print file chosen, as the destination dialogue leaves it.
  std::string choose_print_file(const std::string& name) {
    program_context().report_number = 1;
    ignore_status(load_print_layout());
    std::string file = dir_.file(name);
    testing::write_file(file, "");
    print_destination() = kToFile;
    std::snprintf(print_state().print_file_name, kPrintFileNameSize, "%s", file.c_str());
    print_file_handle() = kNoPrintFile;
    return file;
  }

  // Prints the register of `options` to a print file and reads it back.
  RegisterOutput print(const RegisterOptions& options) {
    RegisterState& state = open_register(options);
    std::string file = choose_print_file("REGISTER.PRN");
    print_register(state);
    return testing::read_register(testing::read_file(file));
  }

  static RegisterOptions defaults() {
    RegisterOptions o;
    set_default_options(&o);
    return o;
  }
  static RegisterOptions range(const char* first, const char* last) {
    RegisterOptions o = defaults();
    o.first_date = parse_date(first);
    o.last_date = parse_date(last);
    return o;
  }

  // Keys for the messages a test expects: "!!" first turns the report's key check off,
  // so that the Enter keys stay for the messages' waits.
  void expect_messages() { fp_.add_console_input("!!" + std::string(20, '\r')); }

  bool shown(int location, int number) const {
    return testing::message_shown(fp_.console_output(), location, number);
  }

  testing::TempDir dir_;
  FaultPlatform fp_;
  std::unique_ptr<PayrollCompany> company_;
  std::vector<CheckSpec> sample_;  // record k + 1 is sample_[k]
};

std::vector<std::string> numbers_of(const RegisterOutput& out) {
  std::vector<std::string> n;
  for (const auto& c : out.checks) n.push_back(c.number);
  return n;
}

// The sample checks that pass `listed`, in the order of the check index: employee
// number, date, record number.
std::vector<std::string> expected_numbers(const std::vector<CheckSpec>& sample,
                                          const std::function<bool(const CheckSpec&)>& listed) {
  std::vector<size_t> order;
  for (size_t i = 0; i < sample.size(); ++i) {
    if (sample[i].status != 0 && listed(sample[i])) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sample[a].employee_number != sample[b].employee_number) {
      return sample[a].employee_number < sample[b].employee_number;
    }
    return sample[a].date < sample[b].date;
  });
  std::vector<std::string> n;
  for (size_t i : order) n.push_back(sample[i].number);
  return n;
}

TEST_F(RegisterTest, WhichChecksAreListed) {
  add_sample();
  int32_t first = parse_date("03.13.26"), last = parse_date("03.27.26");
  auto in_range = [&](const CheckSpec& c) { return c.date >= first && c.date <= last; };
  struct Case {
    const char* name;
    std::function<void(RegisterOptions&)> options;
    std::function<bool(const CheckSpec&)> listed;
  } cases[] = {
      {"every check but status 0", [](RegisterOptions&) {}, [](const CheckSpec&) { return true; }},
      {"both dates included", [&](RegisterOptions& o) { o = range("03.13.26", "03.27.26"); },
       in_range},
      {"no voided check with option 6 N",
       [&](RegisterOptions& o) {
         o = range("03.13.26", "03.27.26");
         o.voided[0] = 'N';
       },
       [&](const CheckSpec& c) { return in_range(c) && c.number != "*VOIDED*"; }},
      {"option 10 N: net pay above 0 only", [](RegisterOptions& o) { o.without_net_pay[0] = 'N'; },
       [](const CheckSpec& c) { return c.net_pay > 0; }},
      {"no manual check with option 3 N", [](RegisterOptions& o) { o.manual[0] = 'N'; },
       [](const CheckSpec& c) { return !c.manual; }},
      {"manual checks alone with option 4 N", [](RegisterOptions& o) { o.computer[0] = 'N'; },
       [](const CheckSpec& c) { return c.manual; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterOptions o = defaults();
    c.options(o);
    RegisterOutput out = print(o);
    std::vector<std::string> want = expected_numbers(sample_, c.listed);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(numbers_of(out), want);
    EXPECT_EQ(out.listed, static_cast<long>(want.size()));
  }
}

const testing::RegisterCheck* find_check(const RegisterOutput& out, const std::string& number,
                                         const std::string& employee) {
  for (const auto& c : out.checks) {
    if (c.number == number && c.employee == employee) return &c;
  }
  return nullptr;
}

std::vector<int> types_of(const std::vector<testing::RegisterLine>& lines) {
  std::vector<int> t;
  for (const auto& l : lines) t.push_back(l.type);
  return t;
}

TEST_F(RegisterTest, DeductionsOfEqualConsecutiveTypesAreOneLine) {
  add_sample();
  RegisterOutput out = print(defaults());
  // Health plan taken in two lines of one type: one line with their sum.
  const auto* baker = find_check(out, "5011", "000102");
  ASSERT_NE(baker, nullptr);
  EXPECT_EQ(types_of(baker->deductions), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_DOUBLE_EQ(baker->deductions[4].amount, 45.00);
  EXPECT_EQ(baker->deductions[4].name, "Health plan");
  // State tax twice, with social security and medicare between: two lines.
  const auto* chen = find_check(out, "5016", "000103");
  ASSERT_NE(chen, nullptr);
  EXPECT_EQ(types_of(chen->deductions), (std::vector<int>{1, 2, 3, 4, 2}));
  EXPECT_DOUBLE_EQ(chen->deductions[4].amount, 4.50);
  // Dues charged and refunded sum to 0: no line.
  const auto* foster = find_check(out, "5013", "000106");
  ASSERT_NE(foster, nullptr);
  EXPECT_EQ(types_of(foster->deductions), (std::vector<int>{1, 2, 3, 4}));
}

// What the summary must show, worked out from the check and detail records of the
// listed checks with plain arithmetic, not with the register's code.
struct Sums {
  std::map<int, double> pay, deductions;
  double direct_deposit = 0, memo_not_paid = 0;
};

double cents(double x) { return static_cast<double>(std::llround(x * 100)) / 100; }

Sums sums_from_records(const std::vector<int32_t>& checks, int16_t check_file, int16_t details) {
  auto number = [](int16_t field, int16_t handle) {
    double v = 0;
    ignore_status(get_number_field(kData, field, handle, &v));
    return v;
  };
  auto text = [](int16_t field, int16_t handle) {
    char t[8];
    ignore_status(get_text_field(kData, field, handle, t, sizeof t));
    return std::string(t);
  };
  Sums s;
  for (int32_t check : checks) {
    int32_t r = check;
    EXPECT_EQ(record_op(kData, &r, check_file, kRecordGet), kOk);
    s.direct_deposit += std::max(0.0, number(270, check_file));
    int32_t pay = static_cast<int32_t>(number(8, check_file));
    int32_t deductions = static_cast<int32_t>(number(10, check_file));
    for (int32_t d = pay; d != 0; d = static_cast<int32_t>(number(6, details))) {
      EXPECT_EQ(record_op(kData, &d, details, kRecordGet), kOk);
      double amount = number(286, details);
      if (text(287, details) == "Y") amount = cents(amount * number(285, details));
      amount = cents(amount + number(288, details) * number(289, details));
      int type = static_cast<int>(number(280, details));
      s.pay[type] += amount;
      if (type == 5) s.memo_not_paid += amount;  // the sample's memo pay not paid out
    }
    for (int32_t d = deductions; d != 0; d = static_cast<int32_t>(number(6, details))) {
      EXPECT_EQ(record_op(kData, &d, details, kRecordGet), kOk);
      s.deductions[static_cast<int>(number(280, details))] += number(291, details);
    }
  }
  return s;
}

double total(const std::map<int, double>& m) {
  double t = 0;
  for (const auto& [type, amount] : m) t += amount;
  return t;
}

TEST_F(RegisterTest, TotalsAgreeWithTheDetailRecordsOfTheListedChecks) {
  add_sample();
  for (const RegisterOptions& o : {defaults(), range("03.01.26", "03.31.26")}) {
    RegisterOutput out = print(o);
    // The listed checks' record numbers, from the sample (record k + 1 is sample_[k]).
    std::vector<int32_t> records;
    for (size_t i = 0; i < sample_.size(); ++i) {
      const CheckSpec& c = sample_[i];
      if (c.status != 0 && c.date >= o.first_date && c.date <= o.last_date) {
        records.push_back(static_cast<int32_t>(i + 1));
      }
    }
    ASSERT_EQ(out.listed, static_cast<long>(records.size()));
    RegisterState& state = register_state();
    open_register(o);
    Sums want = sums_from_records(records, state.files.checks, state.files.details);
    ASSERT_TRUE(out.summary);
    for (auto& [type, amount] : want.pay) {
      if (cents(amount) != 0) {
        EXPECT_NEAR(out.pay_types[type], amount, 0.005) << "pay " << type;
      }
    }
    for (auto& [type, amount] : want.deductions) {
      if (cents(amount) != 0) {
        EXPECT_NEAR(out.deduction_types[type], amount, 0.005) << "deduction " << type;
      }
    }
    EXPECT_NEAR(out.total_pay, total(want.pay), 0.005);
    EXPECT_NEAR(out.total_deductions, total(want.deductions), 0.005);
    double net = total(want.pay) - total(want.deductions);
    EXPECT_NEAR(out.reconciliation["Pay less deductions"], net, 0.005);
    EXPECT_NEAR(out.reconciliation["Direct deposits"], want.direct_deposit, 0.005);
    EXPECT_NEAR(out.reconciliation["Memo pay not paid out"], want.memo_not_paid, 0.005);
    EXPECT_NEAR(out.reconciliation["Net pay less memo pay"], net - want.memo_not_paid, 0.005);
    EXPECT_NEAR(out.reconciliation["Paid by check"], net - want.memo_not_paid - want.direct_deposit,
                0.005);
  }
}

// A check reads across its line: the gross pay and the total deductions beside the
// direct deposit and the net pay, each from the check's own field.
TEST_F(RegisterTest, EachCheckLineShowsItsGrossPayDeductionsAndNetPay) {
  add_sample();
  RegisterOutput out = print(defaults());
  ASSERT_EQ(out.checks.size(), expected_numbers(sample_, [](const CheckSpec&) { return true; }).size());
  for (const CheckSpec& spec : sample_) {
    if (spec.status == 0) continue;
    SCOPED_TRACE(spec.number + " of " + spec.employee_number);
    const testing::RegisterCheck* c = find_check(out, spec.number, spec.employee_number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gross_pay, spec.gross_pay);
    EXPECT_EQ(c->total_deductions, spec.total_deductions);
    EXPECT_EQ(c->net_pay, spec.net_pay);
    EXPECT_NEAR(c->gross_pay - c->total_deductions, c->net_pay, 0.005);
  }
  const auto* recovery = find_check(out, "5092", "000104");
  ASSERT_NE(recovery, nullptr);
  EXPECT_EQ(recovery->gross_pay, -25.00);  // a negative amount keeps its sign
}

TEST_F(RegisterTest, ANegativeDirectDepositIsShownAndTotalledAsZero) {
  add_sample();
  RegisterOutput out = print(range("03.27.26", "03.27.26"));
  const auto* evans = find_check(out, "5025", "000105");
  ASSERT_NE(evans, nullptr);
  EXPECT_EQ(evans->direct_deposit, 0);
  double deposits = 0;
  for (const auto& c : out.checks) deposits += c.direct_deposit;
  EXPECT_NEAR(out.reconciliation["Direct deposits"], deposits, 0.005);
  EXPECT_GT(deposits, 0);
}

TEST_F(RegisterTest, NothingSelectedPrintsNothingAndSortsNothing) {
  add_sample();
  RegisterOptions none = range("01.01.20", "01.31.20");
  RegisterOutput out = print(none);
  EXPECT_TRUE(out.lines.empty());  // not even a summary page
  EXPECT_FALSE(out.summary);

  none.sort[0] = 'Y';
  RegisterState& state = open_register(none);
  EXPECT_EQ(collect_for_sort(state), kOk);  // returns: no sort is started
  EXPECT_FALSE(std::filesystem::exists(company_->work() + "QXPY00WK.DAT"));
  EXPECT_FALSE(std::filesystem::exists(company_->work() + "WORK00.DAT"));
}

// A sort request that cannot be written is shown (start_sort itself shows only a
// request file that cannot be made), and the work file goes, so that the next entry
// does not print its unsorted checks as if they had been sorted. A close that fails
// after the writes (the request's, the work file's) is such a failure too.
TEST_F(RegisterTest, ASortRequestThatCannotBeWrittenIsShownAndTheWorkFileDeleted) {
  struct Case {
    const char* file;
    Call call;
    int16_t location;
    const char* named;  // the message's text
  } cases[] = {{"WORK00.DAT", Call::kWriteAt, kSortLocation, "WORK00.DAT"},
               {"WORK00.DAT", Call::kClose, kSortLocation, "WORK00.DAT"},
               {"QXPY00WK.DAT", Call::kClose, -1, nullptr}};
  add_sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.call == Call::kClose ? " close" : " write"));
    RegisterOptions o = defaults();
    o.sort[0] = 'Y';
    RegisterState& state = open_register(o);
    program_context().report_number = 1;
    set_next_program_name("QXPY1802.OVR");
    fp_.only_paths_containing(c.file);
    fp_.fail(c.call, 1, ENOSPC);
    testing::MessageCapture capture;
    EXPECT_EQ(collect_for_sort(state), kDiskFull);  // returns: no sort is started
    fp_.clear_faults();
    fp_.only_paths_containing("");
    ASSERT_EQ(capture.shown().size(), 1u);
    EXPECT_EQ(capture.shown()[0].number, kDiskFull);
    if (c.named) {
      EXPECT_EQ(capture.shown()[0].location, c.location);
      EXPECT_EQ(capture.shown()[0].text, c.named);  // the full disk names its file
    }
    EXPECT_STREQ(next_program_name(), "QXPY1802.OVR");
    EXPECT_FALSE(std::filesystem::exists(company_->work() + "QXPY00WK.DAT"));
    EXPECT_FALSE(std::filesystem::exists(company_->work() + "WORK00.DAT"));
  }
}

TEST_F(RegisterTest, SortedByCheckNumberThenRecordNumber) {
  add_sample();
  RegisterState& state = open_register(defaults());
  state.options.sort[0] = 'Y';
  program_context().report_number = 1;  // as the layout choice leaves it
  EXPECT_THROW(ignore_status(collect_for_sort(state)), ReturnToDispatcher);  // on to SORT00
  EXPECT_STREQ(next_program_name(), "SORT0002.OVR");
  SortOutcome sorted = run_sort_requests();
  ASSERT_TRUE(sorted.completed);
  EXPECT_STREQ(sorted.chain, "PQXPY18");

  open_register(defaults());
  char name[kWorkFileNameSize];
  ASSERT_EQ(work_file_name(name), kOk);
  int16_t work = -1;
  ASSERT_EQ(svc_open_file(name, 0, &work), kOk);
  uint8_t header[kWorkHeaderSize];
  ASSERT_EQ(svc_read_block(header, 0, kWorkHeaderSize, work), kOk);
  int32_t count = header[0] | header[1] << 8 | header[2] << 16 | header[3] << 24;
  EXPECT_EQ(header[4] | header[5] << 8, 18);
  EXPECT_EQ(header[6] | header[7] << 8, 1);  // the report number of the run
  std::string file = choose_print_file("SORTED.PRN");
  print_sorted_register(register_state(), work, count);
  ignore_status(svc_close_file(work));
  RegisterOutput out = testing::read_register(testing::read_file(file));

  // Every listed check once, in the order of the check number texts (right-aligned in
  // 8 characters), equal numbers by record number: the voided checks in the order
  // they were added.
  std::vector<std::pair<std::string, size_t>> want;
  for (size_t i = 0; i < sample_.size(); ++i) {
    if (sample_[i].status == 0) continue;
    std::string n = sample_[i].number;
    want.emplace_back(std::string(8 - std::min<size_t>(8, n.size()), ' ') + n, i);
  }
  std::sort(want.begin(), want.end());
  std::vector<std::string> want_numbers;
  std::vector<std::string> voided_employees;
  for (auto& [n, i] : want) {
    want_numbers.push_back(sample_[i].number);
    if (sample_[i].number == "*VOIDED*") voided_employees.push_back(sample_[i].employee_number);
  }
  EXPECT_EQ(numbers_of(out), want_numbers);
  std::vector<std::string> printed_voided;
  for (const auto& c : out.checks) {
    if (c.number == "*VOIDED*") printed_voided.push_back(c.employee);
  }
  EXPECT_EQ(printed_voided, voided_employees);
  EXPECT_EQ(out.listed, count);
}

// A work file found at entry is printed only when it is the register's own: its tag,
// its size and its records (checks inside the check file, in the sort's order) agree.
// Any other is deleted with message 420 naming it, and nothing is printed; a leftover
// of a run that did not end is said (421) before it is printed, the file the sort has
// just handed back is not.
TEST_F(RegisterTest, AWorkFileAtEntryIsPrintedOnlyWhenItIsTheRegistersOwn) {
  add_sample();
  RegisterState& state = open_register(defaults());
  state.options.sort[0] = 'Y';
  program_context().report_number = 1;
  EXPECT_THROW(ignore_status(collect_for_sort(state)), ReturnToDispatcher);  // on to SORT00
  ASSERT_TRUE(run_sort_requests().completed);
  const std::string work = company_->work() + "QXPY00WK.DAT";
  const std::string sorted = testing::read_file(work);
  ASSERT_EQ(sorted.size() % kWorkRecordSize, 0u);
  const size_t count = sorted.size() / kWorkRecordSize - 1;
  ASSERT_GT(count, 2u);
  auto record = [&](size_t k) { return sorted.substr(k * kWorkRecordSize, kWorkRecordSize); };
  auto with_record = [&](size_t k, const std::string& r) {
    return sorted.substr(0, k * kWorkRecordSize) + r + sorted.substr((k + 1) * kWorkRecordSize);
  };
  std::string beyond = record(2);
  beyond[10] = '\x7f';  // a record number far past the check file's last record
  std::string untagged = sorted;
  untagged[4] = 0;
  std::string deposit = untagged;  // as the direct deposit report tags its own
  deposit[8] = 23;
  std::string collecting = sorted;  // the hang-up came before the count was written
  collecting.replace(0, 4, std::string(4, '\0'));
  struct Case {
    const char* name;
    std::string file;
    bool handed_back;  // by the sort of this process, just before the entry
    bool printed;
  } cases[] = {
      {"the sort's result, just handed back", sorted, true, true},
      {"the same, left by a run that did not end", sorted, false, true},
      {"collecting when it was cut short", collecting, false, false},
      {"a record short", sorted.substr(0, sorted.size() - 1), false, false},
      {"a check beyond the check file", with_record(2, beyond), false, false},
      {"a sort that did not finish", with_record(1, record(2)).replace(2 * kWorkRecordSize,
                                                                       kWorkRecordSize, record(1)),
       false, false},
      {"without the register's tag", untagged, false, false},
      {"the direct deposit report's tag", deposit, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_register(defaults());
    message_line_flag() = 0;
    fp_.clear_console_output();
    testing::write_file(work, c.file);
    hand_work_file_to_sort(c.handed_back ? kRegisterProgram : 0);
    const std::string file = dir_.file("ENTRY.PRN");
    std::filesystem::remove(file);
    const bool said = !c.handed_back;  // 420, or 421 before the print
    fp_.script_console(std::string(said ? "\r" : "") + "F\r" + file + "\r", true);
    EXPECT_EQ(resume_after_sort(register_state()), c.printed);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(shown(kWorkFileLocation, kForeignWorkFile), !c.printed);
    EXPECT_EQ(shown(kWorkFileLocation, kLeftoverWorkFile), c.printed && said);
    RegisterOutput out = testing::read_register(testing::read_file(file));
    EXPECT_EQ(out.listed, c.printed ? static_cast<long>(count) : -1);
    close_everything();
  }
}

// A link planted in the shared work folder in the place of a file the register makes
// for itself (its work file, the sort's request, a distribution file) is refused with
// message 422 naming it; the file it points at, which this clerk could write, is left
// as it was, and so is the link.
TEST_F(RegisterTest, ALinkPlantedInTheWorkFolderIsRefusedAndItsFileLeftAlone) {
  add_sample();
  const std::string victim = dir_.file("VICTIM.DAT");
  struct Case {
    const char* name;
    const char* file;
    bool sort;
    int location;
  } cases[] = {
      {"the work file", "QXPY00WK.DAT", true, kWorkFileLocation},
      {"the sort's request", "WORK00.DAT", true, kSortLocation},
      {"a distribution file", "QXPY00PY.DAT", false, kDistributionLocation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(victim, "another clerk's file");
    const std::string link = company_->work() + c.file;
    std::filesystem::create_symlink(victim, link);
    RegisterOptions o = defaults();
    o.sort[0] = c.sort ? 'Y' : 'N';
    {
      testing::MessageCapture capture;
      if (c.sort) {
        RegisterState& state = open_register(o);
        program_context().report_number = 1;
        set_next_program_name("QXPY1802.OVR");
        EXPECT_EQ(collect_for_sort(state), kLinkRefused);  // returns: no sort is started
        EXPECT_STREQ(next_program_name(), "QXPY1802.OVR");
      } else {
        RegisterOutput out = print(o);
        EXPECT_TRUE(out.summary);  // the report still prints
      }
      ASSERT_FALSE(capture.shown().empty());
      EXPECT_EQ(capture.shown()[0].location, c.location);
      EXPECT_EQ(capture.shown()[0].number, kLinkRefused);
      EXPECT_EQ(capture.shown()[0].text, c.file);
    }
    EXPECT_EQ(testing::read_file(victim), "another clerk's file");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
    close_everything();
  }
  // At the program's entry a link in the work file's place is no work file to print.
  const std::string link = company_->work() + "QXPY00WK.DAT";
  std::filesystem::create_symlink(victim, link);
  open_register(defaults());
  testing::MessageCapture capture;
  EXPECT_FALSE(resume_after_sort(register_state()));
  ASSERT_EQ(capture.shown().size(), 1u);
  EXPECT_EQ(capture.shown()[0].number, kLinkRefused);
  EXPECT_EQ(capture.shown()[0].text, link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testing::read_file(victim), "another clerk's file");
}

// Checks whose heading and pay lines fill a page to its last usable line exactly: the
// check after them starts the next page under its page heading, with its own hours.
TEST_F(RegisterTest, ACheckAfterAFullPageStartsTheNextPageWithItsOwnHeading) {
  company_->put_pay_type(1, "Regular");
  int32_t e = company_->add_employee("000201", "PAGE,FILLER");
  // Page heading 4 lines, 17 checks of 3 lines and 2 of 4: 63 lines, the usable ones.
  for (int i = 0; i < 20; ++i) {
    CheckSpec c;
    c.employee = e;
    c.employee_number = "000201";
    c.date = parse_date("03.01.26") + i;
    c.number = std::to_string(7001 + i);
    c.hours[0] = 10 + i;
    c.net_pay = 100;
    c.pay = {PayLine{1, {0, 0, 10.0 + i}, 10, true}};
    if (i == 17 || i == 18) c.pay.push_back(PayLine{1, {}, 5});
    company_->add_check(c);
  }
  RegisterOutput out = print(defaults());
  ASSERT_GE(out.lines.size(), 72u);
  // Page 1: 66 lines (63 and the foot); page 2 begins with its heading and check 7020.
  EXPECT_NE(out.lines[66].find("CHECK REGISTER"), std::string::npos);
  EXPECT_EQ(out.lines[70].substr(0, 8), "    7020");
  EXPECT_NE(out.lines[70].find("29.0000"), std::string::npos);  // its own hours
  int headings_of_7019 = 0;
  for (const std::string& l : out.lines) headings_of_7019 += l.rfind("    7019", 0) == 0;
  EXPECT_EQ(headings_of_7019, 1);
  EXPECT_EQ(out.checks.size(), 20u);
}

// A pay line prints the amount as it is worked out: the rate times the hours rounded,
// plus the extra quantity times its rate; the amount is rounded to the company's
// decimals (here 1, under a layout of 2) where it is added to the distribution.
TEST_F(RegisterTest, APayLinePrintsItsAmountAndTheDistributionAddsItRounded) {
  company_->set_control(false, false, 1);
  company_->put_pay_type(1, "Regular");
  company_->put_pay_type(2, "Bonus");
  int32_t e = company_->add_employee("000401", "ROUND,RUTH");
  CheckSpec c;
  c.employee = e;
  c.employee_number = "000401";
  c.date = parse_date("03.02.26");
  c.number = "9001";
  c.net_pay = 100;
  PayLine rate{1, {0, 0, 1.5}, 9.99, true};  // 14.985, rounded 15.0
  rate.extra_hours = 0.5;
  rate.extra_rate = 0.11;  // + 0.055
  c.pay = {rate, PayLine{2, {}, 10.26}};
  company_->add_check(c);
  RegisterOutput out = print(defaults());
  ASSERT_EQ(out.checks.size(), 1u);
  ASSERT_EQ(out.checks[0].pay.size(), 2u);
  EXPECT_NEAR(out.checks[0].pay[0].amount, 15.06, 1e-9);
  EXPECT_NEAR(out.checks[0].pay[1].amount, 10.26, 1e-9);
  EXPECT_NEAR(out.pay_types[1], 15.1, 1e-9);
  EXPECT_NEAR(out.pay_types[2], 10.3, 1e-9);
  EXPECT_NEAR(out.total_pay, 25.4, 1e-9);
}

// A company that keeps hours as hours.minutes and shows them as a clock: the check's
// hours and their sum in that form (7.45 + 0.30 is 8:15), and a rate times hours of
// 7.30 paid for seven and a half hours.
TEST_F(RegisterTest, HoursAndMinutesAreAddedAndPaidAsMinutes) {
  company_->set_control(true, true, 2);
  company_->put_pay_type(1, "Regular");
  int32_t e = company_->add_employee("000501", "CLOCK,CARL");
  CheckSpec c;
  c.employee = e;
  c.employee_number = "000501";
  c.date = parse_date("03.02.26");
  c.number = "9101";
  c.hours[0] = 7.45;
  c.hours[1] = 0.30;
  c.net_pay = 100;
  c.pay = {PayLine{1, {0, 0, 7.30}, 10, true}};
  company_->add_check(c);
  RegisterOutput out = print(defaults());
  ASSERT_EQ(out.checks.size(), 1u);
  std::string heading;
  for (const std::string& l : out.lines) {
    if (l.rfind("    9101", 0) == 0) heading = l;
  }
  EXPECT_NE(heading.find("07:45"), std::string::npos) << heading;
  EXPECT_NE(heading.find("00:30"), std::string::npos) << heading;
  EXPECT_NE(heading.find("08:15"), std::string::npos) << heading;
  ASSERT_EQ(out.checks[0].pay.size(), 1u);
  EXPECT_NEAR(out.checks[0].pay[0].amount, 75.00, 1e-9);
  EXPECT_NEAR(out.total_pay, 75.00, 1e-9);
}

TEST_F(RegisterTest, ABrokenDetailChainEndsWithTheRecordLayersMessage) {
  add_sample();
  // The first check's pay chain leads back to its first detail; the second check's
  // points past the end of the detail file.
  int32_t loop = company_->first_pay_detail(1);
  int32_t past = company_->first_pay_detail(2);
  company_->link_detail(loop, loop);
  company_->link_detail(past, 999999);
  expect_messages();
  RegisterOutput out = print(defaults());
  EXPECT_TRUE(shown(58, 5));  // the damaged chain, and the record beyond the file
  // The checks are printed, each chain as far as it goes, and the report goes on.
  const auto* first = find_check(out, sample_[0].number, sample_[0].employee_number);
  const auto* second = find_check(out, sample_[1].number, sample_[1].employee_number);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->pay.size(), 1u);
  EXPECT_EQ(second->pay.size(), 1u);
  EXPECT_EQ(out.listed, static_cast<long>(expected_numbers(sample_, [](const CheckSpec&) {
                          return true;
                        }).size()));
  EXPECT_TRUE(out.summary);
}

// The sample's check index as bytes, damaged by hand while no file is open.
class CheckIndexFile {
 public:
  explicit CheckIndexFile(const std::string& path)
      : path_(path), bytes_(testing::read_file(path)) {
    header_ = decode_index_header(data());
    node_size_ = static_cast<int32_t>(bytes_.size() / static_cast<size_t>(header_.capacity + 1));
  }
  ~CheckIndexFile() { testing::write_file(path_, bytes_); }

  const IndexHeader& header() const { return header_; }
  NodeView node(int32_t number) {
    return NodeView(data() + static_cast<size_t>(number) * static_cast<size_t>(node_size_),
                    header_.key_length);
  }
  NodeView root() { return node(header_.root); }
  // The last leaf: the last child at each level down from the root.
  NodeView last_leaf() {
    NodeView v = root();
    for (int level = 1; level < header_.height; ++level) v = node(v.child(v.count()));
    return v;
  }

 private:
  uint8_t* data() { return reinterpret_cast<uint8_t*>(bytes_.data()); }

  std::string path_;
  std::string bytes_;
  IndexHeader header_{};
  int32_t node_size_ = 0;
};

struct IndexDamage {
  const char* name;
  int16_t location;  // where message 32 comes from: the find (75) or the register (58)
  void (*apply)(CheckIndexFile& f);
};

// Damage that the walk passed over in silence (the first two: a register of part of the
// checks) or blamed on the check file (the last: "End of file or short transfer" for
// QXPY0113.DAT).
const IndexDamage kIndexDamage[] = {
    {"the root's last pointer leads to its first leaf again", 75,
     [](CheckIndexFile& f) {
       NodeView root = f.root();
       root.set_child(root.count(), root.child(0));
     }},
    {"keys out of order in a leaf", 75,
     [](CheckIndexFile& f) {
       NodeView leaf = f.last_leaf();
       std::swap_ranges(leaf.key(1), leaf.key(1) + f.header().key_length, leaf.key(2));
     }},
    {"a check past the end of the check file", 58,
     [](CheckIndexFile& f) {
       NodeView leaf = f.last_leaf();
       uint8_t* key = leaf.key(leaf.count());
       put_be32(key + f.header().key_length - kRecordNumberSize, 0x00FFFFFF);
     }},
};

// A damaged check index ends the run with message 32 for the index, not a message for
// the check file, and is marked damaged, so that the next run refuses it at once.
TEST_F(RegisterTest, ADamagedCheckIndexEndsTheRunWithMessage32) {
  add_sample();
  const std::string index = company_->auser() + "QXPY0115.DAT";
  const std::string sound = testing::read_file(index);
  const long all = static_cast<long>(sample_.size());
  for (const IndexDamage& d : kIndexDamage) {
    SCOPED_TRACE(d.name);
    close_everything();
    testing::write_file(index, sound);
    {
      CheckIndexFile f(index);
      ASSERT_GE(f.header().height, 2);
      d.apply(f);
    }
    fp_.clear_console_output();
    message_line_flag() = 0;
    expect_messages();
    RegisterOutput out = print(defaults());
    EXPECT_TRUE(shown(d.location, kIndexDamaged)) << fp_.console_output();
    EXPECT_FALSE(shown(58, kShortTransfer));
    EXPECT_LT(out.listed, all);
    close_everything();
    EXPECT_EQ(decode_index_header(reinterpret_cast<const uint8_t*>(testing::read_file(index).data()))
                  .damaged,
              kDamagedMark);

    fp_.clear_console_output();
    message_line_flag() = 0;
    expect_messages();
    out = print(defaults());
    EXPECT_TRUE(shown(58, kIndexDamaged));
    EXPECT_TRUE(out.checks.empty());
  }
}

TEST_F(RegisterTest, ALockedPayTypeIsWaitedForInTheSummary) {
  add_sample();
  RegisterState& state = open_register(range("03.13.26", "03.13.26"));
  std::string file = choose_print_file("LOCKED.PRN");
  prepare_report(state);
  ignore_status(walk_selected_checks(state, print_check));
  // Another station holds pay type 1 while the summary is to be printed.
  int length = open_file_entry(state.files.pay_types).record_length;
  testing::ChildProcess other(testing::built_program("tests/lock_holder"),
                              {company_->auser() + "QXPY0105.DAT", "0", "1", std::to_string(length)},
                              {"AUSER=" + company_->auser(), "AFILES=" + company_->afiles()});
  ASSERT_TRUE(other.wait_for_line("ready"));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.finish();
  });
  auto start = std::chrono::steady_clock::now();
  print_summary(state);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  release.join();
  finish_register(state);
  RegisterOutput out = testing::read_register(testing::read_file(file));
  ASSERT_TRUE(out.summary);
  EXPECT_GT(out.pay_types[1], 0);
  std::string regular;
  for (const std::string& l : out.lines) {
    if (l.rfind("  01  ", 0) == 0 && regular.empty()) regular = l;
  }
  EXPECT_NE(regular.find("Regular"), std::string::npos);  // the record was read
}

// The register's distribution files, which a run must not leave behind.
bool distribution_files_left(const std::string& auser) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(auser)) {
    std::string name = entry.path().filename().string();
    if (name == "QXPY00PY.DAT" || name == "QXPY00DD.DAT") return true;
  }
  return false;
}

// A register that cannot be written stops at the failed write: the file keeps the
// lines before it, no check after it is listed and no summary is printed (its totals
// would count checks that are not in the file), and the run cleans up as it ends.
TEST_F(RegisterTest, APrintFileThatCannotBeWrittenStopsTheRegister) {
  add_sample();
  RegisterOutput whole = print(defaults());
  ASSERT_GT(whole.lines.size(), 200u);
  message_line_flag() = 0;
  fp_.clear_console_output();
  fp_.only_paths_containing("FULL.PRN");
  int64_t writes = fp_.matched(Call::kWriteAt);
  fp_.fail(Call::kWriteAt, 3, ENOSPC);  // the third write: the disk is full for a moment
  expect_messages();
  RegisterState& state = open_register(defaults());
  std::string file = choose_print_file("FULL.PRN");
  print_register(state);
  fp_.clear_faults();
  EXPECT_TRUE(shown(66, kPrintFileWriteFailed));
  EXPECT_EQ(fp_.matched(Call::kWriteAt), writes + 3);  // nothing tried after the failure
  EXPECT_EQ(print_failure(), kDiskFull);
  RegisterOutput out = testing::read_register(testing::read_file(file));
  ASSERT_GT(out.lines.size(), 0u);
  ASSERT_LT(out.lines.size(), whole.lines.size());
  for (size_t i = 0; i < out.lines.size(); ++i) ASSERT_EQ(out.lines[i], whole.lines[i]) << i;
  EXPECT_FALSE(out.summary);
  EXPECT_FALSE(distribution_files_left(company_->auser()));
}

// A printer that refuses every write (here a full disk under its file) is tried once.
TEST_F(RegisterTest, APrinterThatRefusesStopsTheRegister) {
  add_sample();
  RegisterState& state = open_register(defaults());
  program_context().report_number = 1;
  ignore_status(load_print_layout());
  fp_.set_env("QXPRINTER_LPT1", dir_.file("LPT1.OUT").c_str());
  print_destination() = kToPrinter;
  ASSERT_EQ(svc_open_printer(1), kOk);
  expect_messages();
  fp_.only_paths_containing("LPT1.OUT");
  int64_t writes = fp_.matched(Call::kWrite);
  fp_.fail(Call::kWrite, 1, ENOSPC, true);
  print_register(state);
  EXPECT_TRUE(shown(66, kPrinterWriteFailed));
  EXPECT_EQ(fp_.matched(Call::kWrite), writes + 1);
  EXPECT_EQ(print_failure(), kDiskFull);
  EXPECT_FALSE(distribution_files_left(company_->auser()));
}

}  // namespace
}  // namespace qx
