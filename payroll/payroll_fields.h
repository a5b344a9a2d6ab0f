// The payroll files and their fields: the one table of the field numbers that the
// payroll programs, the sample writer and the kit's check use. A field is named by its
// file, its record type (1 the control record, record 0; 2 the data records) and its
// number in the module's data dictionary (kit/dictionary.kit), which gives its type and
// width; the form here is what the programs rely on, and the kit's check holds the
// dictionary to it:
//   "L"   a 32-bit number (L or J)        "J"   a day number (J or L)
//   "R"   a real (D or F)                 "I"   a 16-bit integer
//   "N"   any number (or one raw byte)    "B1"  one raw byte (a flag or a small number)
//   "T1"  a text of one character, or one raw byte
//   "R2"  two raw bytes                   "T"   a text of any width
//   "Tn"  a text of n characters          "T>n" a text of at least n characters
//
//   get_text_field(kDataRecord, kCheckNumber.number, handle, text, sizeof text);
#ifndef QX_PAYROLL_PAYROLL_FIELDS_H_
#define QX_PAYROLL_PAYROLL_FIELDS_H_

#include <cstdint>

namespace qx {

// The module's data files and indexes.
inline constexpr int16_t kEmployeeFile = 1;  // record 0 is the payroll control record
// Indexes and data files share one series of numbers. The field rows below name data files alone:
// 1, 5, 6, 9, 13, 14, 16 and 17.
inline constexpr int16_t kEmployeeNumberIndex = 2;
inline constexpr int16_t kEmployeeNameIndex = 3;
inline constexpr int16_t kEmployeeDepartmentIndex = 4;
// The field rows below write their file number as a literal, so a new value for a file constant
// has to be entered in each of that file's rows too.
inline constexpr int16_t kPayTypeFile = 5;        // record number = pay type number
inline constexpr int16_t kDeductionTypeFile = 6;  // record number = deduction type number
// The series has gaps: 7, 8, 11 and 12 have no constant here, so the numbers do not serve as a
// dense array index.
inline constexpr int16_t kUnionFile = 9;
// Union 7 gives "~~~007", the six characters of kUnionKey. The number has to stay within 0..999,
// since %03d sets a minimum width and 1000 would make seven characters.
inline constexpr int16_t kUnionIndex = 10;  // key "~~~%03d" of the union number
inline constexpr int16_t kCheckFile = 13;
inline constexpr int16_t kCheckDetailFile = 14;
// These are kCheckEmployeeNumber and kCheckPeriodDate, so a change to either value changes the
// check's key.
inline constexpr int16_t kCheckIndex = 15;  // key of check fields 16 and 275
inline constexpr int16_t kPtdDeductionFile = 16;
inline constexpr int16_t kPtdPayFile = 17;

// The readers supply the record type themselves: control_number passes this one and data_number
// the next. A field row handed to the wrong reader is looked up under the wrong type.
inline constexpr int16_t kControlRecordType = 1;
inline constexpr int16_t kDataRecordType = 2;

// One row of the field table. File, record type and number identify a field together, because
// numbers repeat: 16 is the employee number in files 1 and 13, and 290 occurs in files 14, 16 and
// 17. The reader overloads that take a row pass on its number alone, so the caller must give a
// handle open on the row's file. A new row also needs its entry in kPayrollFields, and the
// compiler does not notice when it is left out.
struct PayrollField {
  int16_t file;
  int16_t record_type;
  int16_t number;
  // A demand on the dictionary, not a copy of it: "R" is met by D as well as F, so the form does
  // not tell which of the two a record holds.
  const char* form;
  const char* name;
};

// The payroll control record (employee file, record 0).
inline constexpr PayrollField kControlRateDecimals{1, 1, 18, "B1", "number of decimals of rates"};
// Goes with StubFormat::hours_minutes; that struct's clock, rate_decimals and decimals belong to
// fields 27, 18 and 29.
inline constexpr PayrollField kControlHoursMinutes{1, 1, 26, "B1",
                                                   "hours in hours-and-minutes form"};
// In the stub texts this flag and field 26 affect lines of kind kBaseLine alone; other hours lines
// are written with the amount decimals.
inline constexpr PayrollField kControlClockHours{1, 1, 27, "B1", "show hours as a clock"};
// A file without this field gives 0 decimals through control_amount_decimals, not the 2 that
// StubFormat starts with.
inline constexpr PayrollField kControlAmountDecimals{1, 1, 29, "B1",
                                                     "number of decimals for amounts"};

// Employees.
inline constexpr PayrollField kEmployeeFirstPtdDeduction{1, 2, 8, "L",
                                                         "first period-to-date deduction record"};
// Start of a chain in file 17, continued by kPtdPayNext. Field 8 starts the deduction chain of
// file 16 in the same way.
inline constexpr PayrollField kEmployeeFirstPtdPay{1, 2, 10, "L",
                                                   "first period-to-date pay record"};
// Same number and form as kCheckEmployeeNumber in file 13. The two widths have to change together,
// or the employee and the check would hold numbers of different lengths.
inline constexpr PayrollField kEmployeeNumber{1, 2, 16, "T6", "employee number"};
// With its NUL the name takes a buffer of 26 bytes.
inline constexpr PayrollField kEmployeeName{1, 2, 17, "T25", "employee name"};
// A plain "T" promises no width, so a buffer for it cannot be sized from this table.
inline constexpr PayrollField kEmployeeStreet{1, 2, 19, "T", "street"};
inline constexpr PayrollField kEmployeeCityStateZip{1, 2, 20, "T", "city, state and zip"};
// Read day numbers with data_whole and its default limit; data_whole16 would hold any later day to
// 32767.
inline constexpr PayrollField kEmployeeAnniversaryDate{1, 2, 35, "J",
                                                       "date selected by month and day"};
inline constexpr PayrollField kEmployeeLastPayDate{1, 2, 37, "J", "last pay date"};
inline constexpr PayrollField kEmployeePayKind{
    1, 2, 41, "B1", "pay kind (1 suppresses earnings lines of zero amount)"};
inline constexpr PayrollField kEmployeeStatus{1, 2, 43, "T", "status"};
// A 16-bit field passes through data_whole16 unchanged, except that -32768 comes back as -32767.
inline constexpr PayrollField kEmployeeDepartment{1, 2, 50, "I", "department"};
inline constexpr PayrollField kEmployeeDivision{1, 2, 51, "I", "division"};
inline constexpr PayrollField kEmployeeJobClass{1, 2, 52, "I", "job class"};
// The three leave kinds repeat the same five fields, five numbers apart: 53 + 5 * kind + position.
// The rate, at position 2, is 55 for sick, 60 for vacation and 65 for other.
inline constexpr PayrollField kEmployeeSickBalance{1, 2, 53, "R", "sick balance of hours"};
inline constexpr PayrollField kEmployeeSickUsed{1, 2, 54, "R", "sick hours used"};
inline constexpr PayrollField kEmployeeSickRate{1, 2, 55, "R", "sick accrual rate"};
inline constexpr PayrollField kEmployeeSickMaximum{1, 2, 56, "R", "sick maximum"};
// The one text among the five fields of a kind: it is read with get_text_field, not data_number.
inline constexpr PayrollField kEmployeeSickClass{1, 2, 57, "T4", "sick leave class code"};
inline constexpr PayrollField kEmployeeVacationBalance{1, 2, 58, "R", "vacation balance of hours"};
inline constexpr PayrollField kEmployeeVacationUsed{1, 2, 59, "R", "vacation hours used"};
inline constexpr PayrollField kEmployeeVacationRate{1, 2, 60, "R", "vacation accrual rate"};
inline constexpr PayrollField kEmployeeVacationMaximum{1, 2, 61, "R", "vacation maximum"};
inline constexpr PayrollField kEmployeeVacationClass{1, 2, 62, "T4", "vacation leave class code"};
inline constexpr PayrollField kEmployeeOtherBalance{1, 2, 63, "R", "other leave balance of hours"};
inline constexpr PayrollField kEmployeeOtherUsed{1, 2, 64, "R", "other leave hours used"};
inline constexpr PayrollField kEmployeeOtherRate{1, 2, 65, "R", "other leave accrual rate"};
inline constexpr PayrollField kEmployeeOtherMaximum{1, 2, 66, "R", "other leave maximum"};
inline constexpr PayrollField kEmployeeOtherClass{1, 2, 67, "T4", "other leave class code"};
// Follows directly on the leave block 53 to 67 but is no part of it; the numbering leaves no room
// for a fourth kind.
inline constexpr PayrollField kEmployeeDepositGroup{1, 2, 68, "B1", "group code"};
// The period totals repeat every 7 numbers: gross is 89 for the month, 96 for the quarter and 103
// for the year. The accrual basis rises with the period, from 2 for the month to 4 for the year.
inline constexpr PayrollField kEmployeeMonthHours{1, 2, 87, "R", "month hours (accrual basis 2)"};
inline constexpr PayrollField kEmployeeMonthGross{1, 2, 89, "R", "month gross"};
// Within a period the steps are uneven: hours, gross, deposit and taxable lie 0, 2, 4 and 6 from
// the first, and the numbers between them have no row here.
inline constexpr PayrollField kEmployeeMonthDirectDeposit{1, 2, 91, "R",
                                                          "month direct deposit amount"};
inline constexpr PayrollField kEmployeeMonthTaxable{1, 2, 93, "R", "month taxable"};
inline constexpr PayrollField kEmployeeQuarterHours{1, 2, 94, "R",
                                                    "quarter hours (accrual basis 3)"};
inline constexpr PayrollField kEmployeeQuarterGross{1, 2, 96, "R", "quarter gross"};
inline constexpr PayrollField kEmployeeQuarterDirectDeposit{1, 2, 98, "R",
                                                            "quarter direct deposit amount"};
inline constexpr PayrollField kEmployeeQuarterTaxable{1, 2, 100, "R", "quarter taxable"};
inline constexpr PayrollField kEmployeeYearHours{1, 2, 101, "R", "year hours (accrual basis 4)"};
inline constexpr PayrollField kEmployeeYearGross{1, 2, 103, "R", "year gross (running total)"};
inline constexpr PayrollField kEmployeeYearDirectDeposit{1, 2, 105, "R",
                                                         "year direct deposit amount"};
inline constexpr PayrollField kEmployeeYearTaxable{1, 2, 107, "R", "year taxable (running total)"};
// The employee's checks form a chain in file 13 from this record through kCheckNextCheck, with its
// end kept in field 335. Code that adds or removes a check has to keep both ends and the links in
// step.
inline constexpr PayrollField kEmployeeFirstCheck{1, 2, 334, "L", "first check record"};
inline constexpr PayrollField kEmployeeLastCheck{1, 2, 335, "L", "last check record"};

// Pay types.
inline constexpr PayrollField kPayTypeName{5, 2, 108, "T>11", "pay type name"};
inline constexpr PayrollField kPayTypeStandardRate{5, 2, 109, "R", "standard rate"};
// "T1" allows a one-character text or a raw byte, so a reader has to cope with both. Class T also
// shows in the detail's rate flag and in the fifth value of the period-to-date pay.
inline constexpr PayrollField kPayTypeClass{5, 2, 113, "T1", "pay class letter (T: other pay)"};
inline constexpr PayrollField kPayTypeMemoPay{5, 2, 116, "T1", "memo pay flag"};
// Lies far from the other pay type fields and just before the deduction types' 147, yet belongs to
// file 5: the file cannot be told from the number.
inline constexpr PayrollField kPayTypeMemoPaidOnCheck{5, 2, 146, "T1", "memo paid on check flag"};
// Same form as kUnionClass: data_number gives both as plain numbers, whatever type the dictionary
// chose for each.
inline constexpr PayrollField kPayTypeUnionClass{5, 2, 358, "N", "pay class 0 to 2"};

// Deduction types.
inline constexpr PayrollField kDeductionTypeName{6, 2, 147, "T>11", "deduction name"};
inline constexpr PayrollField kDeductionTypeKind{6, 2, 148, "T1", "deduction kind"};
inline constexpr PayrollField kDeductionTypeStandardPercent{6, 2, 149, "R", "standard percent"};

// Unions.
inline constexpr PayrollField kUnionKey{9, 2, 241, "T6", "union key (\"~~~\" and the number)"};
inline constexpr PayrollField kUnionName{9, 2, 242, "T", "union name"};
// A deduction type number is also the record number in file 6, so this value leads straight to the
// type's record.
inline constexpr PayrollField kUnionDeductionType{9, 2, 259, "I", "union deduction type"};
inline constexpr PayrollField kUnionCode{9, 2, 350, "T1", "union code letter"};
inline constexpr PayrollField kUnionClass{9, 2, 351, "N", "union class number"};

// Checks.
inline constexpr PayrollField kCheckEmployeeRecord{13, 2, 5, "L", "employee record number"};
// Files 13, 14, 16 and 17 share this pattern: field 5 holds the owner's record number and field 6
// the next record of the same owner.
inline constexpr PayrollField kCheckNextCheck{13, 2, 6, "L", "next check of the employee"};
// Mind the order against the employee file: there field 8 starts the deductions and 10 the pay,
// while here 8 starts the pay and 10 the deductions. Both chains of a check run through file 14.
inline constexpr PayrollField kCheckFirstPayDetail{13, 2, 8, "L", "first pay detail record"};
inline constexpr PayrollField kCheckFirstDeductionDetail{13, 2, 10, "L",
                                                         "first deduction detail record"};
inline constexpr PayrollField kCheckEmployeeNumber{13, 2, 16, "T6", "employee number"};
// A text of eight characters despite its name, so compare and print it as text; with its NUL it
// takes 9 bytes.
inline constexpr PayrollField kCheckNumber{13, 2, 262, "T8", "check number"};
inline constexpr PayrollField kCheckManual{13, 2, 263, "T1", "manual check flag"};
inline constexpr PayrollField kCheckRegularHours{13, 2, 264, "R", "regular hours"};
inline constexpr PayrollField kCheckOvertimeHours{13, 2, 265, "R", "overtime hours"};
inline constexpr PayrollField kCheckOtherHours{13, 2, 266, "R", "other hours"};
inline constexpr PayrollField kCheckDate{13, 2, 267, "J", "check date"};
inline constexpr PayrollField kCheckTaxablePay{13, 2, 268, "R", "taxable pay"};
// An amount of 0 gives an empty text in build_deposit_note.
inline constexpr PayrollField kCheckDirectDeposit{13, 2, 270, "R", "direct-deposit amount"};
inline constexpr PayrollField kCheckNetAmount{13, 2, 271, "R", "net amount of the check"};
inline constexpr PayrollField kCheckGrossPay{13, 2, 272, "R", "gross pay"};
inline constexpr PayrollField kCheckTotalDeductions{13, 2, 273, "R", "total deductions"};
inline constexpr PayrollField kCheckMemoAmount{13, 2, 274, "R", "memo amount"};
// The check index is keyed on this date, not on kCheckDate, so the two must not be exchanged when
// a key is built.
inline constexpr PayrollField kCheckPeriodDate{13, 2, 275, "J", "date of the check's period"};
// The table gives a meaning to 0 alone, here and for the printed flag, so test for 0 rather than
// for 1.
inline constexpr PayrollField kCheckReady{13, 2, 276, "B1", "ready flag (0: not ready)"};
inline constexpr PayrollField kCheckPrinted{13, 2, 277, "B1", "printed flag (0: not printed)"};
// The sense is the reverse of the flags above: the empty text is the state in which the check
// counts.
inline constexpr PayrollField kCheckPostedMark{
    13, 2, 278, "T", "posted mark (empty: the amounts count in the totals)"};

// Check detail lines.
inline constexpr PayrollField kDetailCheckRecord{14, 2, 5, "L", "check record number"};
inline constexpr PayrollField kDetailNext{14, 2, 6, "L", "next detail record"};
inline constexpr PayrollField kDetailUnionWorkCode{14, 2, 48, "T", "union work code"};
// Shares number 278 with the check's posted mark but means something else; the file of the handle
// decides which one is read.
inline constexpr PayrollField kDetailSummaryMark{
    14, 2, 278, "T", "summary mark (not empty: a new summary row starts at 0)"};
inline constexpr PayrollField kDetailUnionFlag{14, 2, 279, "B1", "union flag"};
// The record number in file 5 for a pay line and in file 6 for a deduction line. The number alone
// does not say which, so the reader has to know the kind of line.
inline constexpr PayrollField kDetailTypeNumber{14, 2, 280, "I", "pay or deduction type number"};
inline constexpr PayrollField kDetailHours1{14, 2, 283, "R", "hours 1"};
inline constexpr PayrollField kDetailHours2{14, 2, 284, "R", "hours 2"};
// Of the hours fields this is the one that the rate flag pairs with field 286; hours 1, hours 2
// and the extra hours stand apart.
inline constexpr PayrollField kDetailHours{14, 2, 285, "R", "hours of the earnings line"};
// Its meaning hangs on kDetailRateFlag. With Y, 40 hours in 285 and 12.5 here stand for 500 of
// pay; without Y the value must not be taken as a rate.
inline constexpr PayrollField kDetailRateOrAmount{14, 2, 286, "R", "rate or amount"};
// build_hours_text makes the same split on its line's rate_flag: " @" before the rate for Y, " /"
// for any other value.
inline constexpr PayrollField kDetailRateFlag{
    14, 2, 287, "T1", "rate flag (Y: 286 is a rate for 285; T: a class-T line)"};
inline constexpr PayrollField kDetailExtraHours{14, 2, 288, "R", "extra hours"};
inline constexpr PayrollField kDetailExtraRate{14, 2, 289, "R", "extra rate"};
// Two raw bytes, not a number, so treat them as bytes. Files 14, 16 and 17 hold them under the
// same number and form, which lets a detail line be matched to a period-to-date record by
// comparing two bytes.
inline constexpr PayrollField kDetailUnion{14, 2, 290, "R2", "union number and flag"};
inline constexpr PayrollField kDetailDeductionAmount{14, 2, 291, "R", "deduction amount"};
// A deduction line has two values, this one and 291; the period-to-date deductions likewise keep
// two for each period.
inline constexpr PayrollField kDetailEmployerAmount{14, 2, 292, "R", "second deduction value"};
inline constexpr PayrollField kDetailJobNumber{14, 2, 325, "N", "job number"};
// Numbered well apart from the other detail fields, which end at 325. The value 1 is the one that
// asks for the merge.
inline constexpr PayrollField kDetailMergeFlag{
    14, 2, 400, "B1", "merge flag (1: merge into the hours-times-rate line)"};

// Period-to-date deductions.
inline constexpr PayrollField kPtdDeductionEmployeeRecord{16, 2, 5, "L", "employee record number"};
inline constexpr PayrollField kPtdDeductionNext{16, 2, 6, "L", "next record of the employee"};
inline constexpr PayrollField kPtdDeductionUnion{16, 2, 290, "R2", "union number and flag"};
// Leads to the record of the same number in file 6, as kPtdPayType does in file 5.
inline constexpr PayrollField kPtdDeductionType{16, 2, 294, "I", "deduction type"};
// With p 0 for month, 1 for quarter and 2 for year, value v has the number 295 + 2 * p + v - 1.
// Year value 2 is 295 + 4 + 1 = 300.
inline constexpr PayrollField kPtdDeductionMonth1{16, 2, 295, "R", "month value 1"};
inline constexpr PayrollField kPtdDeductionMonth2{16, 2, 296, "R", "month value 2"};
inline constexpr PayrollField kPtdDeductionQuarter1{16, 2, 297, "R", "quarter value 1"};
inline constexpr PayrollField kPtdDeductionQuarter2{16, 2, 298, "R", "quarter value 2"};
inline constexpr PayrollField kPtdDeductionYear1{16, 2, 299, "R", "year value 1"};
inline constexpr PayrollField kPtdDeductionYear2{16, 2, 300, "R", "year value 2"};

// Period-to-date pay: five values a period, of which the first is the quantity, the
// fourth the amount and the fifth the quantity of a class-T pay type.
inline constexpr PayrollField kPtdPayEmployeeRecord{17, 2, 5, "L", "employee record number"};
inline constexpr PayrollField kPtdPayNext{17, 2, 6, "L", "next record of the employee"};
inline constexpr PayrollField kPtdPayUnion{17, 2, 290, "R2", "union number and flag"};
inline constexpr PayrollField kPtdPayType{17, 2, 309, "I", "pay type"};
// Five values a period in a fixed order, so position v, from 0, of period p has the number 310 + 5
// * p + v. The quarter amount is 310 + 5 + 3 = 318 and the last year value 310 + 10 + 4 = 324. The
// step of 5 differs from the 2 of the deductions and the 7 of the employee totals.
inline constexpr PayrollField kPtdPayMonthQuantity{17, 2, 310, "R", "month quantity"};
// Values 2 and 3 are named by position alone; their rows still put them under the kit's check of
// the dictionary.
inline constexpr PayrollField kPtdPayMonth2{17, 2, 311, "R", "month value 2"};
inline constexpr PayrollField kPtdPayMonth3{17, 2, 312, "R", "month value 3"};
inline constexpr PayrollField kPtdPayMonthAmount{17, 2, 313, "R", "month amount"};
// Code that wants a quantity has to look at the pay type's class first: class T has it here, the
// other classes in the first value.
inline constexpr PayrollField kPtdPayMonthOtherQuantity{17, 2, 314, "R",
                                                        "month quantity of a class-T pay type"};
inline constexpr PayrollField kPtdPayQuarterQuantity{17, 2, 315, "R", "quarter quantity"};
inline constexpr PayrollField kPtdPayQuarter2{17, 2, 316, "R", "quarter value 2"};
inline constexpr PayrollField kPtdPayQuarter3{17, 2, 317, "R", "quarter value 3"};
inline constexpr PayrollField kPtdPayQuarterAmount{17, 2, 318, "R", "quarter amount"};
inline constexpr PayrollField kPtdPayQuarterOtherQuantity{17, 2, 319, "R",
                                                          "quarter quantity of a class-T pay type"};
inline constexpr PayrollField kPtdPayYearQuantity{17, 2, 320, "R", "year quantity"};
inline constexpr PayrollField kPtdPayYear2{17, 2, 321, "R", "year value 2"};
inline constexpr PayrollField kPtdPayYear3{17, 2, 322, "R", "year value 3"};
inline constexpr PayrollField kPtdPayYearAmount{17, 2, 323, "R", "year amount"};
inline constexpr PayrollField kPtdPayYearOtherQuantity{17, 2, 324, "R",
                                                       "year quantity of a class-T pay type"};

// The fields of a leave kind (0 sick, 1 vacation, 2 other), in the order of the
// employee record.
struct LeaveFields {
  // The members share one type and kLeaveFields fills them by position, so a swapped pair would
  // compile and read the wrong field. Keep this order the same as in the initializers.
  PayrollField balance, used, rate, maximum, class_code;
};
// Holds copies of the rows above, so a loop over the kinds needs no switch:
// kLeaveFields[1].rate.number is 60. The order of the three entries is the meaning of the kind
// number and must not change. kPayrollFields lists the same fields on its own, so an entry here
// does not add one there.
inline constexpr LeaveFields kLeaveFields[3] = {
    {kEmployeeSickBalance, kEmployeeSickUsed, kEmployeeSickRate, kEmployeeSickMaximum,
     kEmployeeSickClass},
    {kEmployeeVacationBalance, kEmployeeVacationUsed, kEmployeeVacationRate,
     kEmployeeVacationMaximum, kEmployeeVacationClass},
    {kEmployeeOtherBalance, kEmployeeOtherUsed, kEmployeeOtherRate, kEmployeeOtherMaximum,
     kEmployeeOtherClass},
};

// Every field above, each once.
inline constexpr PayrollField kPayrollFields[] = {
    kControlRateDecimals,
    kControlHoursMinutes,
    kControlClockHours,
    kControlAmountDecimals,
    kEmployeeFirstPtdDeduction,
    kEmployeeFirstPtdPay,
    kEmployeeNumber,
    kEmployeeName,
    kEmployeeStreet,
    kEmployeeCityStateZip,
    kEmployeeAnniversaryDate,
    kEmployeeLastPayDate,
    kEmployeePayKind,
    kEmployeeStatus,
    kEmployeeDepartment,
    kEmployeeDivision,
    kEmployeeJobClass,
    kEmployeeSickBalance,
    kEmployeeSickUsed,
    kEmployeeSickRate,
    kEmployeeSickMaximum,
    kEmployeeSickClass,
    kEmployeeVacationBalance,
    kEmployeeVacationUsed,
    kEmployeeVacationRate,
    kEmployeeVacationMaximum,
    kEmployeeVacationClass,
    kEmployeeOtherBalance,
    kEmployeeOtherUsed,
    kEmployeeOtherRate,
    kEmployeeOtherMaximum,
    kEmployeeOtherClass,
    kEmployeeDepositGroup,
    kEmployeeMonthHours,
    kEmployeeMonthGross,
    kEmployeeMonthDirectDeposit,
    kEmployeeMonthTaxable,
    kEmployeeQuarterHours,
    kEmployeeQuarterGross,
    kEmployeeQuarterDirectDeposit,
    kEmployeeQuarterTaxable,
    kEmployeeYearHours,
    kEmployeeYearGross,
    kEmployeeYearDirectDeposit,
    kEmployeeYearTaxable,
    kEmployeeFirstCheck,
    kEmployeeLastCheck,
    kPayTypeName,
    kPayTypeStandardRate,
    kPayTypeClass,
    kPayTypeMemoPay,
    kPayTypeMemoPaidOnCheck,
    kPayTypeUnionClass,
    kDeductionTypeName,
    kDeductionTypeKind,
    kDeductionTypeStandardPercent,
    kUnionKey,
    kUnionName,
    kUnionDeductionType,
    kUnionCode,
    kUnionClass,
    kCheckEmployeeRecord,
    kCheckNextCheck,
    kCheckFirstPayDetail,
    kCheckFirstDeductionDetail,
    kCheckEmployeeNumber,
    kCheckNumber,
    kCheckManual,
    kCheckRegularHours,
    kCheckOvertimeHours,
    kCheckOtherHours,
    kCheckDate,
    kCheckTaxablePay,
    kCheckDirectDeposit,
    kCheckNetAmount,
    kCheckGrossPay,
    kCheckTotalDeductions,
    kCheckMemoAmount,
    kCheckPeriodDate,
    kCheckReady,
    kCheckPrinted,
    kCheckPostedMark,
    kDetailCheckRecord,
    kDetailNext,
    kDetailUnionWorkCode,
    kDetailSummaryMark,
    kDetailUnionFlag,
    kDetailTypeNumber,
    kDetailHours1,
    kDetailHours2,
    kDetailHours,
    kDetailRateOrAmount,
    kDetailRateFlag,
    kDetailExtraHours,
    kDetailExtraRate,
    kDetailUnion,
    kDetailDeductionAmount,
    kDetailEmployerAmount,
    kDetailJobNumber,
    kDetailMergeFlag,
    kPtdDeductionEmployeeRecord,
    kPtdDeductionNext,
    kPtdDeductionUnion,
    kPtdDeductionType,
    kPtdDeductionMonth1,
    kPtdDeductionMonth2,
    kPtdDeductionQuarter1,
    kPtdDeductionQuarter2,
    kPtdDeductionYear1,
    kPtdDeductionYear2,
    kPtdPayEmployeeRecord,
    kPtdPayNext,
    kPtdPayUnion,
    kPtdPayType,
    kPtdPayMonthQuantity,
    kPtdPayMonth2,
    kPtdPayMonth3,
    kPtdPayMonthAmount,
    kPtdPayMonthOtherQuantity,
    kPtdPayQuarterQuantity,
    kPtdPayQuarter2,
    kPtdPayQuarter3,
    kPtdPayQuarterAmount,
    kPtdPayQuarterOtherQuantity,
    kPtdPayYearQuantity,
    kPtdPayYear2,
    kPtdPayYear3,
    kPtdPayYearAmount,
    kPtdPayYearOtherQuantity,
};

}  // namespace qx

#endif  // QX_PAYROLL_PAYROLL_FIELDS_H_
