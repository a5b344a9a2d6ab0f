/*
 * Exercises the file, lock, printer and clock services on real files in a temporary folder and
 * compares the statuses and file contents that result. A fixture sets the OS type before a test
 * and drops locks and handles after it, because the handle table and the held-lock table outlive a
 * single test. While a FaultPlatform exists, the services run through it: it can make chosen calls
 * fail, count calls, and script the clock, the environment settings and the console. The
 * two-station tests start a helper process, wait until it reports its state, and then provoke
 * conflicts with it.
 */
#include "services/services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault_platform.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/open_file_table.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace qx {
namespace {

using testing::ChildProcess;
using testing::TempDir;

class ServicesTest : public ::testing::Test {
 protected:
  // The environment check runs before the type is set, since it detects a type of its own; tests
  // that need another type set it in their body.
  void SetUp() override {
    if (!environment_checked()) environment_check();
    set_os_type(kOsDosSharing);
    heap_reset();
  }
  // Locks go first, while their files are still open. The loop then tries handles 3 to 19: a free
  // one answers kFileNotOpen, which is ignored, and 4 answers kOk without being closed.
  void TearDown() override {
    release_all_held_locks();
    for (int16_t h = 3; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
    set_os_type(kOsDosSharing);
  }

  // A name buffer the services may upper-case in place.
  char* name(const std::string& file) {
    // One buffer serves each call, so a returned pointer holds its name until the next call. The
    // upper-casing changes this copy and leaves `file` as the caller wrote it.
    std::snprintf(name_, sizeof name_, "%s", dir_.file(file).c_str());
    return name_;
  }

  // Checks with EXPECT because a function that returns a value cannot use ASSERT. After a failure
  // the caller gets -1, which the service stores before it tries to open. The default mode 1 holds
  // the file exclusively; two-station tests pass 0 so that the helper can open it too.
  int16_t create(const std::string& file, int16_t mode = 1) {
    int16_t h = -1;
    EXPECT_EQ(svc_create_file(name(file), mode, &h), kOk);
    return h;
  }

  // Destroyed after TearDown has closed the handles, so the folder is not removed under open
  // files.
  TempDir dir_;
  char name_[512];
};

TEST_F(ServicesTest, CreateModeZeroNeverTruncates) {
  testing::write_file(dir_.file("KEEP.DAT"), "precious");
  // Starts as 7 so that the -1 checked below must have been written by the failing service.
  int16_t h = 7;
  EXPECT_EQ(svc_create_file(name("keep.dat"), 0, &h), kAlreadyExists);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(testing::read_file(dir_.file("KEEP.DAT")), "precious");
  // Mode 1 truncates and holds the file exclusively.
  ASSERT_EQ(svc_create_file(name("keep.dat"), 1, &h), kOk);
  EXPECT_EQ(testing::read_file(dir_.file("KEEP.DAT")), "");
  int16_t other;
  // The conflict arises inside one process: the second open has its own descriptor, and the
  // share-mode lock must belong to the descriptor. A lock owned by the process would let this open
  // through.
  EXPECT_EQ(svc_open_file(name("KEEP.DAT"), 0, &other), kAccessDenied);
}

TEST_F(ServicesTest, OnlyTheFileNameIsUpperCased) {
  std::string sub = dir_.path() + "mixedCase/";
  ASSERT_EQ(platform().make_directory(sub.c_str()), 0);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%squit.dat", sub.c_str());
  int16_t h;
  ASSERT_EQ(svc_create_file(buf, 1, &h), kOk);
  EXPECT_EQ(std::string(buf), sub + "QUIT.DAT");  // the caller's buffer is changed
  EXPECT_TRUE(platform().path_exists((sub + "QUIT.DAT").c_str()));
}

TEST_F(ServicesTest, BlocksAreAddressedByRecordNumber) {
  int16_t h = create("BLOCKS.DAT");
  std::string data(400, '\0');
  // Four runs of 100 bytes: a at 0, b at 100, c at 200, d at 300. Record 3 of length 100 therefore
  // starts at 300 and reads d.
  for (int i = 0; i < 400; ++i) data[i] = static_cast<char>(i / 100 + 'a');
  ASSERT_EQ(svc_write_block(data.data(), 0, 400, h), kOk);
  char buf[100];
  ASSERT_EQ(svc_read_block(buf, 3, 100, h), kOk);
  EXPECT_EQ(std::string(buf, 100), std::string(100, 'd'));
  // Record 4 starts at 400, exactly the file's size, so 0 of 100 bytes move.
  EXPECT_EQ(svc_read_block(buf, 4, 100, h), kShortTransfer);  // end of file
  // A negative record number reads at the current position.
  ASSERT_EQ(svc_seek(h, 150), kOk);
  // Reads bytes 150 to 249, which are 50 of b and 50 of c, and leaves the position at 250. The
  // following read thus begins with the last 50 of c.
  ASSERT_EQ(svc_read_block(buf, -1, 100, h), kOk);
  EXPECT_EQ(std::string(buf, 50), std::string(50, 'b'));
  EXPECT_EQ(std::string(buf + 50, 50), std::string(50, 'c'));
  ASSERT_EQ(svc_read_block(buf, -1, 100, h), kOk);  // and goes on from there
  EXPECT_EQ(buf[0], 'c');
}

TEST_F(ServicesTest, OpenWithBitOneStartsAtTheEnd) {
  testing::write_file(dir_.file("LOG.DAT"), "abc");
  int16_t h;
  // Mode 2 is not 0, so the open is exclusive, and its bit 1 puts the position at the size, 3. The
  // write with record -1 then lands behind "abc".
  ASSERT_EQ(svc_open_file(name("LOG.DAT"), 2, &h), kOk);
  ASSERT_EQ(svc_write_block("de", -1, 2, h), kOk);
  ignore_status(svc_close_file(h));
  EXPECT_EQ(testing::read_file(dir_.file("LOG.DAT")), "abcde");
}

TEST_F(ServicesTest, StandardHandlesStayOpen) {
  EXPECT_EQ(svc_close_file(4), kOk);
  EXPECT_EQ(svc_close_file(1), kOk);
  EXPECT_EQ(svc_close_file(-3), kOk);
  EXPECT_EQ(svc_close_file(3), kFileNotOpen);  // the environment check closed it already
  // 25 lies beyond the 20 handles and must be refused before a slot is looked up with it.
  EXPECT_EQ(svc_close_file(25), kFileNotOpen);
  char buf[4];
  EXPECT_EQ(svc_read_block(buf, 0, 4, 19), kFileNotOpen);
}

TEST_F(ServicesTest, FilesTakeTheLowestFreeHandleAndRunOut) {
  int16_t first = create("H0.DAT");
  EXPECT_EQ(first, 3);  // handle 3 serves files once the environment check closed it
  int16_t h = create("H1.DAT");
  EXPECT_EQ(h, 5);  // 4 is the standard printer
  // Counts the files asked for so far, H0 and H1 included. The bound of 30 ends the loop even if
  // the table failed to fill.
  int opened = 2;
  Status s = kOk;
  while (s == kOk && opened < 30) {
    int16_t x;
    // The last call does open and truncate its file; it fails afterwards, when no handle is free,
    // and the descriptor is closed again.
    s = svc_create_file(name("H" + std::to_string(opened++) + ".DAT"), 1, &x);
  }
  EXPECT_EQ(s, kTooManyFiles);
  EXPECT_EQ(opened, 2 + 14 + 1);  // handles 6 to 19, then the failure
  ignore_status(svc_close_file(5));
  EXPECT_EQ(create("AGAIN.DAT"), 5);
}

TEST_F(ServicesTest, FunctionCodesOutsideTheTable) {
  // The pointers stay null: a code outside the table and the no-operation return before an
  // argument is used.
  ServiceArgs a;
  EXPECT_EQ(service(15, a), kBadFunction);
  EXPECT_EQ(service(-1, a), kBadFunction);
  EXPECT_EQ(service(kServiceNoOperation, a), kOk);
  // The exact sizes the clock service formats into: "12/22/126" and "13:45" with their terminating
  // zeros.
  char d[10], t[6];
  a.date = d;
  a.time = t;
  EXPECT_EQ(service(kServiceDateTime, a), kOk);
}

// The year is printed as years since 1900 with at least two digits: 1995 gives 95 and 2000 gives
// 100, not 00.
TEST_F(ServicesTest, DateAndTimeKeepTheCenturyOffsetText) {
  FaultPlatform fp;
  char date[10], time[6];
  fp.set_local_time({1995, 3, 9, 8, 5, 0});
  ignore_status(svc_date_time(date, time));
  EXPECT_STREQ(date, "03/09/95");
  EXPECT_STREQ(time, "08:05");
  fp.set_local_time({2000, 1, 15, 23, 59, 0});
  ignore_status(svc_date_time(date, time));
  EXPECT_STREQ(date, "01/15/100");
}

// The same errno means different things per service: EACCES is 1 for delete, 7 for open and 6 for
// unlock. The expected statuses are written as numbers, so that renumbering the constants shows up
// here.
TEST_F(ServicesTest, ErrorsAreTranslatedPerFunction) {
  struct Case {
    int16_t code;
    int err;
    Status want;
  } cases[] = {
      {kServiceCreateFile, ENOENT, 1}, {kServiceCreateFile, EEXIST, 2},
      {kServiceCreateFile, ENOSPC, 4}, {kServiceCreateFile, EMFILE, 13},
      {kServiceDeleteFile, EACCES, 1}, {kServiceOpenFile, EACCES, 7},
      {kServiceOpenFile, EBADF, 7},    {kServiceCloseFile, EBADF, 12},
      {kServiceReadBlock, EAGAIN, 6},  {kServiceWriteBlock, EFBIG, 4},
      {kServiceLockRecord, EDEADLK, 6}, {kServiceUnlockRecord, EACCES, 6},
      {kServiceSeek, EBADF, 11},       {kServiceOpenPrinter, ENOENT, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate_error(c.code, c.err), c.want) << c.code << " errno " << c.err;
  }
}

TEST_F(ServicesTest, UnknownErrorsStopForAKey) {
  FaultPlatform fp;
  fp.capture_console(true);
  // Supplies the key that the prompt waits for; the test would otherwise depend on a real
  // keyboard.
  fp.script_console("x");
  EXPECT_EQ(translate_error(kServiceReadBlock, EIO), kUnclassified);
  EXPECT_EQ(fp.console_output(),
            "\r\nUnknown Error:Function Code:4: errno:5: doserrno:0:\r\nTouch RTN:");
}

TEST_F(ServicesTest, InjectedFaultsBecomeStatuses) {
  int16_t h = create("FAULTS.DAT");
  char buf[64] = {};
  ASSERT_EQ(svc_write_block(buf, 0, 64, h), kOk);
  // Created after the first write, so that the faults count from the calls below. Calls without a
  // fault still reach the real file, which is why `h` goes on working.
  FaultPlatform fp;
  fp.fail(Call::kWriteAt, 1, ENOSPC);
  EXPECT_EQ(svc_write_block(buf, 1, 64, h), kDiskFull);
  // The read moves 10 of the 64 bytes without an error, and the unequal count alone makes the
  // status kShortTransfer.
  fp.shorten(Call::kReadAt, 1, 10);
  EXPECT_EQ(svc_read_block(buf, 0, 64, h), kShortTransfer);
  fp.fail(Call::kOpen, 1, EMFILE);
  int16_t other;
  EXPECT_EQ(svc_open_file(name("FAULTS.DAT"), 0, &other), kTooManyFiles);
  // The handle was set to -1 before the open was tried, so a failed open leaves no stale number
  // behind.
  EXPECT_EQ(other, -1);
  EXPECT_EQ(svc_read_block(buf, 0, 64, h), kOk);  // faults were one-shot
}

// A link planted where the system makes or opens a file of its own is never
// followed: the file it points at, which the user may well be able to write, is left
// as it is. Data files opened by name may still be links.
TEST_F(ServicesTest, ALinkInPlaceOfTheSystemsOwnFileIsRefused) {
  const std::string victim = dir_.file("VICTIM.TXT");
  testing::write_file(victim, "another clerk's file");
  std::filesystem::create_symlink(victim, dir_.file("OWN.DAT"));
  // A link to a file that does not exist: a create that followed it would bring NOWHERE.TXT into
  // being.
  std::filesystem::create_symlink(dir_.file("NOWHERE.TXT"), dir_.file("DANGLING.DAT"));
  int16_t h = 7;
  EXPECT_EQ(svc_create_file(name("own.dat"), 1, &h), kLinkRefused);
  EXPECT_EQ(h, -1);
  // Mode 0 creates exclusively, and a link already counts as an existing name, hence
  // kAlreadyExists and not kLinkRefused.
  EXPECT_EQ(svc_create_file(name("OWN.DAT"), 0, &h), kAlreadyExists);
  EXPECT_EQ(svc_create_file(name("DANGLING.DAT"), 1, &h), kLinkRefused);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("NOWHERE.TXT")));
  // Shared, exclusive, and exclusive with the position at the end: the refusal must not depend on
  // the mode.
  for (int16_t mode : {0, 1, 3}) {
    EXPECT_EQ(svc_open_own_file(name("OWN.DAT"), mode, &h), kLinkRefused);
  }
  EXPECT_EQ(testing::read_file(victim), "another clerk's file");
  ASSERT_EQ(svc_open_file(name("OWN.DAT"), 0, &h), kOk);
  ignore_status(svc_close_file(h));
  // Deleting it removes the link, not the file it points at.
  EXPECT_EQ(svc_delete_file(name("OWN.DAT")), kOk);
  // Tests the name itself, without following it.
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("OWN.DAT")));
  EXPECT_EQ(testing::read_file(victim), "another clerk's file");
}

