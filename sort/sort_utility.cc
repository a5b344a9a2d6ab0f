#include "sort/sort_utility.h"

#include <cstring>

#include "services/print.h"
#include "services/services.h"
#include "sort/sort_job.h"
#include "sort/sort_names.h"
#include "sort/sort_progress.h"
#include "sort/sort_specification.h"

namespace qx {
namespace {

constexpr int kTempFiles = 3;

// The utility's own files: their names and, once opened or created, their handles.
struct SortFiles {
  char request_name[kSortFileNameSize] = {};
  char temp_names[kTempFiles][kSortFileNameSize] = {};
  int16_t request = -1;
  int16_t temp[kTempFiles] = {-1, -1, -1};
};

bool build_names(SortFiles* f) {
  if (sort_file_name(f->request_name, kSortRequestFile) != kOk) return false;
  for (int16_t t = 0; t < kTempFiles; ++t) {
    if (sort_file_name(f->temp_names[t], t) != kOk) return false;
  }
  return true;
}

bool open_files(SortFiles* f) {
  if (Status s = svc_open_own_file(f->request_name, 1, &f->request)) {
    print("Can't open work file (%s). sts=%d.\n", f->request_name, s);
    return false;
  }
  for (int t = 0; t < kTempFiles; ++t) {
    if (Status s = svc_create_file(f->temp_names[t], 1, &f->temp[t])) {
      print("Can't create temp file (%s).  status = %d.\n", f->temp_names[t], s);
      return false;
    }
  }
  return true;
}

// Closes the files and deletes those this run opened or created: a file that another
// station holds is not this run's to delete.
void close_and_delete(SortFiles* f) {
  for (int t = 0; t < kTempFiles; ++t) {
    if (f->temp[t] < 0) continue;
    ignore_status(svc_close_file(f->temp[t]));
    ignore_status(svc_delete_file(f->temp_names[t]));
    f->temp[t] = -1;
  }
  if (f->request >= 0) {
    ignore_status(svc_close_file(f->request));
    ignore_status(svc_delete_file(f->request_name));
    f->request = -1;
  }
}

void show_bad_request(int32_t index, const char* problem) {
  print("Bad sort request %ld: %s.\n", index, problem);
}

// Sorts the file of one specification; false after a failure (its message shown).
// *last is set when the specification ends the request.
bool sort_one_request(const SortSpec& request, int32_t index, const SortFiles& files,
                      SortMemory& memory, bool* last) {
  SortSpec spec = request;
  int16_t file = -1;
  if (Status s = svc_open_own_file(spec.file, 1, &file)) {
    print("Can't open '%s'. sts=%d.\n", spec.file, s);
    return false;
  }
  bool ok = true;
  if (int64_t{spec.end} - spec.first <= 1) {
    *last = true;
  } else if (const char* problem = sort_spec_problem(spec, memory.size)) {
    show_bad_request(index, problem);
    ok = false;
  } else {
    SortProgress progress;
    SortJob job(spec, file, files.temp, memory, progress);
    ok = sort_specification(job) == kOk;
  }
  ignore_status(svc_close_file(file));
  return ok;
}

// Step 3; true when the loop ended normally.
bool process_requests(const SortFiles& files, SortMemory& memory, char* chain) {
  for (int32_t i = 0;; ++i) {
    uint8_t record[kSortSpecSize];
    Status s = svc_read_block(record, i, kSortSpecSize, files.request);
    if (s == kShortTransfer) return true;  // the end of the request file
    if (s != kOk) {
      print("Work file read error. sts=%d.\n", s);
      return false;
    }
    SortSpec spec;
    decode_sort_spec(record, &spec);
    if (!sort_spec_names_terminated(spec)) {
      show_bad_request(i, "a name is not terminated");
      return false;
    }
    if (spec.chain[0] != '\0') std::memcpy(chain, spec.chain, kSortNameSize);
    bool last = false;
    if (!sort_one_request(spec, i, files, memory, &last)) return false;
    if (last) return true;
  }
}

}  // namespace

SortOutcome run_sort_requests(SortMemory& memory) {
  SortOutcome outcome;
  SortFiles files;
  if (!build_names(&files)) return outcome;
  if (open_files(&files)) outcome.completed = process_requests(files, memory, outcome.chain);
  close_and_delete(&files);
  return outcome;
}

SortOutcome run_sort_requests() {
  show_sort_banner();
  SortMemory memory = acquire_sort_memory();
  SortOutcome outcome = run_sort_requests(memory);
  release_sort_memory(&memory);
  return outcome;
}

}  // namespace qx