// Causes that the classic statuses would hide, each told by a status of its own; a
// share-mode conflict with another station stays "access denied" (7).
TEST_F(ServicesTest, TheCauseOfAFailureIsToldApart) {
  int16_t h = create("CAUSES.DAT");
  // Closed at once, because the exclusive mode taken by the create would make the later opens of
  // this file fail as share conflicts.
  ignore_status(svc_close_file(h));
  std::filesystem::create_directory(dir_.file("FOLDER.DAT"));
  const std::string too_long = std::string(252, 'L') + ".DAT";  // 256: more than a name may have
  enum Op { kCreate, kOpen, kDelete, kWrite };
  // The rows with EACCES on the open and EAGAIN on the lock belong together: the first is a
  // refused right and gives kNoPermission, the second a share conflict and gives kAccessDenied,
  // though both stop the same open.
  struct Case {
    const char* name;
    Op op;
    std::string file;
    Call call;  // kCount: no fault, the real file system answers
    int err;
    Status want;
  } cases[] = {
      {"a folder given as a file", kCreate, "FOLDER.DAT", Call::kCount, 0, kIsAFolder},
      {"a folder opened as a file", kOpen, "FOLDER.DAT", Call::kCount, 0, kIsAFolder},
      {"read-only file system", kCreate, "NEW.DAT", Call::kOpen, EROFS, kReadOnlyFileSystem},
      {"read-only file system, delete", kDelete, "CAUSES.DAT", Call::kRemove, EROFS,
       kReadOnlyFileSystem},
      {"a folder the user may not write", kCreate, "NEW.DAT", Call::kOpen, EACCES, kNoPermission},
      {"a file the user may not open", kOpen, "CAUSES.DAT", Call::kOpen, EACCES, kNoPermission},
      {"not permitted", kCreate, "NEW.DAT", Call::kOpen, EPERM, kNoPermission},
      {"a name the user may not remove", kDelete, "CAUSES.DAT", Call::kRemove, EACCES,
       kNoPermission},
      {"another station holds it", kOpen, "CAUSES.DAT", Call::kLock, EAGAIN, kAccessDenied},
      {"a quota used up", kCreate, "NEW.DAT", Call::kOpen, EDQUOT, kDiskFull},
      {"a quota used up, write", kWrite, "CAUSES.DAT", Call::kWriteAt, EDQUOT, kDiskFull},
      {"a name too long, create", kCreate, too_long, Call::kCount, 0, kNameTooLong},
      {"a name too long, open", kOpen, too_long, Call::kCount, 0, kNameTooLong},
      {"a name too long, delete", kDelete, too_long, Call::kCount, 0, kNameTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh one per row, so that a fault which was not reached cannot leak into the next row.
    FaultPlatform fp;
    if (c.call != Call::kCount) fp.fail(c.call, 1, c.err);
    Status got = kOk;
    // Delete gives no handle, so -1 must stand here for the check and the close at the end of the
    // loop.
    h = -1;
    if (c.op == kCreate) got = svc_create_file(name(c.file), 1, &h);
    if (c.op == kOpen) got = svc_open_file(name(c.file), 0, &h);
    if (c.op == kDelete) got = svc_delete_file(name(c.file));
    if (c.op == kWrite) {
      ASSERT_EQ(svc_open_file(name(c.file), 0, &h), kOk);
      got = svc_write_block("x", 0, 1, h);
    }
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(fp.console_output(), "");  // no "Unknown Error" prompt
    if (h >= 0 && c.op != kWrite) ADD_FAILURE() << "a handle for a failed service";
    ignore_status(svc_close_file(h));
  }
}

// Print files, work files and printer files hold the payroll: whatever the umask lets
// through, no one outside the owner and the group may read them.
TEST_F(ServicesTest, FilesAreCreatedForTheOwnerAndTheGroupOnly) {
  // With the mask at 0 the permissions asked for at creation show unchanged; a usual mask could
  // hide a bit that is too generous. The mask belongs to the whole process and is put back right
  // after the create.
  const mode_t old = ::umask(0);
  int16_t h = create("PAYROLL.PRN");
  ignore_status(svc_close_file(h));
  ::umask(old);
  using std::filesystem::perms;
  const perms mode = std::filesystem::status(dir_.file("PAYROLL.PRN")).permissions();
  const perms owner_and_group =
      perms::owner_read | perms::owner_write | perms::group_read | perms::group_write;
  // Equality also rules out execute bits, not just access for others.
  EXPECT_EQ(mode, owner_and_group);
}

TEST_F(ServicesTest, HeldLockProcedureLocksOnce) {
  // One of the types whose locks are kept in the held-lock table, which answers a repeated lock
  // itself.
  set_os_type(kOsAlloy);
  int16_t h = create("HELD.DAT");
  OpenFileEntry& e = open_file_entry(h);
  std::memcpy(e.module, "QXPY", 5);
  std::memcpy(e.company, "01", 3);
  e.file_number = 3;
  // Set up after the create, whose share-mode lock would otherwise be counted as well.
  FaultPlatform fp;
  ASSERT_EQ(svc_lock_record(42, 64, h), kOk);
  int64_t platform_locks = fp.count(Call::kLock);
  EXPECT_EQ(platform_locks, 1);
  ASSERT_EQ(svc_lock_record(42, 64, h), kOk);
  EXPECT_EQ(fp.count(Call::kLock), platform_locks);  // already held: no platform call
  EXPECT_EQ(held_lock_count(), 1);
  ASSERT_EQ(svc_unlock_record(42, 64, h), kOk);
  EXPECT_EQ(held_lock_count(), 0);
  // Blanks the entry filled in by hand, before another test's file gets the same handle.
  open_file_entry(h) = OpenFileEntry{};
}

TEST_F(ServicesTest, FullHeldLockTableRefusesWithSix) {
  set_os_type(kOsNoLocking);
  int16_t h = create("MANY.DAT");
  // Records 0 to 99 cover bytes 0 to 799 and fill the table's 100 slots. Record 100 is held by
  // nobody, so its kLocked comes from the full table.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(svc_lock_record(i, 8, h), kOk);
  EXPECT_EQ(svc_lock_record(100, 8, h), kLocked);
  release_all_held_locks();
  EXPECT_EQ(held_lock_count(), 0);
  EXPECT_EQ(svc_lock_record(100, 8, h), kOk);
}

TEST_F(ServicesTest, PrintersMapToDevices) {
  FaultPlatform fp;
  std::string spool = dir_.path() + "spool";
  ASSERT_EQ(platform().make_directory(spool.c_str()), 0);
  fp.set_env("QXPRINTER_COM2", ("spool:" + spool).c_str());
  std::string lpt1 = dir_.file("lpt1.out");
  fp.set_env("QXPRINTER_LPT1", lpt1.c_str());
  // Accepted numbers end at 5 here; 6 and -1 are the nearest ones outside.
  EXPECT_EQ(svc_open_printer(6), kInvalidDevice);
  EXPECT_EQ(svc_open_printer(-1), kInvalidDevice);
  ASSERT_EQ(svc_open_printer(5), kOk);  // COM2
  ASSERT_EQ(svc_write_printer("to com2", 7), kOk);
  ASSERT_EQ(svc_close_printer(), kOk);
  ASSERT_EQ(svc_open_printer(0), kOk);  // LPT1
  ASSERT_EQ(svc_write_printer("to lpt1\n", 8), kOk);
  ASSERT_EQ(svc_close_printer(), kOk);
  // Without an open printer, a write opens printer 0 for itself.
  ASSERT_EQ(svc_write_printer("again\n", 6), kOk);
  // Both texts are there: opening the printer again adds to the file and does not empty it.
  EXPECT_EQ(testing::read_file(lpt1), "to lpt1\nagain\n");
  // The spool directory holds exactly one job file, named after the device.
  std::vector<std::string> jobs;
  for (const auto& entry : std::filesystem::directory_iterator(spool)) {
    jobs.push_back(entry.path().filename().string());
    EXPECT_EQ(testing::read_file(entry.path().string()), "to com2");
  }
  // Must stop the test on failure, since the next line indexes the first job.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].rfind("COM2-", 0), 0u);
}

// The default printer file in the working folder is the system's own: a link planted
// in its place is not followed, and the printer does not open.
TEST_F(ServicesTest, ALinkInPlaceOfTheDefaultPrinterFileIsRefused) {
  char here[4096];
  ASSERT_GT(platform().current_directory(here, sizeof here), 0);
  // The default printer file is looked up in the working folder, so the test moves to where the
  // link is planted.
  ASSERT_EQ(platform().change_directory(dir_.path().c_str()), 0);
  const std::string victim = dir_.file("VICTIM.TXT");
  testing::write_file(victim, "another clerk's file");
  std::filesystem::create_symlink(victim, dir_.file("LPT2.PRN"));
  FaultPlatform fp;
  // Takes away a setting the test run may have inherited, which would replace the default file.
  fp.set_env("QXPRINTER_LPT2", nullptr);
  // An EXPECT, so that a failure still reaches the change back to the old folder, which later
  // tests rely on.
  EXPECT_NE(svc_open_printer(2), kOk);
  ignore_status(svc_close_printer());
  EXPECT_EQ(testing::read_file(victim), "another clerk's file");
  ASSERT_EQ(platform().change_directory(here), 0);
}

TEST_F(ServicesTest, PrinterHandleClosedAtTheEndOfAProgramIsForgotten) {
  FaultPlatform fp;
  std::string lpt1 = dir_.file("lpt1.out");
  fp.set_env("QXPRINTER_LPT1", lpt1.c_str());
  ASSERT_EQ(svc_open_printer(1), kOk);
  // The end of a program closes every handle, the printer's among them; the next
  // program's file may take that handle.
  for (int16_t h = 0; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  int16_t h = create("DATA.DAT");
  ASSERT_EQ(svc_write_block("precious", 0, 8, h), kOk);
  // With the old handle forgotten, the write opens printer 0, LPT1 again. Had the number been
  // kept, "report" could have gone into DATA.DAT and the close below could have closed that file.
  EXPECT_EQ(svc_write_printer("report", 6), kOk);
  EXPECT_EQ(svc_open_printer(1), kOk);
  EXPECT_EQ(svc_close_printer(), kOk);
  char buf[8];
  EXPECT_EQ(svc_read_block(buf, 0, 8, h), kOk);  // the file is still open
  EXPECT_EQ(testing::read_file(dir_.file("DATA.DAT")), "precious");
  EXPECT_EQ(testing::read_file(lpt1), "report");
}

// A second station holds locks and share modes through its own process.
class TwoStationTest : public ServicesTest {
 protected:
  // Its arguments, as used below: the file, the share mode, and optionally a record number and
  // length to lock.
  std::string holder() { return testing::built_program("tests/lock_holder"); }
};

TEST_F(TwoStationTest, RecordLockedByAnotherStation) {
  int16_t h = create("SHARED.DAT", 0);
  std::string data(64 * 4, 'r');
  ASSERT_EQ(svc_write_block(data.data(), 0, 256, h), kOk);
  // Shared mode, then record 2 of 64 bytes: the helper locks bytes 128 to 191.
  ChildProcess other(holder(), {dir_.file("SHARED.DAT"), "0", "2", "64"});
  // Until this line arrives the lock may not be in place, and the checks below would race with the
  // helper.
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  char buf[64];
  EXPECT_EQ(svc_lock_record(2, 64, h), kLocked);
  EXPECT_EQ(svc_read_block(buf, 2, 64, h), kLocked);
  EXPECT_EQ(svc_write_block(buf, 2, 64, h), kLocked);
  EXPECT_EQ(svc_read_block(buf, 1, 64, h), kOk);  // the neighbours are free
  EXPECT_EQ(svc_lock_record(3, 64, h), kOk);
  EXPECT_EQ(svc_read_block(buf, 3, 64, h), kOk);  // our own lock never blocks us
  other.finish();
  // The lock ended with the helper process, so the same request now succeeds.
  EXPECT_EQ(svc_lock_record(2, 64, h), kOk);
}

TEST_F(TwoStationTest, SerialisedTransfersSkipTheLockTest) {
  int16_t h = create("NODES.DAT", 0);
  std::string data(64 * 4, 'n');
  ASSERT_EQ(svc_write_block(data.data(), 0, 256, h), kOk);
  ChildProcess other(holder(), {dir_.file("NODES.DAT"), "0", "2", "64"});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  char buf[64];
  EXPECT_EQ(svc_read_at(buf, 128, 64, h), kLocked);
  ASSERT_EQ(svc_read_at_serialised(buf, 128, 64, h), kOk);
  EXPECT_EQ(std::string(buf, 64), std::string(64, 'n'));
  // Goes through although the helper holds these bytes: the lock is advisory, and the test for it
  // is what this service leaves out.
  ASSERT_EQ(svc_write_at_serialised("m", 128, 1, h), kOk);
  EXPECT_EQ(svc_read_at_serialised(buf, 256, 64, h), kShortTransfer);  // end of file
  other.finish();
  ASSERT_EQ(svc_read_at(buf, 128, 1, h), kOk);
  EXPECT_EQ(buf[0], 'm');
}

TEST_F(TwoStationTest, ExclusiveFileRefusesSharedOpen) {
  testing::write_file(dir_.file("EXCL.DAT"), "x");
  ChildProcess other(holder(), {dir_.file("EXCL.DAT"), "1"});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  int16_t h;
  EXPECT_EQ(svc_open_file(name("EXCL.DAT"), 0, &h), kAccessDenied);
  // Create opens without truncating, takes the share mode, and empties the file after that.
  // Truncating as part of the open would destroy the other station's data before the conflict was
  // seen.
  EXPECT_EQ(svc_create_file(name("EXCL.DAT"), 1, &h), kAccessDenied);
  EXPECT_EQ(testing::read_file(dir_.file("EXCL.DAT")), "x");  // not truncated
  other.finish();
  EXPECT_EQ(svc_open_file(name("EXCL.DAT"), 0, &h), kOk);
}

TEST_F(TwoStationTest, CreateOnAFileAnotherStationHoldsOpen) {
  testing::write_file(dir_.file("BUSY.DAT"), "in use");
  ChildProcess other(holder(), {dir_.file("BUSY.DAT"), "0"});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  int16_t h;
  // The exclusive create fails on the existing name, before a share mode is asked for.
  EXPECT_EQ(svc_create_file(name("BUSY.DAT"), 0, &h), kAlreadyExists);
  EXPECT_EQ(testing::read_file(dir_.file("BUSY.DAT")), "in use");
  // Two shared opens live side by side.
  EXPECT_EQ(svc_open_file(name("BUSY.DAT"), 0, &h), kOk);
}

TEST_F(TwoStationTest, FileOpenAtAnotherStationIsNotDeleted) {
  testing::write_file(dir_.file("WORK03.DAT"), "sorting");
  ChildProcess other(holder(), {dir_.file("WORK03.DAT"), "0"});
  ASSERT_TRUE(other.wait_for_line("ready")) << other.output();
  // The helper's mode is shared, but a delete asks for the exclusive one, so even a shared open
  // blocks it. A missing file gives the same status, so the content check is what proves the file
  // survived.
  EXPECT_EQ(svc_delete_file(name("WORK03.DAT")), kNotFound);  // access denied on delete
  EXPECT_EQ(testing::read_file(dir_.file("WORK03.DAT")), "sorting");
  other.finish();
  EXPECT_EQ(svc_delete_file(name("work03.dat")), kOk);
  EXPECT_FALSE(platform().path_exists(dir_.file("WORK03.DAT").c_str()));
  EXPECT_EQ(svc_delete_file(name("WORK03.DAT")), kNotFound);
}

TEST_F(TwoStationTest, LockOfNoBytesLocksNothing) {
  int16_t h = create("EMPTYLOCK.DAT", 0);
  // With length 0 the position is 5 * 0 = 0, so a platform lock would have started at the first
  // byte of the file.
  EXPECT_EQ(svc_lock_record(5, 0, h), kOk);
  // A platform lock of length 0 would have reached every later record.
  ChildProcess other(holder(), {dir_.file("EMPTYLOCK.DAT"), "0", "9", "64"});
  EXPECT_TRUE(other.wait_for_line("ready")) << other.output();
}

TEST_F(TwoStationTest, ClosingAHandleEndsItsHeldLocks) {
  set_os_type(kOsConcurrentDos);
  int16_t h = create("REOPEN.DAT", 0);
  ASSERT_EQ(svc_lock_record(2, 64, h), kOk);
  ASSERT_EQ(svc_close_file(h), kOk);
  EXPECT_EQ(held_lock_count(), 0);
  // The reopened file gets the lowest free handle, the same one as before, so a leftover table
  // entry would pass for a lock on it.
  ASSERT_EQ(svc_open_file(name("REOPEN.DAT"), 0, &h), kOk);
  FaultPlatform fp;
  ASSERT_EQ(svc_lock_record(2, 64, h), kOk);
  EXPECT_EQ(fp.count(Call::kLock), 1);  // locked again, not taken as already held
  // Proves from outside that the second lock is real: the helper is refused record 2 with status
  // 6.
  ChildProcess other(holder(), {dir_.file("REOPEN.DAT"), "0", "2", "64"});
  EXPECT_TRUE(other.wait_for_line("lock failed 6")) << other.output();
}

}  // namespace
}  // namespace qx
